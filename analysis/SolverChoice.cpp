#include "analysis/SolverChoice.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/CholmodLibrary.h"
#include "analysis/Renumbering.h"
#include "analysis/SparseSolver.h"

namespace lorvana {

namespace {

// The original program's capacities: a model it could hold keeps its
// report to the byte, so auto keeps the plain elimination's order for it.
constexpr int32_t OriginalNodes = 2000, OriginalBars = 1000;
// Below this many seconds the exact solver is kept whatever the others
// would save.
constexpr double Quick = 1.0;
// The rates the solvers reach on the 2 cores of the machine this program is
// measured on (docs/solvers.md): the profile elimination's multiply-subtract
// pairs a second in the kernel's block products, CHOLMOD's floating-point
// operations a second in its factorisation, and the seconds a byte of fresh
// memory takes the first time it is written, as the system maps its pages.
constexpr double ProfileRate = 3.0e10;
constexpr double SparseRate = 4.0e9;
constexpr double SecondsPerByte = 1e-9;

// A solver the choice may take, with its estimated time and memory.
struct Option {
  double seconds, bytes;
  bool fits;
};

Option ProfileOption(const ModelStore& store, const std::vector<int32_t>& nodes) {
  constexpr double B = ProfileMatrix::Block;
  const double bytes = StiffnessBytes(store, nodes);
  return {EliminationProducts(store, nodes) * B * B * B / ProfileRate + bytes * SecondsPerByte, bytes,
          StiffnessFits(store, bytes)};
}

// "4.0 GB, about 40 s", and whether it fits.
std::string Cost(const Option& o) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, o.seconds < 10 ? "%.1f" : "%.0f", o.seconds);
  return MemorySize(o.bytes) + ", about " + seconds + " s" + (o.fits ? "" : ", more than the memory free");
}

// The sparse matrix shaped and analysed, when CHOLMOD fits: false when it
// does not, or its factor does not. `sparse` is what it all takes: the
// matrix, the factor and the work of the factorisation, and under a limit on
// the address space what CHOLMOD and OpenBLAS reserve.
bool SparseFits(ModelStore& store, double& sparse) {
  ShapeSparseStiffness(store);
  SparseMatrix& S = store.SparseStiffness;
  const double reserved = CholmodReservedBytes(false);
  sparse = SparseMatrix::BytesFor(S.order, S.Entries()) + (AddressSpaceLimited() ? reserved : 0);
  // The matrix is made: what is still to come has to fit.
  if (!StiffnessFits(store, 0, reserved)) return false;
  AnalyseSparseStiffness(store);
  EnterPhase(store, RunPhase::Assembling);
  sparse += S.factorBytes;
  return StiffnessFits(store, S.factorBytes, CholmodReservedBytes(true));
}

void TakeOrder(ModelStore& store, const std::vector<int32_t>& nodes) {
  const int32_t count = std::max(store.NodeCount, 0);
  store.SolverNodes.Resize(count);
  store.SolverPlaces.Resize(count);
  for (int32_t p = 1; p <= count; ++p) {
    store.SolverNodes[p] = nodes[p];
    store.SolverPlaces[nodes[p]] = p;
  }
}

// Auto, once the file's numbering is neither within the original
// capacities nor quick: the fastest solver that fits. The file's numbering
// is left, when it fits, only for a solver that takes at most half its
// time, or a quarter of its memory without taking longer.
void ChooseAmong(ModelStore& store, const Option& exact) {
  EnterPhase(store, RunPhase::Ordering);
  const std::vector<int32_t> nodes = ReverseCuthillMcKee(store);
  const Option renumbered = ProfileOption(store, nodes);
  StopIfCancelled(store);
  EnterPhase(store, RunPhase::Assembling);
  auto saves = [&](const Option& o) {
    return o.seconds <= exact.seconds / 2 || (o.bytes <= exact.bytes / 4 && o.seconds <= exact.seconds);
  };
  // CHOLMOD's analysis tells its time. It is not asked for where the
  // renumbered profile is quick and would be taken: the sparse solver could
  // save less than a second more.
  Option sparse = {0, 0, false};
  const bool analysed = !(renumbered.fits && renumbered.seconds < Quick && (!exact.fits || saves(renumbered)));
  if (analysed) {
    sparse.fits = SparseFits(store, sparse.bytes);
    sparse.seconds = store.SparseStiffness.factorOperations / SparseRate + sparse.bytes * SecondsPerByte;
  }
  const Option* chosen = exact.fits ? &exact : nullptr;
  const Option* const others[] = {&renumbered, &sparse};
  for (const Option* o : others) {
    if (!o->fits || (exact.fits && !saves(*o))) continue;
    if (!chosen || chosen == &exact || o->seconds < chosen->seconds) chosen = o;
  }
  if (chosen != &sparse) store.SparseStiffness = SparseMatrix();
  if (!chosen) RefuseStiffness(store, exact.bytes, renumbered.bytes, analysed ? sparse.bytes : -1);
  if (chosen == &exact) return;
  if (chosen == &renumbered) TakeOrder(store, nodes);
  std::string note = "the file's numbering would take " + Cost(exact) + "; renumbered " + Cost(renumbered);
  if (analysed) note += "; sparse " + Cost(sparse);
  store.SolverNote = note;
}

}  // namespace

void ChooseSolverOrder(ModelStore& store) {
  store.SolverNodes.Resize(0);
  store.SolverPlaces.Resize(0);
  store.SolverNote.clear();
  store.SparseStiffness = SparseMatrix();
  double sparse = 0;
  if (store.Solver == SolverChoice::Sparse) {
    if (!SparseFits(store, sparse)) {
      store.SparseStiffness = SparseMatrix();
      RefuseStiffness(store, -1, -1, sparse);
    }
    store.SolverNote = "asked for";
    return;
  }
  if (store.Solver == SolverChoice::Exact) {
    RequireMemoryForStiffness(store, StiffnessBytes(store, {}));
    return;
  }
  if (store.Solver == SolverChoice::Auto) {
    const Option exact = ProfileOption(store, {});
    const bool original = store.NodeCount <= OriginalNodes && store.BarCount <= OriginalBars;
    if (exact.fits && (original || exact.seconds < Quick)) return;
    ChooseAmong(store, exact);
    return;
  }
  EnterPhase(store, RunPhase::Ordering);
  const std::vector<int32_t> nodes = ReverseCuthillMcKee(store);
  const double renumbered = StiffnessBytes(store, nodes);
  StopIfCancelled(store);
  EnterPhase(store, RunPhase::Assembling);
  RequireMemoryForStiffness(store, renumbered);
  TakeOrder(store, nodes);
  store.SolverNote = "asked for";
}

}  // namespace lorvana
