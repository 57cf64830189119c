#include "app/ErrorDisplay.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <algorithm>
#include <utility>

#include "model/Errors.h"

namespace lorvana {

namespace {

// Pixels: the width Qt lets a message box grow to for a long message.
constexpr int MaxDetailWidth = 500;

// The detail goes in the informative text: always in sight under the message,
// where an engineer reads which line and field to correct, and the box keeps
// its single OK button (detailed text would hide it behind a second one).
// Every text is plain, never markup, since the detail quotes the model's own
// tokens and file names.
void ShowMessageBox(const QString& title, const QString& text, const QString& detail) {
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, QApplication::activeWindow());
  box.setInformativeText(detail);
  for (QLabel* label : box.findChildren<QLabel*>()) {
    label->setTextFormat(Qt::PlainText);
    // The box is only as wide as the message; a detail line of the usual
    // length reads unbroken, a longer one wraps at the width the box allows
    // a long message.
    if (!detail.isEmpty() && label->text() == detail) {
      int widest = 0;
      for (const QString& line : detail.split(u'\n')) {
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
      }
      label->setMinimumWidth(std::min(widest + 1, MaxDetailWidth));
    }
  }
  // Nothing else in the program may be used until the message is read.
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

ErrorDisplay& CurrentDisplay() {
  static ErrorDisplay display = ShowMessageBox;
  return display;
}

}  // namespace

QString ApplicationTitle(const QString& executablePath) {
  QString name = QFileInfo(executablePath).fileName().section(u'.', 0, 0);
  return name.left(1).toUpper() + name.mid(1).toLower();
}

// Messages and details are UTF-8 where they can be; a detail quoting bytes
// that are not (a Windows-1252 token, a Latin-1 file name) shows a
// replacement character for each.
void ShowError(const Exception& error) {
  CurrentDisplay()(ApplicationTitle(QCoreApplication::applicationFilePath()),
                   QString::fromStdString(DisplayText(error.Message())),
                   QString::fromStdString(error.Detail()));
}

ErrorDisplay SetErrorDisplay(ErrorDisplay display) {
  return std::exchange(CurrentDisplay(), std::move(display));
}

}  // namespace lorvana
