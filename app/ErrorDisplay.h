// How the window shows a failure: a modal critical message box titled after
// the executable, the message first and the failure's detail (where in the
// file, which node...) under it. Everything that fails in the window goes
// through ShowError, so tests can swap the box for a recorder.
#pragma once

#include <QString>
#include <functional>

namespace lorvana {

class Exception;

// The executable's file name without its directory, cut at its first ".",
// first letter capitalised, the rest in lower case: "lorvana" -> "Lorvana".
QString ApplicationTitle(const QString& executablePath);

// Shows the failure's message, with the full stop DisplayText adds, and its
// detail, under the title of this executable.
void ShowError(const Exception& error);

// Replaces what ShowError hands its title, text and detail to (the detail is
// empty when the failure has none); returns the display that was in place.
// The default is the message box.
using ErrorDisplay = std::function<void(const QString& title, const QString& text, const QString& detail)>;
ErrorDisplay SetErrorDisplay(ErrorDisplay display);

}  // namespace lorvana
