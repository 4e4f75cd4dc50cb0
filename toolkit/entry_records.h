// Writing the toolkit's two common entry lists into the caller's arrays: typed entries (name, type
// code, integer, text and real slots, the text of 12 that comes with the value, units) and named
// reals (name, value, the text of 12, units).
//
// Every address may be null and every width 0 or less: that array is then not written (records.h).
// Records are written at their index (0-based) and never past the count the caller gave.
#pragma once

#include <cstddef>
#include <vector>

#include "toolkit/summary.h"
#include "toolkit/sumaccess.h"

namespace corvane::toolkit {

// The caller's arrays of a typed-entry list. A routine without a text slot leaves `texts` null.
struct TypedEntryArrays {
  char* names;
  tk_width names_width;
  tk_int* type_codes;
  tk_int* integers;
  char* texts;
  tk_width texts_width;
  double* reals;
  char* value_texts;
  tk_width value_texts_width;
  char* units;
  tk_width units_width;
};

// Blanks `count` rows: blank records, type code 0, integer 0, real 0.
void BlankTypedEntries(const TypedEntryArrays& arrays, std::size_t count);
// Writes `entry` as row `index`; its `quantity` is the text of 12 that comes with the value.
void PutTypedEntry(const TypedEntryArrays& arrays, std::size_t index, const TypedEntry& entry);

// The caller's arrays of a list of named reals.
struct RealEntryArrays {
  char* names;
  tk_width names_width;
  double* values;
  char* value_texts;
  tk_width value_texts_width;
  char* units;
  tk_width units_width;
};

// Blanks `count` rows (blank records, the missing value of the last TKINI2), writes the first
// entries that fit `count` (in-out: the number of entries there are is put back) and answers how
// many were written.
std::size_t PutRealEntries(const RealEntryArrays& arrays, tk_int* count, const std::vector<RealEntry>& entries);

}  // namespace corvane::toolkit
