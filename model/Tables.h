// The store's tables: a table of doubles in rows and columns, and a list,
// both indexed from 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace lorvana {

// A table of rows × cols doubles, indexed from 1, stored row after row.
// m(r, c) is one entry; m[e] is entry e of the same numbers seen as one flat
// vector, so for a table of nodes × 3, m(n, k) is m[3(n−1)+k] (the equation
// view of loads and restraints).
class Matrix {
 public:
  Matrix() = default;
  Matrix(const Matrix& other);
  Matrix& operator=(const Matrix& other);
  Matrix(Matrix&&) = default;
  Matrix& operator=(Matrix&&) = default;

  // Gives the table a new shape with every entry 0. The memory is fresh and
  // the system hands it out already zero, page by page as it is first used,
  // so the parts of a large stiffness matrix that a banded model never
  // touches cost nothing.
  void Resize(int64_t rows, int64_t cols);
  int64_t Rows() const { return rows_; }
  int64_t Cols() const { return cols_; }

  double& operator()(int64_t r, int64_t c) { return data_[(r - 1) * cols_ + (c - 1)]; }
  double operator()(int64_t r, int64_t c) const { return data_[(r - 1) * cols_ + (c - 1)]; }
  double& operator[](int64_t e) { return data_[e - 1]; }
  double operator[](int64_t e) const { return data_[e - 1]; }
  // Row r as a plain array indexed from 1 (Row(r)[c] is entry (r, c)).
  double* Row(int64_t r) { return data_.get() + (r - 1) * cols_ - 1; }
  const double* Row(int64_t r) const { return data_.get() + (r - 1) * cols_ - 1; }

 private:
  struct Free {
    std::size_t mapped;  // how the memory was had (TakeZeroed); 0 when value-initialised
    void operator()(double* p) const;
  };
  int64_t rows_ = 0;
  int64_t cols_ = 0;
  std::unique_ptr<double[], Free> data_;
};

// A one-dimensional table indexed from 1.
template <typename T>
class Table {
 public:
  // Gives the table `count` entries, each as a new one.
  void Resize(int64_t count) { items_.assign(static_cast<std::size_t>(count > 0 ? count : 0), T{}); }
  int64_t Size() const { return static_cast<int64_t>(items_.size()); }
  // Adds an entry after the last one: it becomes entry Size().
  void Append(T item) { items_.push_back(std::move(item)); }
  T& operator[](int64_t i) { return items_[i - 1]; }
  const T& operator[](int64_t i) const { return items_[i - 1]; }

 private:
  std::vector<T> items_;
};

}  // namespace lorvana
