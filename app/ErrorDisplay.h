// How the window shows a failure: a modal critical message box titled after
// the executable. Everything that fails in the window goes through
// ShowError, so tests can swap the box for a recorder.
#pragma once

#include <QString>
#include <functional>
#include <string>

namespace lorvana {

// The executable's file name without its directory, cut at its first ".",
// first letter capitalised, the rest in lower case: "lorvana" -> "Lorvana".
QString ApplicationTitle(const QString& executablePath);

// Shows `message` with the full stop DisplayText adds, under the title of
// this executable.
void ShowError(const std::string& message);

// Replaces what ShowError hands its title and text to; returns the display
// that was in place. The default is the message box.
using ErrorDisplay = std::function<void(const QString& title, const QString& text)>;
ErrorDisplay SetErrorDisplay(ErrorDisplay display);

}  // namespace lorvana
