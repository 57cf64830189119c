#include "app/ErrorDisplay.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <utility>

#include "model/Errors.h"

namespace lorvana {

namespace {

void ShowMessageBox(const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, QApplication::activeWindow());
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

void ShowError(const std::string& message) {
  CurrentDisplay()(ApplicationTitle(QCoreApplication::applicationFilePath()),
                   QString::fromStdString(DisplayText(message)));
}

ErrorDisplay SetErrorDisplay(ErrorDisplay display) {
  return std::exchange(CurrentDisplay(), std::move(display));
}

}  // namespace lorvana
