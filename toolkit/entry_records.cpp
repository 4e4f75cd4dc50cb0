#include "toolkit/entry_records.h"

#include "toolkit/records.h"
#include "toolkit/session.h"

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

std::size_t PutRealEntries(const RealEntryArrays& arrays, tk_int* count, const std::vector<RealEntry>& entries) {
  const std::size_t capacity = Capacity(count);
  BlankRecords(arrays.names, arrays.names_width, capacity);
  BlankRecords(arrays.value_texts, arrays.value_texts_width, capacity);
  BlankRecords(arrays.units, arrays.units_width, capacity);
  const double missing = TheSession().missing;
  for (std::size_t i = 0; i < capacity; ++i) PutAt(arrays.values, i, missing);
  const std::size_t written = Fitting(count, entries.size());
  for (std::size_t i = 0; i < written; ++i) {
    PutRecord(arrays.names, arrays.names_width, i, entries[i].name);
    PutAt(arrays.values, i, entries[i].value);
    PutRecord(arrays.value_texts, arrays.value_texts_width, i, entries[i].quantity);
    PutRecord(arrays.units, arrays.units_width, i, entries[i].units);
  }
  Put(count, CountOf(entries.size()));
  return written;
}

}  // namespace corvane::toolkit
