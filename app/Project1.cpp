// The program: the main window and the event loop, until the window closes.
//   lorvana [FILE]
// With FILE, as a desktop's file manager starts it, the window opens in the
// folder of FILE with FILE picked as the model (with a folder, in that
// folder). --help and --version answer before the window is made, so they
// need no display.
#include <QApplication>
#include <cstdio>
#include <cstring>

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

int WrongUsage(const char* why, const char* what) {
  std::fprintf(stderr, "%s: %s%s\n%s", Program, why, what, Usage);
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  for (int a = 1; a < argc && std::strcmp(argv[a], "--") != 0; ++a) {
    if (std::strcmp(argv[a], "--help") == 0 || std::strcmp(argv[a], "-h") == 0) {
      std::fputs(Usage, stdout);
      return 0;
    }
    if (std::strcmp(argv[a], "--version") == 0) {
      std::printf("%s %s\n", Program, LORVANA_VERSION);
      return 0;
    }
  }

  // Takes Qt's own options (-platform, -style...) out of argv.
  QApplication Application(argc, argv);
  const char* model = nullptr;
  bool optionsEnded = false;
  for (int a = 1; a < argc; ++a) {
    const char* arg = argv[a];
    if (!optionsEnded && std::strcmp(arg, "--") == 0) {
      optionsEnded = true;
    } else if (!optionsEnded && arg[0] == '-' && arg[1] != '\0') {
      return WrongUsage("unknown option ", arg);
    } else if (model) {
      return WrongUsage("expected one file at most, not also ", arg);
    } else {
      model = arg;
    }
  }

  TFormulario1 Formulario1;
  if (model) Formulario1.OpenModel(model);
  Formulario1.show();
  return Application.exec();
}
