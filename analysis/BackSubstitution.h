// The back substitution of the factorised profile matrix: one load vector,
// or the cases of a group together.
#pragma once

#include <cstdint>

#include "analysis/BlockedSystem.h"

namespace lorvana {

// x from the reduced loads q, rows `last` down to 0 (rows after `last`
// keep the x they have). Gives the first row whose displacement met a
// fault, or −1; the caller raises it.
int64_t SubstituteBack(const BlockedSystem& s, const double* q, double* x, int64_t last);

// The displacements of a group's cases in place of their reduced loads X:
// a row of W per equation (W a multiple of 8, at most 32), one column per
// case. A case's fault leaves a value that is not finite.
void SubstituteBackCases(const BlockedSystem& s, double* X, int64_t W);

}  // namespace lorvana
