#include "model/ModelStore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <unistd.h>

#include "model/Errors.h"

namespace lorvana {

void Matrix::Free::operator()(double* p) const { std::free(p); }

void Matrix::Resize(int64_t rows, int64_t cols) {
  if (rows < 0) rows = 0;
  if (cols < 0) cols = 0;
  data_.reset();
  const std::size_t count = static_cast<std::size_t>(rows * cols);
  if (count > 0) {
    // calloc takes a large block straight from the system as zero pages,
    // without writing to them.
    data_.reset(static_cast<double*>(std::calloc(count, sizeof(double))));
    if (!data_) throw std::bad_alloc();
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

// Memory the system can give us now without swapping: MemAvailable, or the
// free physical pages where that is not known.
double AvailableBytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  double kib = 0;
  std::string unit;
  while (meminfo >> key >> kib >> unit) {
    if (key == "MemAvailable:") return kib * 1024.0;
  }
  return static_cast<double>(sysconf(_SC_AVPHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGE_SIZE));
}

std::string Gigabytes(double bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f GB", bytes / 1e9);
  return text;
}

double memoryLimit = 0;

// Leaves room for everything else the process and the system need.
double UsableBytes() {
  double usable = AvailableBytes() * 0.9;
  return memoryLimit > 0 && memoryLimit < usable ? memoryLimit : usable;
}

}  // namespace

void RequireMemoryFor(int64_t propertyCount, int64_t nodeCount, int64_t barCount) {
  double properties = propertyCount > 0 ? static_cast<double>(propertyCount) : 0.0;
  double nodes = nodeCount > 0 ? static_cast<double>(nodeCount) : 0.0;
  double bars = barCount > 0 ? static_cast<double>(barCount) : 0.0;
  double equations = 3.0 * nodes;
  // Every row of the stiffness matrix holds at least its diagonal block.
  double stiffness = equations * ProfileMatrix::Block * sizeof(double);
  double bytes = properties * sizeof(SectionRecord)
               + nodes * (2 + 3 + 3 + 3 + 3) * sizeof(double)    // coordinates, loads twice, restraints, reactions
               + equations * sizeof(double)                      // displacements
               + stiffness
               + bars * (2 * sizeof(int32_t) + sizeof(BarData) + 6 * sizeof(double));
  double available = UsableBytes();
  if (bytes <= available) return;
  throw EModelError("The model is too large for this computer's memory: its tables need " + Gigabytes(bytes) +
                        ", but only " + Gigabytes(available) + " is free",
                    Counted(propertyCount, "property", "properties") + ", " + Counted(nodeCount, "node", "nodes") +
                        " and " + Counted(barCount, "bar", "bars") + "; the global stiffness matrix alone takes " +
                        Gigabytes(stiffness) + " or more");
}

void LimitModelMemory(double bytes) { memoryLimit = bytes; }

void RequireMemoryForStiffness(int64_t equations, double bytes) {
  double available = UsableBytes();
  if (bytes <= available) return;
  throw EModelError("The model is too large for this computer's memory: its stiffness matrix needs " +
                        Gigabytes(bytes) + ", but only " + Gigabytes(available) + " is free",
                    std::to_string(equations) +
                        " equations; numbering the nodes so that the nodes joined by a bar have numbers close "
                        "together makes the matrix smaller");
}

void RequireMemoryForCases(const ModelStore& store, int64_t cases, int64_t combinations, int64_t barLoads) {
  const double nodes = std::max(store.NodeCount, 0), bars = std::max(store.BarCount, 0);
  // A case holds its loads and settlements, a row of the solver's loads and
  // displacements, and its results: displacements, loads, reactions, end
  // forces. A combination holds the results alone.
  const double perCase = (nodes * 3 * (2 + 2 + 3) + bars * 6) * sizeof(double);
  const double perCombination = (nodes * 3 * 3 + bars * 6) * sizeof(double);
  const double bytes = static_cast<double>(cases) * perCase + static_cast<double>(combinations) * perCombination +
                       static_cast<double>(barLoads) * sizeof(BarLoad);
  const double available = UsableBytes();
  if (bytes <= available) return;
  throw EModelError("The model is too large for this computer's memory: its load cases need " + Gigabytes(bytes) +
                        ", but only " + Gigabytes(available) + " is free",
                    Counted(cases, "load case", "load cases") + ", " +
                        Counted(combinations, "combination", "combinations") + " and " +
                        Counted(barLoads, "load along a bar", "loads along bars"));
}

}  // namespace lorvana
