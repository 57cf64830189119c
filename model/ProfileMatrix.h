// The global stiffness matrix, kept by profile.
//
// A grillage couples a node only to the nodes it shares a bar with, so the
// matrix is almost all zeros, and elimination without pivoting never makes
// an entry nonzero to the left of the first nonzero entry of its row, nor
// above the first nonzero entry of its column. The matrix keeps just that
// envelope, in the model's own numbering, cut into square blocks of Block ×
// Block entries:
// - block row I holds the blocks (I, J) for J = FirstBlock(I) … I, the
//   diagonal block among them;
// - block column J holds the blocks (I, J) for I = FirstBlock(J) … J − 1.
// The pattern of a stiffness matrix is symmetric, so one FirstBlock serves
// both. Each block is row after row, Block doubles to a row. Equations past
// the last one, up to the end of the last block, are padding that stays 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace lorvana {

class ProfileMatrix {
 public:
  static constexpr int64_t Block = 48;

  ProfileMatrix() = default;
  ProfileMatrix(const ProfileMatrix& other);
  ProfileMatrix& operator=(const ProfileMatrix& other);
  ProfileMatrix(ProfileMatrix&&) = default;
  ProfileMatrix& operator=(ProfileMatrix&&) = default;

  // The bytes Shape takes for `order` equations whose rows start at
  // first[1 … order] (first[r] ≤ r, the first column that may be nonzero).
  static double BytesFor(int64_t order, const std::vector<int64_t>& first);
  // The products of Block × Block blocks its elimination takes, the same
  // envelope given: each pivot block works on its own block row and on
  // each block row below it that reaches back to it, each as wide.
  static double ProductsFor(int64_t order, const std::vector<int64_t>& first);

  // Gives the matrix `order` equations and the envelope of `first`, every
  // entry 0. The memory comes from the system already zero, page by page as
  // it is first used.
  void Shape(int64_t order, const std::vector<int64_t>& first);
  int64_t Order() const { return order_; }
  // Sets every entry to 0, keeping the envelope and the memory.
  void Clear();

  // Entry (r, c), indexed from 1; 0 outside the envelope.
  double operator()(int64_t r, int64_t c) const;
  // The entry to write, which must be inside the envelope: Holds tells.
  double& At(int64_t r, int64_t c);
  bool Holds(int64_t r, int64_t c) const { return Entry(r - 1, c - 1) != nullptr; }

  // The blocks, indexed from 0. BlockAt gives null for a block outside the
  // envelope.
  int64_t Blocks() const { return blocks_; }
  int64_t FirstBlock(int64_t I) const { return firstBlock_[I]; }
  double* BlockAt(int64_t I, int64_t J);
  const double* BlockAt(int64_t I, int64_t J) const;
  // The first column of row r (from 0) that may be nonzero, from 0.
  int64_t FirstColumn(int64_t r) const { return firstColumn_[r]; }

 private:
  const double* Entry(int64_t r, int64_t c) const;

  struct Free {
    std::size_t mapped;  // how the memory was had (TakeZeroed); 0 when value-initialised
    void operator()(double* p) const;
  };
  int64_t order_ = 0;
  int64_t blocks_ = 0;
  std::vector<int64_t> firstColumn_;  // per row, padding included
  std::vector<int64_t> firstBlock_;   // per block row (and block column)
  std::vector<int64_t> lowerStart_;   // offset of block (I, FirstBlock(I))
  std::vector<int64_t> upperStart_;   // offset of block (FirstBlock(J), J)
  int64_t size_ = 0;                  // doubles
  std::unique_ptr<double, Free> raw_;
  double* data_ = nullptr;            // raw_ moved on to a 64-byte boundary
};

}  // namespace lorvana
