// Reading the caller's fixed-width texts and writing the toolkit's fixed-width records.
//
// Every routine of toolkit/sumaccess.h goes through these: a text arrives as the address of its
// first byte and its width; a record array as the address of record 1, the record width and the
// number of records the caller sized. Nothing here writes through a null address, a width of 0 or
// less, or past the number of records given. Texts are bytes in the system code page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "toolkit/sumaccess.h"

namespace corvane::toolkit {

// The text of a caller's field without its leading blanks and without the padding at its end:
// blanks, or zero bytes running to the end of the field (with any blanks just before them). A
// zero byte anywhere else is part of the text (which then names no item of the run and no file):
// a field is counted by its width, not ended by a zero. Empty for a null address or a width of 0
// or less.
std::string_view FieldText(const char* field, tk_width width);

// Writes `text` into the field of `width` bytes: cut to the width, padded with blanks.
void PutText(char* field, tk_width width, std::string_view text);

// Writes `text` as record `index` (0-based) of an array of records of `width` bytes.
void PutRecord(char* records, tk_width width, std::size_t index, std::string_view text);

// Fills `count` records of `width` bytes with blanks.
void BlankRecords(char* records, tk_width width, std::size_t count);

// The number of elements a caller sized, read from an in-out count: 0 for a null address or a
// count below 1.
std::size_t Capacity(const tk_int* count);

// The number of elements to write: the smaller of what the caller sized and what there is.
inline std::size_t Fitting(const tk_int* count, std::size_t available) {
  std::size_t capacity = Capacity(count);
  return capacity < available ? capacity : available;
}

// Stores `value` through `target` when the address is not null.
inline void Put(tk_int* target, tk_int value) {
  if (target) *target = value;
}
inline void Put(double* target, double value) {
  if (target) *target = value;
}
// Element `index` (0-based) of a caller's array, when the address is not null.
inline void PutAt(tk_int* array, std::size_t index, tk_int value) {
  if (array) array[index] = value;
}
inline void PutAt(double* array, std::size_t index, double value) {
  if (array) array[index] = value;
}

// A count of the summary file as a 32-bit count (the file never holds more than 32767 of a list).
inline tk_int CountOf(std::size_t size) { return static_cast<tk_int>(size); }

}  // namespace corvane::toolkit
