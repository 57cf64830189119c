#include "analysis/BlockUpdate.h"

#include <algorithm>
#include <cstring>

#include "model/ProfileMatrix.h"

namespace lorvana {

namespace {

constexpr int64_t B = ProfileMatrix::Block;

// The kernels work on short vectors of doubles. Each lane of a vector
// product or difference is one IEEE double operation, rounded on its own,
// and the build never fuses a multiply with the subtraction that follows,
// so a lane gives the bits the scalar c = c − a·u gives.
typedef double Vector8 __attribute__((vector_size(64)));
typedef double Vector4 __attribute__((vector_size(32)));
typedef double Vector2 __attribute__((vector_size(16)));

// A tile of Rows × Vectors·width entries of C held in registers: loaded
// once, the products for k = kLow … kHigh − 1 subtracted from it in turn,
// stored once. The rows of C and U are `stride` apart, those of A Block
// apart.
template <typename V, int Rows, int Vectors>
struct Tile {
  static constexpr int Width = sizeof(V) / sizeof(double);
  V c[Rows][Vectors];

  __attribute__((always_inline)) void Load(const double* C, int64_t stride) {
    for (int r = 0; r < Rows; ++r) {
      for (int v = 0; v < Vectors; ++v) std::memcpy(&c[r][v], C + r * stride + v * Width, sizeof(V));
    }
  }
  __attribute__((always_inline)) void Subtract(const double* A, const double* U, int64_t kLow, int64_t kHigh,
                                               int64_t stride) {
    for (int64_t k = kLow; k < kHigh; ++k) {
      V u[Vectors];
      for (int v = 0; v < Vectors; ++v) std::memcpy(&u[v], U + k * stride + v * Width, sizeof(V));
      for (int r = 0; r < Rows; ++r) {
        const double a = A[r * B + k];
        for (int v = 0; v < Vectors; ++v) c[r][v] = c[r][v] - a * u[v];
      }
    }
  }
  __attribute__((always_inline)) void Store(double* C, int64_t stride) const {
    for (int r = 0; r < Rows; ++r) {
      for (int v = 0; v < Vectors; ++v) std::memcpy(C + r * stride + v * Width, &c[r][v], sizeof(V));
    }
  }
};

template <typename V, int Rows, int Vectors>
inline __attribute__((always_inline)) void SubtractTile(double* C, const double* A, const double* U, int64_t kLow,
                                                        int64_t kHigh, int64_t stride = B) {
  Tile<V, Rows, Vectors> tile;
  tile.Load(C, stride);
  tile.Subtract(A, U, kLow, kHigh, stride);
  tile.Store(C, stride);
}

// The block in tiles. A tile starts its k loop at the first step in which
// one of its rows of A and one of its columns of U can both be nonzero:
// before it every product has a zero factor, and c − (±0) is c, since no
// entry of the matrix is ever −0.
template <typename V, int Rows, int Vectors>
inline __attribute__((always_inline)) void SubtractInTiles(double* C, const double* A, const double* U,
                                                           int64_t steps, const int64_t* rowFirst,
                                                           const int64_t* columnFirst) {
  constexpr int64_t Columns = Vectors * static_cast<int64_t>(sizeof(V) / sizeof(double));
  static_assert(B % Rows == 0 && B % Columns == 0);
  int64_t columnStart[B / Columns];
  for (int64_t c0 = 0; c0 < B; c0 += Columns) {
    columnStart[c0 / Columns] = *std::min_element(columnFirst + c0, columnFirst + c0 + Columns);
  }
  for (int64_t r0 = 0; r0 < B; r0 += Rows) {
    const int64_t rowStart = *std::min_element(rowFirst + r0, rowFirst + r0 + Rows);
    for (int64_t c0 = 0; c0 < B; c0 += Columns) {
      const int64_t kLow = std::max<int64_t>({0, rowStart, columnStart[c0 / Columns]});
      if (kLow < steps) SubtractTile<V, Rows, Vectors>(C + r0 * B + c0, A + r0 * B, U + c0, kLow, steps);
    }
  }
}

// The loads of the cases in tiles: every row, all the steps. The columns
// go Columns at a time, the last Columns / 2 as a narrower tile when the
// width leaves them over.
template <typename V, int Rows, int Vectors>
inline __attribute__((always_inline)) void SubtractLoadsInTiles(double* C, const double* A, const double* U,
                                                                int64_t steps, int64_t width, int64_t stride) {
  constexpr int64_t Columns = Vectors * static_cast<int64_t>(sizeof(V) / sizeof(double));
  static_assert(B % Rows == 0 && Vectors % 2 == 0 && Columns / 2 <= 8);
  for (int64_t r0 = 0; r0 < B; r0 += Rows) {
    // The next rows of A, from memory while these are worked: the loads
    // take few products from each block, so that A would keep them waiting.
    for (int64_t r = r0 + Rows; r < std::min(r0 + 2 * Rows, B); ++r) {
      for (int64_t k = 0; k < steps; k += 8) __builtin_prefetch(A + r * B + k);
    }
    int64_t c0 = 0;
    for (; c0 + Columns <= width; c0 += Columns) {
      SubtractTile<V, Rows, Vectors>(C + r0 * stride + c0, A + r0 * B, U + c0, 0, steps, stride);
    }
    if (c0 < width) SubtractTile<V, Rows, Vectors / 2>(C + r0 * stride + c0, A + r0 * B, U + c0, 0, steps, stride);
  }
}

// A tile through a whole block row: the products of every step of every
// block, in turn, while the tile stays in registers. The next block's rows
// of the tile are fetched from memory while this block is worked.
template <typename V, int Rows, int Vectors>
inline __attribute__((always_inline)) void SubtractRowTile(double* C, const double* A, const double* U,
                                                           int64_t blocks, int64_t stride) {
  Tile<V, Rows, Vectors> tile;
  tile.Load(C, stride);
  for (int64_t K = 0; K < blocks; ++K) {
    const double* a = A + K * B * B;
    if (K + 1 < blocks) {
      for (int r = 0; r < Rows; ++r) {
        for (int64_t k = 0; k < B; k += 8) __builtin_prefetch(a + B * B + r * B + k);
      }
    }
    tile.Subtract(a, U + K * B * stride, 0, B, stride);
  }
  tile.Store(C, stride);
}

// A block row's loads in tiles of Rows rows and up to MaxVectors vectors of
// columns, the last columns in as many vectors as they fill.
template <typename V, int Rows, int MaxVectors>
inline __attribute__((always_inline)) void SubtractLoadsRowInTiles(double* C, const double* A, const double* U,
                                                                   int64_t blocks, int64_t width) {
  constexpr int64_t Width = sizeof(V) / sizeof(double);
  static_assert(B % Rows == 0 && 8 % Width == 0);
  for (int64_t r0 = 0; r0 < B; r0 += Rows) {
    double* c = C + r0 * width;
    const double* a = A + r0 * B;
    int64_t c0 = 0;
    for (; c0 + MaxVectors * Width <= width; c0 += MaxVectors * Width) {
      SubtractRowTile<V, Rows, MaxVectors>(c + c0, a, U + c0, blocks, width);
    }
    for (; c0 + Width <= width; c0 += Width) SubtractRowTile<V, Rows, 1>(c + c0, a, U + c0, blocks, width);
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// 6 rows × 32 columns: 24 of the 32 vector registers hold the tile, so that
// each row of loads read serves 6 rows and each multiplier 4 vectors.
__attribute__((target("avx512f"))) void SubtractLoadsRowAvx512(double* C, const double* A, const double* U,
                                                               int64_t blocks, int64_t width) {
  switch (width) {
    case 8: return SubtractLoadsRowInTiles<Vector8, 6, 1>(C, A, U, blocks, width);
    case 16: return SubtractLoadsRowInTiles<Vector8, 6, 2>(C, A, U, blocks, width);
    case 24: return SubtractLoadsRowInTiles<Vector8, 6, 3>(C, A, U, blocks, width);
    default: return SubtractLoadsRowInTiles<Vector8, 6, 4>(C, A, U, blocks, width);
  }
}

// 4 rows × 8 columns: 8 of the 16 vector registers hold the tile.
__attribute__((target("avx2"))) void SubtractLoadsRowAvx2(double* C, const double* A, const double* U,
                                                          int64_t blocks, int64_t width) {
  SubtractLoadsRowInTiles<Vector4, 4, 2>(C, A, U, blocks, width);
}

// 8 rows × 16 columns: 16 of the 32 vector registers hold the tile.
__attribute__((target("avx512f"))) void SubtractAvx512(double* C, const double* A, const double* U, int64_t steps,
                                                       const int64_t* rowFirst, const int64_t* columnFirst) {
  SubtractInTiles<Vector8, 8, 2>(C, A, U, steps, rowFirst, columnFirst);
}

__attribute__((target("avx512f"))) void SubtractLoadsAvx512(double* C, const double* A, const double* U,
                                                            int64_t steps, int64_t width, int64_t stride) {
  SubtractLoadsInTiles<Vector8, 8, 2>(C, A, U, steps, width, stride);
}

// 4 rows × 8 columns: 8 of the 16 vector registers hold the tile.
__attribute__((target("avx2"))) void SubtractAvx2(double* C, const double* A, const double* U, int64_t steps,
                                                  const int64_t* rowFirst, const int64_t* columnFirst) {
  SubtractInTiles<Vector4, 4, 2>(C, A, U, steps, rowFirst, columnFirst);
}

__attribute__((target("avx2"))) void SubtractLoadsAvx2(double* C, const double* A, const double* U, int64_t steps,
                                                       int64_t width, int64_t stride) {
  SubtractLoadsInTiles<Vector4, 4, 2>(C, A, U, steps, width, stride);
}
#endif

void SubtractPortable(double* C, const double* A, const double* U, int64_t steps, const int64_t* rowFirst,
                      const int64_t* columnFirst) {
  SubtractInTiles<Vector2, 4, 4>(C, A, U, steps, rowFirst, columnFirst);
}

void SubtractLoadsPortable(double* C, const double* A, const double* U, int64_t steps, int64_t width,
                           int64_t stride) {
  SubtractLoadsInTiles<Vector2, 4, 4>(C, A, U, steps, width, stride);
}

void SubtractLoadsRowPortable(double* C, const double* A, const double* U, int64_t blocks, int64_t width) {
  SubtractLoadsRowInTiles<Vector2, 4, 4>(C, A, U, blocks, width);
}

BlockProductKernel Pick() {
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return {"AVX-512", SubtractAvx512, SubtractLoadsAvx512, SubtractLoadsRowAvx512};
  if (__builtin_cpu_supports("avx2")) return {"AVX2", SubtractAvx2, SubtractLoadsAvx2, SubtractLoadsRowAvx2};
#endif
  return {"portable", SubtractPortable, SubtractLoadsPortable, SubtractLoadsRowPortable};
}

}  // namespace

const BlockProductKernel& ChosenBlockProductKernel() {
  static const BlockProductKernel chosen = Pick();
  return chosen;
}

std::vector<BlockProductKernel> BlockProductKernels() {
  std::vector<BlockProductKernel> kernels;
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) kernels.push_back({"AVX-512", SubtractAvx512, SubtractLoadsAvx512, SubtractLoadsRowAvx512});
  if (__builtin_cpu_supports("avx2")) kernels.push_back({"AVX2", SubtractAvx2, SubtractLoadsAvx2, SubtractLoadsRowAvx2});
#endif
  kernels.push_back({"portable", SubtractPortable, SubtractLoadsPortable, SubtractLoadsRowPortable});
  return kernels;
}

}  // namespace lorvana
