#include "model/ModelStore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "model/Errors.h"
#include "model/MemoryRoom.h"
#include "model/ZeroedMemory.h"

namespace lorvana {

void StopIfCancelled(const ModelStore& store) {
  if (store.Progress && store.Progress->CancelAsked()) throw ECancelled();
}

void Matrix::Free::operator()(double* p) const { ReleaseZeroed(p, mapped); }

void Matrix::Resize(int64_t rows, int64_t cols) {
  if (rows < 0) rows = 0;
  if (cols < 0) cols = 0;
  data_.reset();
  const std::size_t count = static_cast<std::size_t>(rows * cols);
  if (count > 0) {
    std::size_t mapped = 0;
    double* data = TakeZeroed(count, mapped);
    if (!data) throw std::bad_alloc();
    data_ = std::unique_ptr<double[], Free>(data, Free{mapped});
  }
  rows_ = rows;
  cols_ = cols;
}

Matrix::Matrix(const Matrix& other) { *this = other; }

Matrix& Matrix::operator=(const Matrix& other) {
  if (this == &other) return *this;
  Resize(other.rows_, other.cols_);
  const std::size_t count = static_cast<std::size_t>(rows_ * cols_);
  if (count > 0) std::memcpy(data_.get(), other.data_.get(), count * sizeof(double));
  return *this;
}

namespace {

std::string Size(double bytes) {
  char text[32];
  if (bytes < 1e9) {
    std::snprintf(text, sizeof text, "%.0f MB", bytes / 1e6);
  } else {
    std::snprintf(text, sizeof text, "%.1f GB", bytes / 1e9);
  }
  return text;
}

double memoryLimit = 0;

// Leaves room for everything else the process and the system need.
double UsableBytes(const MemoryRoom& room) {
  double usable = room.Least() * 0.9;
  return memoryLimit > 0 && memoryLimit < usable ? memoryLimit : usable;
}

[[noreturn]] void TooLarge(const std::string& what, double bytes, const MemoryRoom& room, const std::string& detail) {
  const double usable = UsableBytes(room);
  const std::string limit = usable < room.Least() * 0.9
                                ? "the limit set for models in this program, " + Size(memoryLimit)
                                : std::string(room.Tightest()) + ", with " + Size(room.Least()) + " left under it";
  throw EModelError("The model is too large for this computer's memory: " + what + " " + Size(bytes) +
                        ", but only " + Size(usable) + " is free",
                    detail + "\nthe tightest limit is " + limit);
}

}  // namespace

double OutputBytes(const OutputPlan& outputs, int64_t nodeCount, int64_t barCount) {
  // Measured as the growth of the peak resident memory of lorvana-cli with
  // each option on its own, on grids of 22,500 nodes and 44,700 bars, and of
  // 90,000 nodes with 89,700 and 179,400 bars, rounded up to cover all three.
  // The JSON document is built as a tree before it is written out, about six
  // times the text; the drawing is built in pieces that are then joined, about
  // three times; the tables of CSV as text that grows, about twice. Asked
  // together they take less than the sum (the JSON tree is gone before the
  // drawing is made): by a third on those grids, which the check errs on.
  const double nodes = nodeCount > 0 ? static_cast<double>(nodeCount) : 0.0;
  const double bars = barCount > 0 ? static_cast<double>(barCount) : 0.0;
  double bytes = 0;
  if (outputs.json) bytes += 2900 * nodes + 2800 * bars;
  if (outputs.csv) bytes += 200 * nodes + 250 * bars;
  if (outputs.svg) bytes += 1700 * nodes + 1800 * bars;
  // The summary is a few lines whatever the model.
  return bytes;
}

namespace {

// Whether the results along the bars are made, their stations known.
bool AlongBarsMade(const ModelStore& store) {
  return store.BarCount > 0 && store.CaseResults.Size() > 0 &&
         store.CaseResults[1].AlongBars.Size() == int64_t{store.BarCount};
}

}  // namespace

double StationCount(const ModelStore& store) {
  const ModelExtension& x = store.Extension;
  const int64_t bars = std::max(store.BarCount, 0);
  if (!x.Present || bars == 0) return 0;
  double stations = 0;
  if (AlongBarsMade(store)) {
    for (int64_t b = 1; b <= bars; ++b) stations += static_cast<double>(store.CaseResults[1].AlongBars[b].Stations.size());
    return stations;
  }
  // A concentrated load is one whose stretch has no length; loads of
  // several cases at one place share their stations.
  std::vector<std::pair<int32_t, double>> concentrated;
  std::vector<bool> spread(static_cast<std::size_t>(bars) + 1, false);
  for (int32_t c = 1; c <= x.CaseCount(); ++c) {
    for (const BarLoad& load : x.Cases[c].BarLoads) {
      if (load.Bar < 1 || load.Bar > bars) continue;
      if (load.From == load.To) concentrated.emplace_back(load.Bar, load.From);
      else spread[static_cast<std::size_t>(load.Bar)] = true;
    }
  }
  std::sort(concentrated.begin(), concentrated.end());
  concentrated.erase(std::unique(concentrated.begin(), concentrated.end()), concentrated.end());
  const double resultSets = static_cast<double>(x.CaseCount()) + x.CombinationCount();
  stations = static_cast<double>(bars) * (x.Stations + 1) + 2.0 * static_cast<double>(concentrated.size());
  for (int64_t b = 1; b <= bars; ++b) stations += spread[static_cast<std::size_t>(b)] ? resultSets : 0;
  return stations;
}

namespace {

// The memory the results along the bars take, and what they add to the
// report and to the files while these are made.
struct AlongBarsMemory {
  double results = 0, report = 0, files = 0;
};

AlongBarsMemory AlongBarsBytes(const OutputPlan& outputs, int64_t resultSets, double stations) {
  const double r = static_cast<double>(std::max<int64_t>(resultSets, 0)), s = stations;
  AlongBarsMemory m;
  // The stations of every case and combination, and the envelope's.
  m.results = s * (r * sizeof(BarStation) + sizeof(EnvelopeStation));
  // The text of a station of a case or combination, and of the envelope, at
  // its longest (measured on grids of 84 to 840 bars with 8 to 10 cases and
  // combinations and 200 to 1000 divisions: the report 70 bytes a station
  // and 350 an envelope station, JSON 217 and 1500, CSV 101 and 150, the
  // drawings 14 to 73). The report, JSON and CSV are each made as one text
  // that doubles its memory as it grows, so at the last doubling it holds
  // twice what it had; a drawing is made in pieces that are then joined,
  // about three times its text.
  if (outputs.stationLines) m.report = 2 * s * (80 * r + 400);
  if (outputs.json) m.files += 2 * s * (230 * r + 1600);
  if (outputs.csv) m.files += 2 * s * (120 * r + 170);
  if (outputs.svg) m.files += 3 * s * 20;
  if (outputs.svgEnvelope) m.files += 3 * s * 40;
  if (outputs.svgDeflection) m.files += 3 * s * 100;
  return m;
}

// What the run takes after the solution, for the checks and their messages.
struct AfterSolution {
  double bytes = 0;
  std::vector<std::string> parts;  // "the results along the bars", "the report", "the files asked for"
  std::string detail;              // what each takes
};

AfterSolution WhatFollowsTheSolution(const ModelStore& store) {
  AlongBarsMemory along;
  const ModelExtension& x = store.Extension;
  if (x.Present && store.BarCount > 0) {
    const int64_t resultSets = int64_t{x.CaseCount()} + x.CombinationCount();
    const double stations = StationCount(store);
    along = AlongBarsBytes(store.Outputs, resultSets, stations);
    // Those of the cases and combinations are held once they are made.
    if (AlongBarsMade(store)) along.results -= stations * static_cast<double>(resultSets) * sizeof(BarStation);
  }
  const double files = OutputBytes(store.Outputs, store.NodeCount, store.BarCount) + along.files;
  AfterSolution after;
  // The report is written before the files are made, but the allocator
  // keeps much of its text's memory for them: both count.
  after.bytes = along.results + along.report + files;
  auto add = [&](double bytes, const char* part, const char* takes) {
    if (bytes <= 0) return;
    after.parts.push_back(part);
    after.detail += (after.detail.empty() ? "" : ", ") + std::string(takes) + Size(bytes);
  };
  add(along.results, "the results along the bars", "the results along the bars take ");
  add(along.report, "the report", "the report takes ");
  add(files, "the files asked for", "the files asked for beside the report take ");
  return after;
}

// "a", "a and b", "a, b and c".
std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    text += (k == 0 ? "" : k + 1 == parts.size() ? " and " : ", ") + parts[k];
  }
  return text;
}

}  // namespace

double AfterSolutionBytes(const ModelStore& store) { return WhatFollowsTheSolution(store).bytes; }

void RequireMemoryForResultsAlongBars(const ModelStore& store) {
  if (!store.Extension.Present || store.BarCount <= 0) return;
  const AfterSolution after = WhatFollowsTheSolution(store);
  const MemoryRoom room = MeasureMemoryRoom();
  if (after.bytes <= UsableBytes(room)) return;
  const ModelExtension& x = store.Extension;
  const std::string detail =
      Counted(int64_t{x.CaseCount()} + x.CombinationCount(), "load case or combination", "load cases and combinations") +
      " with " + std::to_string(static_cast<int64_t>(StationCount(store))) + " stations along the bars in each (" +
      std::to_string(x.Stations) + " divisions of every bar); " + after.detail;
  TooLarge(Joined(after.parts) + " need", after.bytes, room, detail);
}

void RequireMemoryFor(int64_t propertyCount, int64_t nodeCount, int64_t barCount, const OutputPlan& outputs) {
  double properties = propertyCount > 0 ? static_cast<double>(propertyCount) : 0.0;
  double nodes = nodeCount > 0 ? static_cast<double>(nodeCount) : 0.0;
  double bars = barCount > 0 ? static_cast<double>(barCount) : 0.0;
  double equations = 3.0 * nodes;
  // Every row of the stiffness matrix holds at least its diagonal block.
  double stiffness = equations * ProfileMatrix::Block * sizeof(double);
  double files = OutputBytes(outputs, nodeCount, barCount);
  double bytes = properties * sizeof(SectionRecord)
               + nodes * (2 + 3 + 3 + 3 + 3) * sizeof(double)    // coordinates, loads twice, restraints, reactions
               + equations * sizeof(double)                      // displacements
               + stiffness
               + bars * (2 * sizeof(int32_t) + sizeof(BarData) + 6 * sizeof(double))
               + files;
  const MemoryRoom room = MeasureMemoryRoom();
  if (bytes <= UsableBytes(room)) return;
  std::string detail = Counted(propertyCount, "property", "properties") + ", " + Counted(nodeCount, "node", "nodes") +
                       " and " + Counted(barCount, "bar", "bars") + "; the global stiffness matrix alone takes " +
                       Size(stiffness) + " or more";
  if (files > 0) detail += ", the files asked for beside the report " + Size(files);
  TooLarge(files > 0 ? "its tables and the files asked for need" : "its tables need", bytes, room, detail);
}

void RequireMemoryForLoadCases(int64_t equations, int64_t cases, double bytes) {
  const MemoryRoom room = MeasureMemoryRoom();
  if (bytes <= UsableBytes(room)) return;
  TooLarge("the displacements of its load cases need", bytes, room,
           Counted(cases, "load case", "load cases") + " of " + std::to_string(equations) + " equations");
}

void LimitModelMemory(double bytes) { memoryLimit = bytes; }

namespace {

// "its stiffness matrix needs", "its stiffness matrix and the files asked
// for need"...
std::string StiffnessAndAfter(const AfterSolution& after) {
  if (after.parts.empty()) return "its stiffness matrix needs";
  std::vector<std::string> parts = {"its stiffness matrix"};
  parts.insert(parts.end(), after.parts.begin(), after.parts.end());
  return Joined(parts) + " need";
}

}  // namespace

void RequireMemoryForStiffness(const ModelStore& store, double bytes) {
  const AfterSolution after = WhatFollowsTheSolution(store);
  const MemoryRoom room = MeasureMemoryRoom();
  if (bytes + after.bytes <= UsableBytes(room)) return;
  std::string detail = std::to_string(EquationCount(store)) +
                       " equations; numbering the nodes so that the nodes joined by a bar have numbers close "
                       "together makes the matrix smaller";
  if (!after.detail.empty()) detail += "; " + after.detail;
  TooLarge(StiffnessAndAfter(after), bytes + after.bytes, room, detail);
}

bool StiffnessFits(const ModelStore& store, double bytes, double reserved) {
  const MemoryRoom room = MeasureMemoryRoom();
  const double need = bytes + AfterSolutionBytes(store);
  return need <= UsableBytes(room) && need + reserved <= room.addressSpace * 0.9;
}

bool AddressSpaceLimited() { return MeasureMemoryRoom().addressSpace != NoLimit; }

void RefuseStiffness(const ModelStore& store, double bytes, double renumbered, double sparse) {
  const AfterSolution after = WhatFollowsTheSolution(store);
  double least = NoLimit;
  std::string sizes;
  auto add = [&](double size, const char* words) {
    if (size < 0) return;
    least = std::min(least, size);
    sizes += (sizes.empty() ? "; " : ", ") + std::string(words) + Size(size);
  };
  add(bytes, "in the file's numbering the matrix takes ");
  add(renumbered, "with the nodes renumbered ");
  add(sparse, "with the sparse solver the matrix and its factor ");
  std::string detail = std::to_string(EquationCount(store)) + " equations" + sizes;
  if (!after.detail.empty()) detail += "; " + after.detail;
  TooLarge(StiffnessAndAfter(after), least + after.bytes, MeasureMemoryRoom(), detail);
}

std::string MemorySize(double bytes) { return Size(bytes); }

void RequireMemoryForCases(const ModelStore& store, int64_t cases, int64_t combinations, int64_t barLoads) {
  const double nodes = std::max(store.NodeCount, 0), bars = std::max(store.BarCount, 0);
  // A case holds its loads and settlements, a row of the solver's loads and
  // displacements, and its results: displacements, loads, reactions, end
  // forces. A combination holds the results alone.
  const double perCase = (nodes * 3 * (2 + 2 + 3) + bars * 6) * sizeof(double);
  const double perCombination = (nodes * 3 * 3 + bars * 6) * sizeof(double);
  const double bytes = static_cast<double>(cases) * perCase + static_cast<double>(combinations) * perCombination +
                       static_cast<double>(barLoads) * sizeof(BarLoad);
  const MemoryRoom room = MeasureMemoryRoom();
  if (bytes <= UsableBytes(room)) return;
  TooLarge("its load cases need", bytes, room,
           Counted(cases, "load case", "load cases") + ", " + Counted(combinations, "combination", "combinations") +
               " and " + Counted(barLoads, "load along a bar", "loads along bars"));
}

void RequireMemoryForInfluences(const ModelStore& store, int64_t surfaces) {
  const double equations = static_cast<double>(EquationCount(store)), nodes = std::max(store.NodeCount, 0);
  const double stations = (static_cast<double>(store.Extension.Stations) + 1) * std::max(store.BarCount, 0);
  const double perSurface = (2 * equations + equations + nodes) * sizeof(double) +
                            (stations + 2) * sizeof(InfluenceOrdinate) +
                            std::max(store.BarCount, 0) * sizeof(std::vector<InfluenceOrdinate>);
  const double bytes = static_cast<double>(surfaces) * perSurface + stations * 6 * sizeof(double);
  const MemoryRoom room = MeasureMemoryRoom();
  if (bytes <= UsableBytes(room)) return;
  TooLarge("its influence surfaces need", bytes, room,
           Counted(surfaces, "influence surface", "influence surfaces") + " of " +
               std::to_string(EquationCount(store)) + " equations and " + Counted(static_cast<int64_t>(stations), "station", "stations"));
}

}  // namespace lorvana
