// Bounds-checked arrays with inclusive lower and upper bounds; a bad index raises 9.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "VbError.h"

template <class T>
class VbArray {
 public:
  VbArray() = default;
  VbArray(int64_t lo, int64_t hi) { ReDim(lo, hi); }

  // Sizes to lo..hi with every element default-valued. hi < lo leaves an empty but sized array.
  void ReDim(int64_t lo, int64_t hi) {
    if (hi < lo - 1) vb::Raise(vb::kErrSubscript);
    data_.assign(static_cast<size_t>(hi - lo + 1), T{});
    lo_ = lo;
    sized_ = true;
  }
  // Keeps the contents and moves the upper bound.
  void ReDimPreserve(int64_t hi) {
    if (!sized_) vb::Raise(vb::kErrSubscript);
    if (hi < lo_ - 1) vb::Raise(vb::kErrSubscript);
    data_.resize(static_cast<size_t>(hi - lo_ + 1));
  }
  void Erase() {
    data_.clear();
    sized_ = false;
    lo_ = 0;
  }

  bool IsSized() const { return sized_; }
  int64_t LBound() const {
    if (!sized_) vb::Raise(vb::kErrSubscript);
    return lo_;
  }
  int64_t UBound() const {
    if (!sized_) vb::Raise(vb::kErrSubscript);
    return lo_ + static_cast<int64_t>(data_.size()) - 1;
  }
  // Element count; 0 for an array never sized.
  int64_t Count() const { return static_cast<int64_t>(data_.size()); }
  bool InBounds(int64_t i) const {
    return sized_ && i >= lo_ && i < lo_ + static_cast<int64_t>(data_.size());
  }

  T& operator()(int64_t i) {
    if (!InBounds(i)) vb::Raise(vb::kErrSubscript);
    return data_[static_cast<size_t>(i - lo_)];
  }
  const T& operator()(int64_t i) const {
    if (!InBounds(i)) vb::Raise(vb::kErrSubscript);
    return data_[static_cast<size_t>(i - lo_)];
  }

  // Raw access for whole-array work (sorting, bulk reads).
  std::vector<T>& storage() { return data_; }
  const std::vector<T>& storage() const { return data_; }

 private:
  std::vector<T> data_;
  int64_t lo_ = 0;
  bool sized_ = false;
};

// Two-dimensional twin, first index varying fastest as in the original arrays (MapCells(X, Y),
// 1..100 x 1..100): a row of the map is contiguous, so row-by-row passes read memory in order.
template <class T>
class VbArray2 {
 public:
  VbArray2() = default;
  VbArray2(int64_t lo1, int64_t hi1, int64_t lo2, int64_t hi2) { ReDim(lo1, hi1, lo2, hi2); }

  void ReDim(int64_t lo1, int64_t hi1, int64_t lo2, int64_t hi2) {
    if (hi1 < lo1 - 1 || hi2 < lo2 - 1) vb::Raise(vb::kErrSubscript);
    lo1_ = lo1;
    hi1_ = hi1;
    lo2_ = lo2;
    hi2_ = hi2;
    data_.assign(static_cast<size_t>((hi1 - lo1 + 1) * (hi2 - lo2 + 1)), T{});
    sized_ = true;
  }
  void Erase() {
    data_.clear();
    sized_ = false;
  }
  bool IsSized() const { return sized_; }
  int64_t LBound(int dim) const {
    if (!sized_ || dim < 1 || dim > 2) vb::Raise(vb::kErrSubscript);
    return dim == 1 ? lo1_ : lo2_;
  }
  int64_t UBound(int dim) const {
    if (!sized_ || dim < 1 || dim > 2) vb::Raise(vb::kErrSubscript);
    return dim == 1 ? hi1_ : hi2_;
  }
  bool InBounds(int64_t i, int64_t j) const {
    return sized_ && i >= lo1_ && i <= hi1_ && j >= lo2_ && j <= hi2_;
  }
  T& operator()(int64_t i, int64_t j) {
    if (!InBounds(i, j)) vb::Raise(vb::kErrSubscript);
    return data_[Index(i, j)];
  }
  const T& operator()(int64_t i, int64_t j) const {
    if (!InBounds(i, j)) vb::Raise(vb::kErrSubscript);
    return data_[Index(i, j)];
  }
  std::vector<T>& storage() { return data_; }

 private:
  size_t Index(int64_t i, int64_t j) const {
    return static_cast<size_t>((j - lo2_) * (hi1_ - lo1_ + 1) + (i - lo1_));
  }
  std::vector<T> data_;
  int64_t lo1_ = 0, hi1_ = -1, lo2_ = 0, hi2_ = -1;
  bool sized_ = false;
};
