// The program: the main window and the event loop, until the window closes.
#include <QApplication>

#include "app/Unit1.h"

int main(int argc, char* argv[]) {
  QApplication Application(argc, argv);
  TFormulario1 Formulario1;
  Formulario1.show();
  return Application.exec();
}
