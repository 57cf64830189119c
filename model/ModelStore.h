// The model store: the one set of tables through which the stages of a run
// talk to each other. The reader fills the model tables, the analysis fills
// the result tables, the report prints them. Whoever runs the analysis owns
// the store and passes it to each stage.
//
// Every table is indexed from 1 and sized to the model being read. The
// capacities below are the sizes the program was designed for; they are
// supported, and larger models are accepted as far as memory allows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/ProfileMatrix.h"

namespace lorvana {

inline constexpr int32_t MaxNodes = 2000;
inline constexpr int32_t MaxBars = 1000;
inline constexpr int32_t MaxProperties = 1000;
inline constexpr int32_t MaxEquations = 3 * MaxNodes;

// A table of rows × cols doubles, indexed from 1, stored row after row.
// m(r, c) is one entry; m[e] is entry e of the same numbers seen as one flat
// vector, so for a table of nodes × 3, m(n, k) is m[3(n−1)+k] (the equation
// view of loads and restraints).
class Matrix {
 public:
  Matrix() = default;
  Matrix(const Matrix& other);
  Matrix& operator=(const Matrix& other);
  Matrix(Matrix&&) = default;
  Matrix& operator=(Matrix&&) = default;

  // Gives the table a new shape with every entry 0. The memory is fresh and
  // the system hands it out already zero, page by page as it is first used,
  // so the parts of a large stiffness matrix that a banded model never
  // touches cost nothing.
  void Resize(int64_t rows, int64_t cols);
  int64_t Rows() const { return rows_; }
  int64_t Cols() const { return cols_; }

  double& operator()(int64_t r, int64_t c) { return data_[(r - 1) * cols_ + (c - 1)]; }
  double operator()(int64_t r, int64_t c) const { return data_[(r - 1) * cols_ + (c - 1)]; }
  double& operator[](int64_t e) { return data_[e - 1]; }
  double operator[](int64_t e) const { return data_[e - 1]; }
  // Row r as a plain array indexed from 1 (Row(r)[c] is entry (r, c)).
  double* Row(int64_t r) { return data_.get() + (r - 1) * cols_ - 1; }
  const double* Row(int64_t r) const { return data_.get() + (r - 1) * cols_ - 1; }

 private:
  struct Free {
    void operator()(double* p) const;
  };
  int64_t rows_ = 0;
  int64_t cols_ = 0;
  std::unique_ptr<double[], Free> data_;
};

// A one-dimensional table indexed from 1.
template <typename T>
class Table {
 public:
  // Gives the table `count` entries, each as a new one.
  void Resize(int64_t count) { items_.assign(static_cast<std::size_t>(count > 0 ? count : 0), T{}); }
  int64_t Size() const { return static_cast<int64_t>(items_.size()); }
  T& operator[](int64_t i) { return items_[i - 1]; }
  const T& operator[](int64_t i) const { return items_[i - 1]; }

 private:
  std::vector<T> items_;
};

// One section property record: p1·p2 is the flexural rigidity EI of the bars
// that use it, p3·p4 their torsional rigidity GJ.
struct SectionRecord {
  double p1 = 0, p2 = 0, p3 = 0, p4 = 0;
};

// A bar's section and geometry. Local x runs from the start node to the end
// node, local z is global Z, local y completes the right-handed set.
struct BarData {
  int32_t PropertyIndex = 0;
  double Cos = 0;     // direction cosine of local x with global X
  double Sin = 0;     // direction cosine of local x with global Y
  double Length = 0;
};

// The equilibrium of the whole grid: the resultants of the applied loads and
// of the support reactions, about the global axes through the origin, and
// their sum, which is zero up to rounding. Indexed from 1 like a node's
// degrees of freedom: moment about X, moment about Y, force along Z.
struct EquilibriumCheck {
  double Applied[4] = {};
  double Reactions[4] = {};
  double Residual[4] = {};
};

// What a front end will make from the results beside the report. Each is
// made whole in memory before it is written, so the memory check counts it
// with the tables. The window asks for none.
struct OutputPlan {
  bool json = false;
  bool csv = false;
  bool svg = false;
  bool summary = false;
};

struct ModelStore {
  int32_t PropertyCount = 0;
  int32_t NodeCount = 0;
  int32_t BarCount = 0;

  Table<SectionRecord> SectionProperty;
  Table<double> NodeX, NodeY;
  Table<int32_t> BarStartNode, BarEndNode;
  Table<BarData> BarRecord;
  Matrix NodalLoads;       // nodes × 3: moment about X, moment about Y, force along Z
  Matrix NodalRestraints;  // nodes × 3: 0 (or -0) fixes the degree of freedom, anything else frees it

  ProfileMatrix GlobalStiffness;  // equations × equations, equations = 3·NodeCount
  Table<double> Displacements;
  Matrix EndForces;        // bars × 6: torsion, bending about y, shear along z, at the start then the end node

  // The solver reduces NodalLoads in place, so the loads as read are kept
  // here for the reactions and the exports.
  Matrix AppliedLoads;     // nodes × 3, as NodalLoads
  Matrix Reactions;        // nodes × 3: the support reaction on each fixed degree of freedom, 0 on free ones
  EquilibriumCheck Equilibrium;

  // Set by the front end before the run.
  OutputPlan Outputs;

  // What the reader found worth a warning in a file it read all the same,
  // one line each: a file cut short before its bars, lines that end in a
  // carriage return alone.
  std::vector<std::string> ReadNotes;
};

// Whether a restraint code fixes its degree of freedom: 0 does, and so does -0.
inline bool IsFixed(double code) { return code == 0.0; }

// Node n owns equations 3n−2 (rotation about X), 3n−1 (rotation about Y) and
// 3n (translation along Z). A node count below zero, like zero, means no
// nodes.
inline int64_t EquationCount(const ModelStore& store) { return 3 * int64_t{std::max(store.NodeCount, 0)}; }

// The memory the files of `outputs` take while they are made, for a model of
// these counts.
double OutputBytes(const OutputPlan& outputs, int64_t nodeCount, int64_t barCount);

// Raise EModelError when a model would not fit in the memory this process
// can still take (the least of what the machine has free, the control
// group's limit and the address-space limit), so that it fails at once with a
// clear message instead of being killed part-way by the system. The reader
// asks for the tables of the counts, with the least a stiffness matrix of
// that order can take; the assembly asks again for the matrix itself once the
// bars give its profile. Both count what the files asked for beside the
// report will take.
void RequireMemoryFor(int64_t propertyCount, int64_t nodeCount, int64_t barCount, const OutputPlan& outputs);
void RequireMemoryForStiffness(const ModelStore& store, double bytes);
// The same for the solution of `cases` load cases of `equations` each:
// their displacements and the solver's working copies, `bytes` in all.
void RequireMemoryForLoadCases(int64_t equations, int64_t cases, double bytes);

// Lets a model take at most `bytes` of memory, even where the system has
// more free; 0 lifts the limit (as at the start). A fuzz run sets one, so
// that it tries many small models instead of a few huge ones.
void LimitModelMemory(double bytes);

}  // namespace lorvana
