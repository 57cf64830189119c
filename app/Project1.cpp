// The program: the main window and the event loop, until the window closes.
//   lorvana [FILE]
// With FILE, as a desktop's file manager starts it, the window opens in the
// folder of FILE with FILE picked as the model (with a folder, in that
// folder). --help and --version answer before the window is made, so they
// need no display.
#include <QApplication>

#include "app/CommandLine.h"
#include "app/Unit1.h"

namespace {

const char* const Program = "lorvana";

const char* const Usage =
    "Usage: lorvana [FILE]\n"
    "Opens the window in which a grillage model is analysed: pick the model\n"
    "file, name the report and press \"Processar\". With FILE, the window opens\n"
    "in the folder of FILE with FILE picked as the model; with a folder, in\n"
    "that folder. Without it, the window opens in the current folder.\n"
    "\n"
    "  --help     show this text and exit; -h does the same\n"
    "  --version  show the version and exit\n"
    "  --         treat what follows as a file name, even if it starts with -\n"
    "\n"
    "Exit status: 0 when the window was closed, 2 when the command line was\n"
    "wrong.\n";

}  // namespace

int main(int argc, char* argv[]) {
  if (auto answered = lorvana::CommandLine(Program, Usage).AnswerHelpOrVersion(argc, argv)) return *answered;

  // Takes Qt's own options (-platform, -style...) out of argv.
  QApplication Application(argc, argv);
  lorvana::CommandLine line(Program, Usage);
  if (auto status = line.Parse(argc, argv)) return *status;
  if (line.Names().size() > 1) return line.WrongUsage("expected one file at most, not also " + line.Names()[1]);

  TFormulario1 Formulario1;
  if (!line.Names().empty()) Formulario1.OpenModel(QByteArray::fromStdString(line.Names().front()));
  Formulario1.show();
  return Application.exec();
}
