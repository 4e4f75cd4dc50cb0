// The checked buffers handed to the outside libraries, and the one way to size them from a count
// that a library answered.
//
// Array1<T> holds `size` elements indexed 1..size; any other index raises IndexOutOfRange, so a
// count returned by the toolkit that exceeds what was sized is a run-time failure, never a read
// past the buffer. Record<W> is one text record of exactly W bytes in the system code page.
//
// Counts from outside. Every count an outside library answers passes through ListSize before it
// sizes an array or bounds a loop: loops over such counts count with 16-bit signed counters, so a
// count above 32767 is a CounterOverflow, raised before any array of its list is allocated, and a
// count that comes back larger than what was sized is an IndexOutOfRange, raised before any row
// is read or the count is handed to another routine.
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

// True when `utf8` fits a record of `width` bytes whole: every character has a byte in the code
// page and there are at most `width` of them, so the record holds exactly this text.
bool FitsRecord(std::string_view utf8, std::size_t width);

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

// The address of element 1, where an outside routine reads or writes the array. Raises
// IndexOutOfRange for an empty array, so that an unsized array is never handed out.
template <class T>
T* FirstElement(Array1<T>& array) {
  return &array(1);
}
// The first byte of record 1 of a record array, whose records lie back to back.
template <std::size_t W>
char* FirstByte(RecordArray<W>& records) {
  static_assert(sizeof(Record<W>) == W, "records lie back to back");
  return records(1).data();
}

// ---- Counts from outside ----

// The largest count a 16-bit signed loop counter reaches.
inline constexpr int kMaxCount16 = 32767;

// `count` when a 16-bit signed counter reaches it (negative counts included); raises
// CounterOverflow, "Overflow: <what> count <count> exceeds 32767", otherwise.
int CheckCount16(long long count, std::string_view what);

// The size of one list that an outside routine fills: the count it was announced with, checked,
// and the number of elements every array of the list gets, so that all arrays of one list are
// sized alike and none is sized from an unchecked count.
class ListSize {
 public:
  // A list announced with `announced` entries (0 or below: none), `spare` entries more in every
  // array. Raises CounterOverflow above 32767, naming the list `what` ("TKSTRM value"); nothing is
  // sized then. REQUIRES: `what` outlives the ListSize (a literal).
  ListSize(long long announced, std::string_view what, int spare = 0);

  // The announced count, 0 to 32767.
  int announced() const { return announced_; }
  // The elements of each array: the announced count plus the spare entries, and at least 1, so
  // that an address can always be handed out; `per_entry` elements for each entry where a list
  // lays several records per entry side by side.
  long long entries(int per_entry = 1) const { return entries_ * per_entry; }

  // The number of rows a loop walks when a routine left `count`: 0 for a count of 0 or below;
  // raises IndexOutOfRange when `count` exceeds entries() (before any row is read) and
  // CounterOverflow above 32767. Use it also before handing a returned count to another routine.
  int Rows(long long count) const;
  // The rows a routine filled when it was handed announced() entries and left `count`: Rows(count)
  // (with its failures), but no more than announced(). A routine writes no further than the count
  // it was handed; when it answers more (the true size of a list it had no room for), the rows
  // beyond hold only what the arrays were sized with, never values of the list.
  int Filled(long long count) const;

  std::string_view what() const { return what_; }

 private:
  std::string_view what_;
  int announced_;
  long long entries_;
};

}  // namespace corvane
