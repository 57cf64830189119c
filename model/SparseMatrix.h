// The global stiffness matrix of the sparse solver: its upper triangle in
// compressed columns, in the file's numbering, counted from 0 as CHOLMOD
// takes it, and the analysis of its pattern that the factorisation uses.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace lorvana {

// The fill-reducing order and the symbolic factor, made when the pattern is
// analysed at assembly and given up once the system is solved. Defined by
// the sparse solver.
struct SparseFactor;

struct SparseMatrix {
  int64_t order = 0;
  // Column c holds the rows row[start[c] … start[c + 1] − 1], increasing,
  // its diagonal last, with their entries in value.
  std::vector<int64_t> start, row;
  std::vector<double> value;
  std::shared_ptr<SparseFactor> factor;
  // What the factorisation and the solution will take beside the matrix,
  // from the analysis.
  double factorBytes = 0;
  // The floating-point operations of the factorisation, from the analysis.
  double factorOperations = 0;

  int64_t Entries() const { return start.empty() ? 0 : start.back(); }
  // Entry (r, c) with r ≤ c, counted from 0; it must be in the pattern.
  double& At(int64_t r, int64_t c) {
    const auto first = row.begin() + start[c], last = row.begin() + start[c + 1];
    return value[static_cast<std::size_t>(std::lower_bound(first, last, r) - row.begin())];
  }
  // The bytes of `order` columns holding `entries` entries.
  static double BytesFor(int64_t order, int64_t entries) {
    return (static_cast<double>(order) + 1) * sizeof(int64_t) +
           static_cast<double>(entries) * (sizeof(int64_t) + sizeof(double));
  }
};

}  // namespace lorvana
