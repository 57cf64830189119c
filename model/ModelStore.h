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

#include "model/AlongBars.h"
#include "model/Deck.h"
#include "model/Extension.h"
#include "model/Influence.h"
#include "model/ProfileMatrix.h"
#include "model/Progress.h"
#include "model/Slab.h"
#include "model/SparseMatrix.h"
#include "model/Tables.h"
#include "model/Traffic.h"

namespace lorvana {

inline constexpr int32_t MaxNodes = 2000;
inline constexpr int32_t MaxBars = 1000;
inline constexpr int32_t MaxProperties = 1000;
inline constexpr int32_t MaxEquations = 3 * MaxNodes;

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
  bool svgEnvelope = false;
  bool svgDeflection = false;
  // Whether the report lists every station along the bars; it too is made
  // whole in memory, before the files.
  bool stationLines = false;
};

// The results of one load case or one combination, shaped as the store's
// own result tables. End forces include the loads along the bars; the
// reactions include the force of every spring (−k·displacement, on the free
// degree of freedom it holds) and the equilibrium counts every load.
struct LoadCaseResults {
  int32_t Number = 0;      // the case's or the combination's number
  std::string Name;
  Matrix AppliedLoads;     // nodes × 3: the nodal loads as given (a combination's factored and added)
  Table<double> Displacements;  // equations
  Matrix EndForces;        // bars × 6, as EndForces
  Matrix Reactions;        // nodes × 3: on fixed degrees of freedom and at springs, 0 elsewhere
  EquilibriumCheck Equilibrium;
  Table<BarResultsAlong> AlongBars;  // per bar: its stations and their extremes
};

// Which order the solver eliminates the equations in. Exact: the file's own
// numbering, with the bits of the plain elimination. Renumbered: the same
// elimination after a reverse Cuthill–McKee numbering of the nodes, which
// keeps the profile small whatever the file's numbering; its results agree
// with the exact solver's to rounding, not to the bit. Sparse: a supernodal
// Cholesky factorisation (CHOLMOD) after a fill-reducing order, whose
// memory grows far slower than a profile's; its results too agree to
// rounding. Auto keeps the file's numbering for any model within the
// original program's capacities, or quick to solve, and otherwise takes the
// fastest solver that fits (ChooseSolverOrder).
enum class SolverChoice { Auto, Exact, Renumbered, Sparse };

// The pivot of the last factorisation that came nearest to zero, against
// the diagonal entry it started from. Finite-element programs take a pivot
// that has lost all but a few digits of its diagonal as the sign of a
// mechanism; the equilibrium of the results confirms it (RefuseMechanism).
struct WeakestPivot {
  int64_t Equation = 0;  // the file's equation; 0 when there was none
  double Ratio = 1;      // |pivot| / |diagonal entry before the elimination|
};

// The solvers by the names the front ends take, in the order they list
// them: auto, the default, last.
struct NamedSolver {
  const char* name;
  SolverChoice choice;
};
inline constexpr NamedSolver SolverNames[] = {
    {"exact", SolverChoice::Exact},
    {"renumbered", SolverChoice::Renumbered},
    {"sparse", SolverChoice::Sparse},
    {"auto", SolverChoice::Auto},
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
  // The same matrix for the sparse solver, which leaves GlobalStiffness
  // empty; empty itself for the profile solvers.
  SparseMatrix SparseStiffness;
  Table<double> Displacements;
  Matrix EndForces;        // bars × 6: torsion, bending about y, shear along z, at the start then the end node

  // The solver reduces NodalLoads in place, so the loads as read are kept
  // here for the reactions and the exports.
  Matrix AppliedLoads;     // nodes × 3, as NodalLoads
  Matrix Reactions;        // nodes × 3: the support reaction on each fixed degree of freedom, 0 on free ones
  EquilibriumCheck Equilibrium;

  // Set by the front end before the run.
  OutputPlan Outputs;
  SolverChoice Solver = SolverChoice::Auto;
  // Told of the run's phases and asked whether to stop; none by default.
  RunProgress* Progress = nullptr;

  // The node order the stiffness matrix is kept in, chosen at assembly: the
  // node at place p of the matrix is file node SolverNodes[p], and file node
  // m sits at place SolverPlaces[m]. Both empty in the file's own numbering.
  // Every other table stays in the file's numbering.
  Table<int32_t> SolverNodes, SolverPlaces;
  // Why the run left the exact solver ("the file's numbering would take
  // 7.1 GB, renumbered 21 MB", "asked for"); empty when it did not. The
  // sparse solver keeps the file's numbering: both tables stay empty.
  std::string SolverNote;
  // Set by the solver, for RefuseMechanism.
  WeakestPivot Pivot;

  // What the reader found worth a warning in a file it read all the same,
  // one line each: a file cut short before its bars, lines that end in a
  // carriage return alone.
  std::vector<std::string> ReadNotes;

  // What follows block 7, when the file has it, and its results: case c in
  // CaseResults[c], combination n in CombinationResults[n]. Empty without
  // the extension.
  ModelExtension Extension;
  Table<LoadCaseResults> CaseResults;
  Table<LoadCaseResults> CombinationResults;
  ResultsEnvelope Envelope;
  // The deck's cells, when a load stands on the deck or a surface is asked
  // for, and the influence surfaces: surface n in Influence[n].
  DeckSurface Deck;
  Table<InfluenceSurface> Influence;
  // Lanes, vehicles and traffic cases (LANE, VEHICLE, TRAFFIC), and what
  // the search of each case over each surface found.
  TrafficModel Traffic;

  // When the run started from a slab description: the description, what
  // each node and bar of the generated grid stands for, and the results
  // per unit width. Absent for a model file.
  SlabModel Slab;
};

// The run's progress, told to the front end when it listens (store.Progress).
inline void EnterPhase(const ModelStore& store, RunPhase phase) {
  if (store.Progress) store.Progress->Phase(phase);
}
inline void AdvancePhase(const ModelStore& store, double share) {
  if (store.Progress) store.Progress->Advance(share);
}
// Ends the run with ECancelled once the user has asked it to stop.
void StopIfCancelled(const ModelStore& store);

// Whether a restraint code fixes its degree of freedom: 0 does, and so does -0.
inline bool IsFixed(double code) { return code == 0.0; }

// Node n owns equations 3n−2 (rotation about X), 3n−1 (rotation about Y) and
// 3n (translation along Z). A node count below zero, like zero, means no
// nodes.
inline int64_t EquationCount(const ModelStore& store) { return 3 * int64_t{std::max(store.NodeCount, 0)}; }

// The solver the last assembly chose, when not the exact one: "renumbered"
// or "sparse"; empty for the exact solver, which the reports and exports do
// not name.
inline std::string SolverName(const ModelStore& store) {
  if (store.SparseStiffness.order > 0) return "sparse";
  return store.SolverNodes.Size() > 0 ? "renumbered" : "";
}

// The equation of the stiffness matrix that holds file equation e, and back.
inline int64_t SolverEquation(const ModelStore& store, int64_t e) {
  if (store.SolverPlaces.Size() == 0) return e;
  return 3 * int64_t{store.SolverPlaces[(e + 2) / 3]} - 2 + (e - 1) % 3;
}
inline int64_t FileEquation(const ModelStore& store, int64_t e) {
  if (store.SolverNodes.Size() == 0) return e;
  return 3 * int64_t{store.SolverNodes[(e + 2) / 3]} - 2 + (e - 1) % 3;
}

// The memory the files of `outputs` take while they are made, for a model of
// these counts.
double OutputBytes(const OutputPlan& outputs, int64_t nodeCount, int64_t barCount);

// The stations along all the bars in each load case and combination: the
// equal divisions, both sides of every concentrated load, and a peak of the
// bending moment for each case and combination on a bar with a load spread
// along it. Exact once the results along the bars are made.
double StationCount(const ModelStore& store);
// What the run will take after the solution of the model in the store, the
// stiffness matrix being kept to the end: its results along the bars and
// their envelope, until they are made, the report's text when it lists
// every station, and the files asked for.
double AfterSolutionBytes(const ModelStore& store);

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
// Whether a stiffness matrix of `bytes` fits, as RequireMemoryForStiffness
// would judge it; `reserved` more bytes of address space, which a library
// maps without using, must fit under the address-space limit too.
bool StiffnessFits(const ModelStore& store, double bytes, double reserved = 0);
// Whether the process runs under a limit on its address space.
bool AddressSpaceLimited();
// Refuses a model whose stiffness matrix fits with no solver it may take:
// `bytes` in the file's numbering, `renumbered` in the solver's own, and
// `sparse` the sparse matrix with its factor; a size below 0 is one the
// choice did not allow, and is left out of the message.
[[noreturn]] void RefuseStiffness(const ModelStore& store, double bytes, double renumbered, double sparse = -1);
// "7.1 GB", "21 MB": a size as the memory messages give it.
std::string MemorySize(double bytes);
// The same for the solution of `cases` load cases of `equations` each:
// their displacements and the solver's working copies, `bytes` in all.
void RequireMemoryForLoadCases(int64_t equations, int64_t cases, double bytes);
// The same for what the model file's extension adds: its load cases and
// combinations with the results of each, and its loads along bars.
void RequireMemoryForCases(const ModelStore& store, int64_t cases, int64_t combinations, int64_t barLoads);
// The same for the influence surfaces the extension asks for: each a row
// of the solver's loads and displacements, its adjoint displacements, its
// ordinates at the nodes and along the bars; and, once for all of them, the
// fixed-end forces of a unit force at every bar's stations.
void RequireMemoryForInfluences(const ModelStore& store, int64_t surfaces);
// The same for AfterSolutionBytes: before the analysis, with the stations
// its loads give, and again once the stations are known.
void RequireMemoryForResultsAlongBars(const ModelStore& store);

// Lets a model take at most `bytes` of memory, even where the system has
// more free; 0 lifts the limit (as at the start). A fuzz run sets one, so
// that it tries many small models instead of a few huge ones.
void LimitModelMemory(double bytes);

}  // namespace lorvana
