#include "toolkit/entry_records.h"

#include "toolkit/records.h"

namespace corvane::toolkit {

void BlankTypedEntries(const TypedEntryArrays& arrays, std::size_t count) {
  BlankRecords(arrays.names, arrays.names_width, count);
  BlankRecords(arrays.texts, arrays.texts_width, count);
  BlankRecords(arrays.value_texts, arrays.value_texts_width, count);
  BlankRecords(arrays.units, arrays.units_width, count);
  for (std::size_t i = 0; i < count; ++i) {
    PutAt(arrays.type_codes, i, 0);
    PutAt(arrays.integers, i, 0);
    PutAt(arrays.reals, i, 0.0);
  }
}

void PutTypedEntry(const TypedEntryArrays& arrays, std::size_t index, const TypedEntry& entry) {
  PutRecord(arrays.names, arrays.names_width, index, entry.name);
  PutAt(arrays.type_codes, index, static_cast<tk_int>(entry.type));
  PutAt(arrays.integers, index, entry.integer);
  PutRecord(arrays.texts, arrays.texts_width, index, entry.text);
  PutAt(arrays.reals, index, entry.real);
  PutRecord(arrays.value_texts, arrays.value_texts_width, index, entry.quantity);
  PutRecord(arrays.units, arrays.units_width, index, entry.units);
}

}  // namespace corvane::toolkit
