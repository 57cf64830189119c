// lorvana-cli: the analysis run from a terminal or a script.
//   lorvana-cli INPUT OUTPUT [--json FILE] [--csv DIR] [--svg FILE [--case N | --combination N]] [--summary]
//               [--svg-envelope FILE] [--svg-deflection FILE] [--svg-influence FILE [--influence N]]
//               [--stations all | --stations extremes]
//               [--solver exact|renumbered|sparse|auto] [--progress | --no-progress]
//   lorvana-cli mesh SLAB MODEL
// Silent on success unless asked for a summary, or warned by the reader of a
// file cut short or with lone carriage returns ("lorvana-cli: warning: ..."
// on standard error). On failure the first line on standard error is the text
// the window's message box would show, then lines of detail, then warnings.
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/Analysis.h"
#include "app/CommandLine.h"
#include "app/MeshCommand.h"
#include "app/RunAnalysis.h"
#include "app/TerminalProgress.h"
#include "export/AlongBarsExport.h"
#include "export/Export.h"
#include "export/InfluenceExport.h"
#include "model/Errors.h"
#include "model/Files.h"

namespace {

const char* const Program = "lorvana-cli";

// "exact|renumbered|auto", or with `last` before the last name: "exact,
// renumbered or auto".
template <typename Named, std::size_t N>
std::string NameList(const Named (&named)[N], const char* between, const char* last) {
  std::string names;
  for (const Named& s : named) {
    if (!names.empty()) names += &s == &named[N - 1] ? last : between;
    names += s.name;
  }
  return names;
}

std::string SolverList(const char* between, const char* last) { return NameList(lorvana::SolverNames, between, last); }
std::string CsvLocaleList(const char* between, const char* last) { return NameList(lorvana::CsvLocales, between, last); }

std::string Usage() {
  return "Usage: lorvana-cli INPUT OUTPUT [--json FILE] [--csv DIR]\n"
         "                   [--svg FILE [--case N | --combination N]] [--summary]\n"
         "                   [--svg-envelope FILE] [--svg-deflection FILE]\n"
         "                   [--svg-influence FILE [--influence N]]\n"
         "                   [--stations all | --stations extremes]\n"
         "                   [--solver " + SolverList("|", "|") + "]\n"
         "                   [--progress | --no-progress] [--csv-locale " + CsvLocaleList("|", "|") + "]\n"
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
         "  --csv-locale L\n"
         "               en-US (the default): \",\" between cells, \".\" in numbers;\n"
         "               pt-BR: \";\" and \",\", for a spreadsheet set to Portuguese\n"
         "  --svg FILE   a drawing of the grid in plan with supports, loads, the\n"
         "               displacement along Z and the bending moments\n"
         "  --summary    counts, extreme values and equilibrium residuals on\n"
         "               standard output\n"
         "With load cases and combinations in the model file, the report, --json,\n"
         "--csv and --summary give every one of them, with the results along the\n"
         "bars (in along-bars.csv) and their envelope (in envelope.csv); a slab adds\n"
         "its moments per width at the nodes (slab.csv) and its beams along their\n"
         "axes (slab-beams.csv), and the JSON both. --svg and\n"
         "--svg-deflection draw one, with its loads along the bars:\n"
         "  --case N         load case N (the default: case 1)\n"
         "  --combination N  combination N\n"
         "  --svg-envelope FILE    the envelope of bending moments in plan\n"
         "  --svg-deflection FILE  the deflected shape, seen from the front\n"
         "With INFLUENCE statements, the report, --json, --csv (influence.csv) and\n"
         "--summary give every influence surface, and\n"
         "  --svg-influence FILE  draws one in plan, coloured by its ordinates\n"
         "  --influence N         influence surface N (the default: surface 1)\n"
         "The report gives the results along every bar at each station up to 200\n"
         "bars, and only each bar's extremes from there on (every station stays in\n"
         "--json and --csv):\n"
         "  --stations all       every station, however many bars\n"
         "  --stations extremes  the extremes alone, however few bars\n"
         "A failed analysis writes none of these. Files are created or replaced;\n"
         "no two of them, nor one of them and INPUT, may be the same file.\n"
         "\n"
         "  --solver S  " + SolverList(", ", " or ") + " (the default): auto keeps\n"
         "              the file's numbering within 2000 nodes and 1000 bars, or\n"
         "              where it is quick, and while it fits; else the fastest that\n"
         "              fits, leaving it only to halve the time or quarter the memory\n"
         "  --progress     show the phase of a run that takes more than two seconds,\n"
         "                 with the share done and the time left of the assembly\n"
         "                 and the factorisation, on one line of standard error:\n"
         "                 the default when it is a terminal\n"
         "  --no-progress  show none\n"
         "  --help     show this text and exit; -h does the same\n"
         "  --version  show the version and exit\n"
         "  --         treat what follows as file names, even if it starts with -\n"
         "\n"
         "Exit status: 0 when everything asked for was written, 1 when the analysis\n"
         "or writing a file failed, 2 when the command line was wrong. Stopped by\n"
         "SIGINT (Ctrl-C), SIGTERM or SIGHUP, it leaves the file it was writing as\n"
         "it was, keeps those written before it, and ends by the signal: 130, 143\n"
         "or 129 in the shell.\n";
}

int Failure(const std::string& message, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", Program, lorvana::DisplayText(message).c_str());
  std::istringstream lines(detail);
  std::string line;
  while (std::getline(lines, line)) std::fprintf(stderr, "  %s\n", line.c_str());
  return 1;
}

// What the reader noticed in a file it read all the same. After the
// failure's lines, where a run fails: those come first.
void Warnings(const std::vector<std::string>& notes) {
  for (const std::string& note : notes) std::fprintf(stderr, "%s: warning: %s\n", Program, note.c_str());
}

// What is asked for beside the report; an empty name is not asked for.
struct Extras {
  std::string json, csv, svg, svgEnvelope, svgDeflection, svgInfluence;
  bool summary = false;
  int32_t influence = 1;  // the surface --svg-influence draws
  std::string choiceOption;  // "--case" or "--combination" when given
  std::string stations;      // "all" or "extremes" when given
  lorvana::ResultChoice choice;
  lorvana::CsvStyle csvStyle;
  bool Any() const {
    return !json.empty() || !csv.empty() || !svg.empty() || !svgEnvelope.empty() || !svgDeflection.empty() ||
           !svgInfluence.empty() || summary;
  }
};

// The reactions, then every text, then the files: a failure while making a
// text leaves no file behind. Gives the summary, for standard output.
std::string WriteExtras(lorvana::ModelStore& store, const std::string& modelName, const Extras& extras) {
  lorvana::ComputeReactions(store);
  std::string json, svg, svgEnvelope, svgDeflection, svgInfluence, summary;
  std::vector<lorvana::NamedText> csv;
  if (!extras.json.empty()) json = lorvana::JsonText(store, modelName);
  if (!extras.csv.empty()) csv = lorvana::CsvTexts(store, extras.csvStyle);
  if (!extras.svg.empty()) svg = lorvana::SvgText(store, modelName, extras.choice);
  if (extras.summary) summary = lorvana::SummaryText(store, modelName);
  if (!extras.svgEnvelope.empty()) svgEnvelope = lorvana::EnvelopeSvgText(store, modelName);
  if (!extras.svgDeflection.empty()) svgDeflection = lorvana::DeflectionSvgText(store, modelName, extras.choice);
  if (!extras.svgInfluence.empty()) svgInfluence = lorvana::InfluenceSvgText(store, modelName, extras.influence);

  if (!extras.json.empty()) lorvana::WriteTextFile(extras.json, json);
  if (!extras.csv.empty()) {
    lorvana::MakeFolder(extras.csv);
    for (const lorvana::NamedText& file : csv) lorvana::WriteTextFile(extras.csv + "/" + file.name, file.text);
  }
  if (!extras.svg.empty()) lorvana::WriteTextFile(extras.svg, svg);
  if (!extras.svgEnvelope.empty()) lorvana::WriteTextFile(extras.svgEnvelope, svgEnvelope);
  if (!extras.svgDeflection.empty()) lorvana::WriteTextFile(extras.svgDeflection, svgDeflection);
  if (!extras.svgInfluence.empty()) lorvana::WriteTextFile(extras.svgInfluence, svgInfluence);
  return summary;
}

// A file the run reads or writes, as the command line names it.
struct NamedPath {
  std::string what;  // "INPUT", "OUTPUT", "--json"...
  std::string path;
};

// Every file the run may write, and the one it reads: a file named twice
// would be read after it was replaced, or replaced by the file named after
// it. The folder of --csv counts as well as the files it may hold.
std::vector<NamedPath> PathsOfRun(const std::string& input, const std::string& output, const Extras& extras) {
  std::vector<NamedPath> paths = {{"INPUT", input}, {"OUTPUT", output}};
  for (auto [what, path] : {std::pair{"--json", &extras.json}, {"--svg", &extras.svg},
                            {"--svg-envelope", &extras.svgEnvelope}, {"--svg-deflection", &extras.svgDeflection},
                            {"--svg-influence", &extras.svgInfluence}, {"--csv", &extras.csv}}) {
    if (!path->empty()) paths.push_back({what, *path});
  }
  if (!extras.csv.empty()) {
    for (const char* name : lorvana::CsvFileNames) paths.push_back({"--csv", extras.csv + "/" + name});
  }
  return paths;
}

// The first two of `paths` that lead to the same file, told as a wrong
// command line; "" when they all differ.
std::string SharedPath(const std::vector<NamedPath>& paths) {
  for (std::size_t a = 0; a < paths.size(); ++a) {
    for (std::size_t b = a + 1; b < paths.size(); ++b) {
      if (!lorvana::SameFile(paths[a].path, paths[b].path)) continue;
      return paths[a].what + " \"" + paths[a].path + "\" and " + paths[b].what + " \"" + paths[b].path +
             "\" are the same file";
    }
  }
  return "";
}

// SIGINT (Ctrl-C), SIGTERM and SIGHUP end the run as the window's
// "Cancelar" does: the file being written is left as it was before the
// run, the ones written before it stay, and the program ends by the signal
// (status 130, 143 or 129 in the shell). The files are only written on the
// main thread, so a signal that reaches another thread is passed to it.
pthread_t mainThread;

extern "C" void StopOnSignal(int signal) {
  if (!pthread_equal(pthread_self(), mainThread)) {
    pthread_kill(mainThread, signal);
    return;
  }
  lorvana::RemoveUnfinishedFiles();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void StopOnSignals() {
  mainThread = pthread_self();
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction now, before;
    sigaction(signal, nullptr, &before);
    // Started in the background by a shell, or under nohup: left ignored.
    if (before.sa_handler == SIG_IGN) continue;
    now = {};
    now.sa_handler = StopOnSignal;
    sigemptyset(&now.sa_mask);
    sigaction(signal, &now, nullptr);
  }
}

// How long a run goes before its progress is shown: two seconds, or
// LORVANA_PROGRESS_DELAY seconds (a number from 0), which the tests set.
std::chrono::steady_clock::duration ProgressDelay() {
  if (const char* text = std::getenv("LORVANA_PROGRESS_DELAY")) {
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    if (end != text && *end == '\0' && seconds >= 0 && seconds < 1e6) {
      return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    }
  }
  return std::chrono::seconds(2);
}

bool IsName(const std::string& value) { return !value.empty(); }

bool IsCaseNumber(const std::string& value) {
  return !value.empty() && value.size() <= 9 && value.find_first_not_of("0123456789") == std::string::npos &&
         std::stoi(value) >= 1;
}

bool IsStations(const std::string& value) { return value == "all" || value == "extremes"; }

bool IsSolver(const std::string& value) {
  return std::any_of(std::begin(lorvana::SolverNames), std::end(lorvana::SolverNames), [&](const lorvana::NamedSolver& s) { return value == s.name; });
}

bool IsCsvLocale(const std::string& value) {
  return std::any_of(std::begin(lorvana::CsvLocales), std::end(lorvana::CsvLocales),
                     [&](const lorvana::NamedCsvStyle& l) { return value == l.name; });
}

}  // namespace

int main(int argc, char** argv) {
  lorvana::CommandLine line(Program, Usage());
  using Value = lorvana::CommandLine::Value;
  Value& json = line.AddValue("--json", "a name", IsName);
  Value& csv = line.AddValue("--csv", "a name", IsName);
  Value& svg = line.AddValue("--svg", "a name", IsName);
  Value& svgEnvelope = line.AddValue("--svg-envelope", "a name", IsName);
  Value& svgDeflection = line.AddValue("--svg-deflection", "a name", IsName);
  Value& svgInfluence = line.AddValue("--svg-influence", "a name", IsName);
  Value& influence = line.AddValue("--influence", "a number from 1", IsCaseNumber);
  Value& caseNumber = line.AddValue("--case", "a number from 1", IsCaseNumber);
  Value& combination = line.AddValue("--combination", "a number from 1", IsCaseNumber);
  Value& stations = line.AddValue("--stations", "all or extremes", IsStations);
  Value& solverName = line.AddValue("--solver", SolverList(", ", " or "), IsSolver);
  Value& csvLocale = line.AddValue("--csv-locale", CsvLocaleList(", ", " or "), IsCsvLocale);
  const lorvana::CommandLine::Flag& summary = line.AddFlag("--summary");
  // The last of the two given decides.
  const lorvana::CommandLine::Flag& progress = line.AddFlag("--progress,!--no-progress");
  if (std::optional<int> status = line.Parse(argc, argv)) return *status;
  const std::vector<std::string>& names = line.Names();
  if (caseNumber.Count() + combination.Count() > 1) {
    return line.WrongUsage("--case and --combination choose one drawing, give one of them once");
  }

  Extras extras;
  for (auto [file, option] : {std::pair{&extras.json, &json}, {&extras.csv, &csv}, {&extras.svg, &svg},
                              {&extras.svgEnvelope, &svgEnvelope}, {&extras.svgDeflection, &svgDeflection},
                              {&extras.svgInfluence, &svgInfluence}}) {
    if (option->Given()) *file = option->Text();
  }
  extras.summary = summary.on;
  for (const Value* o : {&caseNumber, &combination}) {
    if (!o->Given()) continue;
    extras.choiceOption = o->name;
    extras.choice = {o == &caseNumber ? lorvana::ResultChoice::Kind::Case : lorvana::ResultChoice::Kind::Combination,
                     std::stoi(o->Text())};
  }
  if (stations.Given()) extras.stations = stations.Text();
  if (influence.Given()) extras.influence = std::stoi(influence.Text());
  for (const lorvana::NamedCsvStyle& l : lorvana::CsvLocales) {
    if (csvLocale.Given() && csvLocale.Text() == l.name) extras.csvStyle = l.style;
  }
  lorvana::SolverChoice solver = lorvana::SolverChoice::Auto;
  for (const lorvana::NamedSolver& s : lorvana::SolverNames) {
    if (solverName.Given() && solverName.Text() == s.name) solver = s.choice;
  }

  if (names.size() == 3 && names[0] == "mesh" && !extras.Any()) {
    const std::string shared = SharedPath({{"SLAB", names[1]}, {"MODEL", names[2]}});
    if (!shared.empty()) return line.WrongUsage(shared);
    StopOnSignals();
    try {
      lorvana::WriteMeshedModel(names[1], names[2]);
    } catch (...) {
      const lorvana::Exception e = lorvana::CurrentFailure();
      return Failure(e.Message(), e.Detail());
    }
    return 0;
  }
  if (names.size() != 2) return line.WrongUsage("expected an input file and an output file");
  if (!extras.choiceOption.empty() && extras.svg.empty() && extras.svgDeflection.empty()) {
    return line.WrongUsage(extras.choiceOption + " chooses what --svg draws");
  }
  if (csvLocale.Given() && extras.csv.empty()) return line.WrongUsage("--csv-locale chooses how --csv writes");
  if (influence.Given() && extras.svgInfluence.empty()) return line.WrongUsage("--influence chooses what --svg-influence draws");
  const std::string shared = SharedPath(PathsOfRun(names[0], names[1], extras));
  if (!shared.empty()) return line.WrongUsage(shared);
  StopOnSignals();

  // The stiffness matrix of a large model is big: the store lives on the heap.
  auto store = std::make_unique<lorvana::ModelStore>();
  store->Outputs = {.json = !extras.json.empty(),
                    .csv = !extras.csv.empty(),
                    .svg = !extras.svg.empty(),
                    .summary = extras.summary,
                    .svgEnvelope = !extras.svgEnvelope.empty(),
                    .svgDeflection = !extras.svgDeflection.empty()};
  store->Solver = solver;
  // When auto leaves the exact solver, it says so once, before anything else.
  auto note = [&] {
    if (solver != lorvana::SolverChoice::Auto || lorvana::SolverName(*store).empty()) return;
    std::fprintf(stderr, "%s: note: solver %s: %s\n", Program, lorvana::SolverName(*store).c_str(),
                 store->SolverNote.c_str());
  };
  // On a terminal unless told otherwise, and only there: a script that
  // reads standard error finds the messages alone. The line is erased
  // before any other text.
  std::unique_ptr<lorvana::TerminalProgress> shown;
  if (progress.Given() ? progress.on : isatty(STDERR_FILENO) == 1) {
    shown = std::make_unique<lorvana::TerminalProgress>(stderr, Program, ProgressDelay());
    store->Progress = shown.get();
  }
  auto clear = [&] {
    if (shown) shown->Clear();
  };
  int status = 0;
  try {
    const lorvana::StationLines lines = extras.stations == "all"        ? lorvana::StationLines::Every
                                        : extras.stations == "extremes" ? lorvana::StationLines::ExtremesOnly
                                                                        : lorvana::StationLines::BySize;
    lorvana::ReadInput(*store, names[0]);
    // A drawing of a case or combination the model lacks is a wrong
    // command line, told before anything is written.
    if (!lorvana::Exists(*store, extras.choice)) {
      clear();
      const lorvana::ModelExtension& x = store->Extension;
      const bool isCase = extras.choice.kind == lorvana::ResultChoice::Kind::Case;
      const int32_t count = !x.Present ? (isCase ? 1 : 0) : isCase ? x.CaseCount() : x.CombinationCount();
      std::fprintf(stderr, "%s: %s %d, but the model has %s; nothing was drawn\n", Program, extras.choiceOption.c_str(),
                   extras.choice.number,
                   lorvana::Counted(count, isCase ? "load case" : "combination", isCase ? "load cases" : "combinations").c_str());
      Warnings(store->ReadNotes);
      return 2;
    }
    // So is a drawing of an influence surface the model does not ask for.
    const int32_t surfaces = static_cast<int32_t>(store->Extension.Influences.Size());
    if (!extras.svgInfluence.empty() && extras.influence > surfaces) {
      clear();
      std::fprintf(stderr, "%s: --svg-influence of influence surface %d, but the model has %s; nothing was drawn\n",
                   Program, extras.influence, lorvana::Counted(surfaces, "influence surface", "influence surfaces").c_str());
      Warnings(store->ReadNotes);
      return 2;
    }
    lorvana::AnalyseModel(*store, lines);
    lorvana::WriteReport(*store, names[1], lines);
    clear();
    note();
    if (extras.Any()) {
      // Still writing: the files beside the report.
      if (shown) shown->Phase(lorvana::RunPhase::Writing);
      const std::string summary = WriteExtras(*store, names[0], extras);
      clear();
      std::fputs(summary.c_str(), stdout);
    }
  } catch (...) {
    const lorvana::Exception e = lorvana::CurrentFailure();
    clear();
    note();
    status = Failure(e.Message(), e.Detail());
  }
  Warnings(store->ReadNotes);
  return status;
}
