/*
 * Keeps a matrix with a symmetric pattern in square blocks of Block × Block doubles. Each block
 * row holds the blocks from its first block column to the diagonal, then the mirror blocks of the
 * upper triangle in that block column. Shape turns per-row first columns into this layout and one
 * aligned buffer. BlockAt and Entry map coordinates onto it, and BytesFor and ProductsFor size a
 * layout without shaping it.
 */
#include "model/ProfileMatrix.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <new>
#include <stdexcept>

#include "model/ZeroedMemory.h"

namespace lorvana {

namespace {

constexpr int64_t B = ProfileMatrix::Block;

// Per block row, the first block column of the envelope: the block of the
// lowest first column among its rows.
std::vector<int64_t> FirstBlocks(int64_t order, const std::vector<int64_t>& first) {
  const int64_t blocks = (order + B - 1) / B;
  std::vector<int64_t> firstBlock(static_cast<std::size_t>(blocks));
  for (int64_t I = 0; I < blocks; ++I) {
    int64_t lowest = I * B;
    // first is indexed from 1 and holds 1-based columns; starting at I·B keeps the diagonal block
    // in every block row.
    for (int64_t r = I * B; r < std::min(order, (I + 1) * B); ++r) lowest = std::min(lowest, first[r + 1] - 1);
    firstBlock[I] = std::max<int64_t>(0, lowest) / B;
  }
  return firstBlock;
}

int64_t DoublesFor(const std::vector<int64_t>& firstBlock) {
  int64_t blocks = 0;
  for (std::size_t I = 0; I < firstBlock.size(); ++I) blocks += 2 * (static_cast<int64_t>(I) - firstBlock[I]) + 1;
  return blocks * B * B;
}

}  // namespace

void ProfileMatrix::Free::operator()(double* p) const { ReleaseZeroed(p, mapped); }

double ProfileMatrix::ProductsFor(int64_t order, const std::vector<int64_t>& first) {
  const std::vector<int64_t> firstBlock = FirstBlocks(order, first);
  // below[K], the block rows past K whose envelope reaches back to block K,
  // as a running count: block row I enters at its first block and leaves
  // at its own.
  std::vector<int64_t> change(firstBlock.size() + 1);
  for (std::size_t I = 0; I < firstBlock.size(); ++I) {
    ++change[static_cast<std::size_t>(firstBlock[I])];
    --change[I];
  }
  double products = 0;
  int64_t below = 0;
  for (std::size_t K = 0; K < firstBlock.size(); ++K) {
    below += change[K];
    products += static_cast<double>(1 + below) * static_cast<double>(1 + below);
  }
  return products;
}

double ProfileMatrix::BytesFor(int64_t order, const std::vector<int64_t>& first) {
  return static_cast<double>(DoublesFor(FirstBlocks(order, first))) * sizeof(double);
}

void ProfileMatrix::Shape(int64_t order, const std::vector<int64_t>& first) {
  raw_.reset();
  data_ = nullptr;
  order_ = std::max<int64_t>(order, 0);
  blocks_ = (order_ + B - 1) / B;
  firstBlock_ = FirstBlocks(order_, first);
  firstColumn_.assign(static_cast<std::size_t>(blocks_ * B), 0);
  // Rows padding the last block take their own index as first column, reaching only the diagonal.
  for (int64_t r = 0; r < blocks_ * B; ++r) firstColumn_[r] = r < order_ ? std::max<int64_t>(0, first[r + 1] - 1) : r;
  lowerStart_.assign(static_cast<std::size_t>(blocks_), 0);
  upperStart_.assign(static_cast<std::size_t>(blocks_), 0);
  int64_t offset = 0;
  for (int64_t I = 0; I < blocks_; ++I) {
    lowerStart_[I] = offset;
    // Each block row's lower run is followed straight by its upper run.
    offset += (I - firstBlock_[I] + 1) * B * B;
    upperStart_[I] = offset;
    offset += (I - firstBlock_[I]) * B * B;
  }
  size_ = offset;
  if (size_ > 0) {
    // 64 bytes more leave room to start the blocks on a cache line.
    std::size_t mapped = 0;
    double* raw = TakeZeroed(static_cast<std::size_t>(size_) + 8, mapped);
    if (!raw) throw std::bad_alloc();
    raw_ = std::unique_ptr<double, Free>(raw, Free{mapped});
    const auto address = reinterpret_cast<std::uintptr_t>(raw);
    // Rounds up to a multiple of 64, skipping at most 56 bytes; raw_ keeps the address as taken,
    // for the release.
    data_ = reinterpret_cast<double*>((address + 63) & ~std::uintptr_t{63});
  }
}

void ProfileMatrix::Clear() {
  if (size_ > 0) std::memset(data_, 0, static_cast<std::size_t>(size_) * sizeof(double));
}

ProfileMatrix::ProfileMatrix(const ProfileMatrix& other) { *this = other; }

ProfileMatrix& ProfileMatrix::operator=(const ProfileMatrix& other) {
  if (this == &other) return *this;
  // Rebuilds the 1-based first columns Shape takes; first[0] stays unused.
  std::vector<int64_t> first(static_cast<std::size_t>(other.order_) + 1);
  for (int64_t r = 0; r < other.order_; ++r) first[r + 1] = other.firstColumn_[r] + 1;
  Shape(other.order_, first);
  if (size_ > 0) std::memcpy(data_, other.data_, static_cast<std::size_t>(size_) * sizeof(double));
  return *this;
}

const double* ProfileMatrix::BlockAt(int64_t I, int64_t J) const {
  if (I < 0 || J < 0 || I >= blocks_ || J >= blocks_) return nullptr;
  if (I >= J) return J >= firstBlock_[I] ? data_ + lowerStart_[I] + (J - firstBlock_[I]) * B * B : nullptr;
  return I >= firstBlock_[J] ? data_ + upperStart_[J] + (I - firstBlock_[J]) * B * B : nullptr;
}

double* ProfileMatrix::BlockAt(int64_t I, int64_t J) {
  return const_cast<double*>(static_cast<const ProfileMatrix*>(this)->BlockAt(I, J));
}

const double* ProfileMatrix::Entry(int64_t r, int64_t c) const {
  if (r < 0 || c < 0 || r >= order_ || c >= order_) return nullptr;
  const double* block = BlockAt(r / B, c / B);
  // Blocks are row-major. An entry left of its row's first column but inside a stored block is
  // still reached.
  return block ? block + (r % B) * B + c % B : nullptr;
}

double ProfileMatrix::operator()(int64_t r, int64_t c) const {
  const double* entry = Entry(r - 1, c - 1);
  // Outside the stored blocks this reads 0, where At throws.
  return entry ? *entry : 0.0;
}

double& ProfileMatrix::At(int64_t r, int64_t c) {
  const double* entry = Entry(r - 1, c - 1);
  if (!entry) throw std::out_of_range("ProfileMatrix: entry outside the envelope");
  return *const_cast<double*>(entry);
}

}  // namespace lorvana
