/*
 * Values live in a vector of uint32 until one needs more than 32 bits; then every value is copied
 * into a vector of uint64, which is used from then on, and only assign goes back to narrow. Each
 * read, append, search and size call first checks which vector is in use, so callers see a single
 * list of uint64. Nothing here keeps the list sorted: push_back and Append only add at the end,
 * and LowerBound and LastNotAbove rely on the caller adding values in ascending order.
 */
#pragma once
// A sorted list of byte positions or unit counts in four bytes each while they fit, which they do
// for any buffer under 4 GiB: the line index of 100 MB of text then costs half as much memory.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace text {

class PositionList {
 public:
  std::size_t size() const { return wide_ ? wideValues_.size() : narrowValues_.size(); }
  std::uint64_t operator[](std::size_t index) const {
    return wide_ ? wideValues_[index] : narrowValues_[index];
  }

  void push_back(std::uint64_t value) {
    // Widening happens before the store, so the cast below never cuts a value short.
    if (!wide_ && value > std::numeric_limits<std::uint32_t>::max()) Widen();
    if (wide_) {
      wideValues_.push_back(value);
    } else {
      narrowValues_.push_back(static_cast<std::uint32_t>(value));
    }
  }

  void Append(const PositionList& other) {
    // A wide list may hold values that do not fit in 32 bits, so the receiving list widens first;
    // a narrow list appended to a wide one is copied value by value through operator[].
    if (other.wide_ && !wide_) Widen();
    if (wide_) {
      wideValues_.reserve(size() + other.size());
      for (std::size_t i = 0; i < other.size(); ++i) wideValues_.push_back(other[i]);
    } else {
      // Both narrow: one range insert, with no conversion.
      narrowValues_.insert(narrowValues_.end(), other.narrowValues_.begin(),
                           other.narrowValues_.end());
    }
  }

  void reserve(std::size_t count) {
    if (wide_) {
      wideValues_.reserve(count);
    } else {
      narrowValues_.reserve(count);
    }
  }
  void shrink_to_fit() {
    // Shrinking both costs nothing extra, since the vector not in use is always empty.
    narrowValues_.shrink_to_fit();
    wideValues_.shrink_to_fit();
  }
  // Resets to narrow first, so a list that was widened earlier goes back to four bytes a value
  // unless value itself needs eight.
  void assign(std::size_t count, std::uint64_t value) {
    narrowValues_.clear();
    wideValues_.clear();
    wide_ = false;
    if (value > std::numeric_limits<std::uint32_t>::max()) Widen();
    if (wide_) {
      wideValues_.assign(count, value);
    } else {
      narrowValues_.assign(count, static_cast<std::uint32_t>(value));
    }
  }
  void set(std::size_t index, std::uint64_t value) {
    // Widening for one large value keeps every other value unchanged, only stored wider.
    if (!wide_ && value > std::numeric_limits<std::uint32_t>::max()) Widen();
    if (wide_) {
      wideValues_[index] = value;
    } else {
      narrowValues_[index] = static_cast<std::uint32_t>(value);
    }
  }

  // First index in [from, size()) whose value is not below value.
  std::size_t LowerBound(std::uint64_t value, std::size_t from = 0) const {
    if (wide_) {
      return static_cast<std::size_t>(
          std::lower_bound(wideValues_.begin() + static_cast<std::ptrdiff_t>(from),
                           wideValues_.end(), value) -
          wideValues_.begin());
    }
    // A value above 32 bits is above every narrow entry, so the end is the answer; casting it
    // would cut it and search for a smaller value.
    if (value > std::numeric_limits<std::uint32_t>::max()) return narrowValues_.size();
    return static_cast<std::size_t>(
        std::lower_bound(narrowValues_.begin() + static_cast<std::ptrdiff_t>(from),
                         narrowValues_.end(), static_cast<std::uint32_t>(value)) -
        narrowValues_.begin());
  }
  // Last index whose value is not above value; values[0] must be at most value.
  std::size_t LastNotAbove(std::uint64_t value) const {
    if (wide_) {
      return static_cast<std::size_t>(
          std::upper_bound(wideValues_.begin(), wideValues_.end(), value) - wideValues_.begin() -
          1);
    }
    // Likewise a value above 32 bits is at or above every narrow entry, so the last index is the
    // answer.
    if (value > std::numeric_limits<std::uint32_t>::max()) return narrowValues_.size() - 1;
    // upper_bound finds the first entry above value, and the one before it is the last not above:
    // entries 0, 256, 512 and value 300 give upper_bound 2, answer 1.
    return static_cast<std::size_t>(std::upper_bound(narrowValues_.begin(), narrowValues_.end(),
                                                     static_cast<std::uint32_t>(value)) -
                                    narrowValues_.begin() - 1);
  }

  std::size_t MemoryBytes() const {
    return narrowValues_.capacity() * sizeof(std::uint32_t) +
           wideValues_.capacity() * sizeof(std::uint64_t);
  }

 private:
  void Widen() {
    // Each value is copied in order; after this only wideValues_ is read or written.
    wideValues_.assign(narrowValues_.begin(), narrowValues_.end());
    narrowValues_ = {};
    wide_ = true;
  }

  bool wide_ = false;
  std::vector<std::uint32_t> narrowValues_;
  std::vector<std::uint64_t> wideValues_;
};

}  // namespace text
