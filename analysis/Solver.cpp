#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/Analysis.h"
#include "model/FloatFaults.h"

namespace lorvana {

namespace {

// "node 4, translation along Z": the degree of freedom of equation e.
std::string DegreeOfFreedom(int64_t e) {
  static const char* const names[3] = {"translation along Z", "rotation about X", "rotation about Y"};
  return "node " + std::to_string((e + 2) / 3) + ", " + names[e % 3];
}

std::string ZeroPivotDetail(const ModelStore& store, int64_t e) {
  const int64_t node = (e + 2) / 3;
  bool reached = false;
  for (int32_t b = 1; b <= store.BarCount && !reached; ++b) {
    reached = store.BarStartNode[b] == node || store.BarEndNode[b] == node;
  }
  return DegreeOfFreedom(e) + ", has no stiffness: " +
         (reached ? "the bars that reach it leave it free to move (a mechanism)" : "no bar stiffens it") +
         " and it is not fixed";
}

// Row i of the elimination: gi[j] = gi[j] − f·gk[j] for j = from … n. The
// rows never overlap and each entry is worked out on its own, a product
// then a difference, each rounded to double, so the compiler may do several
// at once, in registers of any width, without changing a bit. On x86-64 the
// loop is also built for AVX2 and the wider version is picked at start-up
// where the processor has it; neither version fuses the multiply and the
// subtraction.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
void SubtractRow(double* __restrict gi, const double* __restrict gk, double f, int64_t from, int64_t n) {
  for (int64_t j = from; j <= n; ++j) gi[j] = gi[j] - f * gk[j];
}

// The solver proper. With `withinProfile` it leaves out the steps that can
// only subtract a zero, and never reads the parts of the matrix that are
// known to be zero:
// - a row's entries to the left of the first column in which its node
//   shares a bar (its own node included), since assembly puts nothing there
//   and elimination writes only to the right of a row's first nonzero entry;
// - the row update of a row whose multiplier is zero;
// - the columns past the last nonzero entry of the pivot row (a grillage's
//   matrix is banded, so that is most of them), and likewise the
//   back-substitution terms of those columns.
// Leaving them out changes no bit. The matrix never holds a −0 (it starts
// at +0, supports write +0 and 1, and x − y or x + y gives −0 only when x is
// −0 already), and never an infinity (an overflow stops the run), so
// g − f·0 and g − 0·h are g, a multiplier of a zero entry is 0/pivot, and
// the running sum s + (0·x)/p is s. The load step is taken for every row all
// the same, since a −0 load does change under it. Without `withinProfile`
// every step is taken.
void Solve(ModelStore& store, bool withinProfile) {
  const int64_t n = EquationCount(store);
  if (n <= 0) return;
  Matrix& G = store.GlobalStiffness;
  Matrix& q = store.NodalLoads;
  const Matrix& code = store.NodalRestraints;
  if (G.Rows() != n || G.Cols() != n || q.Rows() * q.Cols() < n || code.Rows() * code.Cols() < n) {
    throw std::logic_error("SolveDisplacements: the stiffness matrix, loads or restraints do not fit the node count");
  }
  FloatEnvironment environment;

  // first[r] .. end[r]: the columns in which row r can hold anything but
  // zero, from the nodes that share a bar with row r's node.
  std::vector<int64_t> first(static_cast<std::size_t>(n) + 1, 1);
  std::vector<int64_t> end(static_cast<std::size_t>(n) + 1, n);
  if (withinProfile) {
    std::vector<int64_t> lowest(static_cast<std::size_t>(store.NodeCount) + 1);
    std::vector<int64_t> highest(static_cast<std::size_t>(store.NodeCount) + 1);
    for (int32_t a = 1; a <= store.NodeCount; ++a) lowest[a] = highest[a] = a;
    for (int32_t b = 1; b <= store.BarCount; ++b) {
      const int32_t i = store.BarStartNode[b], j = store.BarEndNode[b];
      lowest[i] = std::min<int64_t>(lowest[i], j);
      highest[i] = std::max<int64_t>(highest[i], j);
      lowest[j] = std::min<int64_t>(lowest[j], i);
      highest[j] = std::max<int64_t>(highest[j], i);
    }
    for (int64_t r = 1; r <= n; ++r) {
      const int64_t node = (r + 2) / 3;
      first[r] = 3 * lowest[node] - 2;
      end[r] = 3 * highest[node];
    }
  }

  // A fixed degree of freedom becomes a row of the identity with a zero
  // load. Its column is left as it is: it still couples it to the other
  // equations, harmlessly, since its displacement comes out as zero.
  for (int64_t r = 1; r <= n; ++r) {
    if (code[r] != 0.0) continue;
    double* row = G.Row(r);
    for (int64_t c = first[r]; c <= end[r]; ++c) row[c] = 0.0;
    row[r] = 1.0;
    q[r] = 0.0;
    if (withinProfile) first[r] = end[r] = r;
  }

  // Forward elimination in natural order, without pivoting. An exactly zero
  // pivot stops the run at the first division by it, the multiplier of the
  // next row, and that row's entry decides between 0/0 and x/0.
  // last[k] is the last column of pivot row k that is not zero, sought
  // from end[k], which grows as rows are updated; the row no longer changes
  // once it has been the pivot row.
  std::vector<int64_t> last(static_cast<std::size_t>(n) + 1, n);
  for (int64_t k = 1; k <= n - 1; ++k) {
    const double* gk = G.Row(k);
    const double pivot = gk[k];
    if (pivot == 0) RaiseDivisionFault(G(k + 1, k), ZeroPivotDetail(store, k));
    if (withinProfile) {
      last[k] = end[k];
      while (last[k] > k && gk[last[k]] == 0) --last[k];
    }
    const double zeroMultiplier = 0.0 / pivot;
    for (int64_t i = k + 1; i <= n; ++i) {
      if (first[i] > k) {
        q[i] = q[i] - zeroMultiplier * q[k];
        continue;
      }
      double* gi = G.Row(i);
      const double f = gi[k] / pivot;
      gi[k] = 0;
      if (f != 0 || !withinProfile) {
        SubtractRow(gi, gk, f, k + 1, last[k]);
        end[i] = std::max(end[i], last[k]);
      }
      q[i] = q[i] - f * q[k];
      if (FloatFaultRaised()) {
        RaiseFloatFault("the elimination of equation " + std::to_string(k) + " (" + DegreeOfFreedom(k) +
                        ") from equation " + std::to_string(i) + " (" + DegreeOfFreedom(i) +
                        ") goes beyond the range of doubles: the structure is nearly a mechanism");
      }
    }
  }

  // Back substitution. Each term is divided by the pivot on its own before
  // it is added: that order defines the displacements to the last bit, so it
  // stays, though one division after the sum would be cheaper. The last
  // pivot is the one the elimination never divides by.
  std::vector<double> x(static_cast<std::size_t>(n) + 1);
  auto checkDisplacement = [&](int64_t r) {
    if (FloatFaultRaised()) {
      RaiseFloatFault("the displacement of equation " + std::to_string(r) + " (" + DegreeOfFreedom(r) +
                      ") goes beyond the range of doubles: the structure is nearly a mechanism");
    }
  };
  if (G(n, n) == 0) RaiseDivisionFault(q[n], ZeroPivotDetail(store, n));
  x[n] = q[n] / G(n, n);
  checkDisplacement(n);
  for (int64_t r = n - 1; r >= 1; --r) {
    const double* gr = G.Row(r);
    const double pivot = gr[r];
    double s = 0;
    for (int64_t j = r + 1; j <= last[r]; ++j) s = s + (gr[j] * x[j]) / pivot;
    x[r] = q[r] / pivot - s;
    checkDisplacement(r);
  }

  store.Displacements.Resize(n);
  for (int64_t r = 1; r <= n; ++r) store.Displacements[r] = x[r];
}

}  // namespace

void SolveDisplacements(ModelStore& store) { Solve(store, true); }

void SolveDisplacementsDense(ModelStore& store) { Solve(store, false); }

}  // namespace lorvana
