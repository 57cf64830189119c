// Large tables of doubles that start at zero: the stiffness matrix, the
// loads and displacements of many cases.
#pragma once

#include <cstddef>

namespace lorvana {

// `count` doubles, all 0, or null when the system has no room. A large
// block is mapped straight from the system on a boundary of 2 MB and asks
// for pages of that size (a hint): each page of 4 kB is otherwise a fault
// when first written, and on a virtual machine such faults took as long as
// a tenth of a solution. A small one comes from calloc. Either way the
// system zeroes each page as it is first used, so the parts of a table
// never written cost nothing. `mapped` tells ReleaseZeroed how it was had.
double* TakeZeroed(std::size_t count, std::size_t& mapped);
void ReleaseZeroed(double* data, std::size_t mapped);

}  // namespace lorvana
