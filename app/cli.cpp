// lorvana-cli: the analysis run from a terminal or a script.
//   lorvana-cli INPUT OUTPUT
// Silent on success. On failure the first line on standard error is the
// text the window's message box would show, then lines of detail.
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/RunAnalysis.h"
#include "model/Errors.h"

namespace {

const char* const Program = "lorvana-cli";

const char* const Usage =
    "Usage: lorvana-cli INPUT OUTPUT\n"
    "Reads the grillage model in the file INPUT, analyses it and writes the\n"
    "report of nodal displacements and bar end forces to the file OUTPUT\n"
    "(created, or replaced when it exists).\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "  --         treat what follows as file names, even if it starts with -\n"
    "\n"
    "Exit status: 0 when the report was written, 1 when the analysis failed,\n"
    "2 when the command line was wrong.\n";

int Failure(const std::string& message, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", Program, lorvana::DisplayText(message).c_str());
  std::istringstream lines(detail);
  std::string line;
  while (std::getline(lines, line)) std::fprintf(stderr, "  %s\n", line.c_str());
  return 1;
}

int WrongUsage(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n%s", Program, why.c_str(), Usage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> names;
  bool optionsEnded = false;
  for (int a = 1; a < argc; ++a) {
    std::string arg = argv[a];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
      std::fputs(Usage, stdout);
      return 0;
    } else if (!optionsEnded && arg == "--version") {
      std::printf("%s %s\n", Program, LORVANA_VERSION);
      return 0;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      return WrongUsage("unknown option " + arg);
    } else {
      names.push_back(arg);
    }
  }
  if (names.size() != 2) return WrongUsage("expected an input file and an output file");

  try {
    // The stiffness matrix of a large model is big: the store lives on the heap.
    auto store = std::make_unique<lorvana::ModelStore>();
    lorvana::RunAnalysis(*store, names[0], names[1]);
  } catch (const lorvana::Exception& e) {
    return Failure(e.Message(), e.Detail());
  }
  return 0;
}
