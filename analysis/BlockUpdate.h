// The inner step of the blocked elimination, where nearly all of a large
// model's solution time goes.
#pragma once

#include <cstdint>
#include <vector>

namespace lorvana {

// C = C − A·U for three blocks of the stiffness matrix (Block × Block, row
// after row): for every entry, c = c − a[k]·u[k] for k = 0 … steps − 1 in
// turn, the product rounded to double and then the difference, exactly as
// one row operation of the elimination after another leaves it.
// rowFirst[r] and columnFirst[c] are the first k at which row r of A and
// column c of U can be nonzero (they may be negative or past the block);
// the products before them are left out, which changes no bit.
using SubtractBlockProduct = void (*)(double* C, const double* A, const double* U, int64_t steps,
                                      const int64_t* rowFirst, const int64_t* columnFirst);

// C = C − A·U for the loads of several cases at once: C holds Block rows
// and U `steps` rows of `width` entries, one for each case (width a multiple
// of 8), each row `stride` doubles after the one before; A is a block of the
// matrix (Block × Block). Every product is taken, zeros included, in
// increasing k, since a load may be −0.
using SubtractLoadsProduct = void (*)(double* C, const double* A, const double* U, int64_t steps, int64_t width,
                                      int64_t stride);

// C = C − Σ A_K·U_K for the loads of several cases and a whole block row of
// multipliers: `blocks` blocks A_K (Block × Block) one after another, as
// the matrix keeps a block row, with their loads U_K (Block rows of `width`,
// a multiple of 8), one block of rows after another; C holds Block rows of
// `width`. Every product is taken, zeros included, in increasing k through
// one block and then the next, each entry of C held in a register through
// all of them.
using SubtractLoadsRowProduct = void (*)(double* C, const double* A, const double* U, int64_t blocks,
                                         int64_t width);

struct BlockProductKernel {
  const char* name;  // the instruction set: "AVX-512", "AVX2" or "portable"
  SubtractBlockProduct run;
  SubtractLoadsProduct loads;
  SubtractLoadsRowProduct loadsRow;
};

// The fastest kernel this processor runs.
const BlockProductKernel& ChosenBlockProductKernel();

// Every kernel this processor runs, the portable one last; they give the
// same bits.
std::vector<BlockProductKernel> BlockProductKernels();

// Marks a function whose loops the compiler vectorises: it is built once for
// each vector width the processor may have, and the widest one it runs is
// picked when the program starts. A lane of a vector operation rounds as the
// scalar operation does, so every version gives the same bits.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define LORVANA_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define LORVANA_VECTOR_CLONES
#endif

}  // namespace lorvana
