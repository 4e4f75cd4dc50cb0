// Writing the toolkit's common entry lists into the caller's arrays: typed entries (name, type
// code, integer, text and real slots, the text of 12 that comes with the value, units).
//
// Every address may be null and every width 0 or less: that array is then not written (records.h).
// Records are written at their index (0-based) and never past the count the caller gave.
#pragma once

#include <cstddef>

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

}  // namespace corvane::toolkit
