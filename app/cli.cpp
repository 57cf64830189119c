// lorvana-cli: the analysis run from a terminal or a script.
//   lorvana-cli INPUT OUTPUT [--json FILE] [--csv DIR] [--svg FILE] [--summary]
//   lorvana-cli mesh SLAB MODEL
// Silent on success unless asked for a summary. On failure the first line
// on standard error is the text the window's message box would show, then
// lines of detail.
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/Analysis.h"
#include "app/RunAnalysis.h"
#include "export/Export.h"
#include "slab/MeshCommand.h"
#include "model/Errors.h"

namespace {

const char* const Program = "lorvana-cli";

const char* const Usage =
    "Usage: lorvana-cli INPUT OUTPUT [--json FILE] [--csv DIR] [--svg FILE] [--summary]\n"
    "       lorvana-cli mesh SLAB MODEL\n"
    "Reads the grillage model in the file INPUT, analyses it and writes the\n"
    "report of nodal displacements and bar end forces to the file OUTPUT\n"
    "(created, or replaced when it exists). An INPUT that starts with\n"
    "*LORVANA SLAB 1 describes a slab: its grid is made and analysed.\n"
    "\n"
    "mesh writes the grid of the slab described in SLAB to the model file MODEL.\n"
    "\n"
    "Beside the report, after a successful analysis, with the support reactions\n"
    "and the equilibrium check:\n"
    "  --json FILE  the model and all its results as one JSON document\n"
    "  --csv DIR    displacements.csv, end-forces.csv and reactions.csv in the\n"
    "               folder DIR (made when it does not exist)\n"
    "  --svg FILE   a drawing of the grid in plan with supports, loads, the\n"
    "               displacement along Z and the bending moments\n"
    "  --summary    counts, extreme values and equilibrium residuals on\n"
    "               standard output\n"
    "A failed analysis writes none of these. Files are created or replaced.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "  --         treat what follows as file names, even if it starts with -\n"
    "\n"
    "Exit status: 0 when everything asked for was written, 1 when the analysis\n"
    "or writing a file failed, 2 when the command line was wrong.\n";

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

// What is asked for beside the report; an empty name is not asked for.
struct Extras {
  std::string json, csv, svg;
  bool summary = false;
  bool Any() const { return !json.empty() || !csv.empty() || !svg.empty() || summary; }
};

// The reactions, then every text, then the files: a failure while making a
// text leaves no file behind.
void WriteExtras(lorvana::ModelStore& store, const std::string& modelName, const Extras& extras) {
  lorvana::ComputeReactions(store);
  std::string json, svg, summary;
  std::vector<lorvana::NamedText> csv;
  if (!extras.json.empty()) json = lorvana::JsonText(store, modelName);
  if (!extras.csv.empty()) csv = lorvana::CsvTexts(store);
  if (!extras.svg.empty()) svg = lorvana::SvgText(store, modelName);
  if (extras.summary) summary = lorvana::SummaryText(store, modelName);

  if (!extras.json.empty()) lorvana::WriteTextFile(extras.json, json);
  if (!extras.csv.empty()) {
    lorvana::MakeFolder(extras.csv);
    for (const lorvana::NamedText& file : csv) lorvana::WriteTextFile(extras.csv + "/" + file.name, file.text);
  }
  if (!extras.svg.empty()) lorvana::WriteTextFile(extras.svg, svg);
  std::fputs(summary.c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> names;
  Extras extras;
  bool optionsEnded = false;
  for (int a = 1; a < argc; ++a) {
    std::string arg = argv[a];
    std::string* named = nullptr;
    if (!optionsEnded) {
      if (arg == "--json") named = &extras.json;
      if (arg == "--csv") named = &extras.csv;
      if (arg == "--svg") named = &extras.svg;
    }
    if (named) {
      if (a + 1 >= argc || std::string(argv[a + 1]).empty()) return WrongUsage(arg + " needs a name after it");
      if (!named->empty()) return WrongUsage(arg + " is given twice");
      *named = argv[++a];
    } else if (!optionsEnded && arg == "--summary") {
      extras.summary = true;
    } else if (!optionsEnded && arg == "--") {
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
  if (names.size() == 3 && names[0] == "mesh" && !extras.Any()) {
    try {
      lorvana::WriteMeshedModel(names[1], names[2]);
    } catch (const lorvana::Exception& e) {
      return Failure(e.Message(), e.Detail());
    }
    return 0;
  }
  if (names.size() != 2) return WrongUsage("expected an input file and an output file");

  try {
    // The stiffness matrix of a large model is big: the store lives on the heap.
    auto store = std::make_unique<lorvana::ModelStore>();
    lorvana::RunAnalysis(*store, names[0], names[1]);
    if (extras.Any()) WriteExtras(*store, names[0], extras);
  } catch (const lorvana::Exception& e) {
    return Failure(e.Message(), e.Detail());
  }
  return 0;
}
