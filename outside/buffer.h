// The checked buffer of fixed-width records and 1-based arrays handed to the outside libraries.
//
// Array1<T> holds `size` elements indexed 1..size; any other index raises IndexOutOfRange, so a
// count returned by the toolkit that exceeds what was sized is a run-time failure, never a read
// past the buffer. Record<W> is one text record of exactly W bytes in the system code page.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "outside/failure.h"

namespace corvane {

[[noreturn]] void FailIndex(long long index, long long size);

template <std::size_t W>
struct Record {
  static constexpr int kWidth = static_cast<int>(W);
  std::array<char, W> bytes;

  // All blanks.
  static Record Blank() { Record r; r.bytes.fill(' '); return r; }
  // The UTF-8 text in the code page, cut to W bytes, padded with blanks.
  static Record FromText(std::string_view utf8);
  char* data() { return bytes.data(); }
  std::string_view view() const { return {bytes.data(), W}; }
};

// Converts UTF-8 to the code page into `out` of `width` bytes, padding with blanks.
void FillRecord(char* out, std::size_t width, std::string_view utf8);

template <std::size_t W>
Record<W> Record<W>::FromText(std::string_view utf8) {
  Record r;
  FillRecord(r.bytes.data(), W, utf8);
  return r;
}

template <class T>
class Array1 {
 public:
  Array1() = default;
  // `size` elements, each `fill`. A negative size holds nothing.
  explicit Array1(long long size, const T& fill = T{}) { Resize(size, fill); }

  void Resize(long long size, const T& fill = T{}) {
    items_.assign(size > 0 ? static_cast<std::size_t>(size) : 0, fill);
  }
  // Grows or shrinks keeping the first elements.
  void Grow(long long size, const T& fill = T{}) {
    items_.resize(size > 0 ? static_cast<std::size_t>(size) : 0, fill);
  }

  T& operator()(long long index) { return items_[Checked(index)]; }
  const T& operator()(long long index) const { return items_[Checked(index)]; }

  // Address of element 1 for an outside call (null when empty).
  T* data() { return items_.empty() ? nullptr : items_.data(); }
  long long size() const { return static_cast<long long>(items_.size()); }

 private:
  std::size_t Checked(long long index) const {
    if (index < 1 || index > size()) FailIndex(index, size());
    return static_cast<std::size_t>(index - 1);
  }
  std::vector<T> items_;
};

template <std::size_t W>
using RecordArray = Array1<Record<W>>;

// A blank-filled record array of `size` records.
template <std::size_t W>
RecordArray<W> BlankRecords(long long size) { return RecordArray<W>(size, Record<W>::Blank()); }

}  // namespace corvane
