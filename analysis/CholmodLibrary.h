// CHOLMOD's calls, from its shared library, loaded the first time a run
// takes the sparse solver. Linked in, it would bring OpenBLAS into every
// run, with a helper thread and some 180 MB of address space from the
// start: more than a run of the profile solvers under a tight `ulimit -v`
// takes in all.
#pragma once

#include <cholmod.h>

#include "model/SparseMatrix.h"

namespace lorvana {

struct CholmodCalls {
  decltype(&cholmod_l_start) start;
  decltype(&cholmod_l_finish) finish;
  decltype(&cholmod_l_analyze) analyze;
  decltype(&cholmod_l_factorize) factorize;
  decltype(&cholmod_l_solve) solve;
  decltype(&cholmod_l_solve2) solve2;
  decltype(&cholmod_l_free_factor) free_factor;
  decltype(&cholmod_l_free_dense) free_dense;
};

// Loads the library on the first call. A library that cannot be loaded
// ends the run: with EOutOfMemory when it is there but would not fit, with
// ELibraryError when it is missing, broken or lacks one of the calls.
// OpenBLAS works on the calling thread alone (OPENBLAS_NUM_THREADS is set
// to 1 before it loads): its helper threads wait for work by spinning, and
// on a machine whose cores other programs share they made the factorisation
// two to three times slower, not faster; one thread also gives the same
// bits whatever LORVANA_THREADS says.
const CholmodCalls& Cholmod();

// The same from `library`, a name the dynamic loader looks for or a path,
// loaded afresh: for the tests, with a library that is not CHOLMOD.
CholmodCalls LoadCholmod(const char* library);

// The address space the library and OpenBLAS reserve once they work: the
// mapped libraries (`loaded` false), then a BLAS buffer of 128 MB. Little of
// it is ever used; but under `ulimit -v` OpenBLAS waits for ever for a
// buffer it cannot have, so it has to fit there.
double CholmodReservedBytes(bool loaded);

// The matrix as CHOLMOD reads it, without a copy: the upper triangle stands
// for the whole.
cholmod_sparse CholmodView(SparseMatrix& S);

}  // namespace lorvana
