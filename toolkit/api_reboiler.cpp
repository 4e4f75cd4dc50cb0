// TKTRNR and TKTRRS: the thermosyphon reboiler of a column block, its results and its table of
// properties at locations.
#include <algorithm>

#include "toolkit/entry_records.h"
#include "toolkit/lookup.h"
#include "toolkit/records.h"
#include "toolkit/session.h"
#include "toolkit/status.h"
#include "toolkit/sumaccess.h"

using namespace corvane::toolkit;

namespace {

// The thermosyphon reboiler of the block the caller names, or null: after a failing status as
// NamedBlock's, or TK_UNKNOWN_ITEM for a block without one.
const Thermosyphon* NamedThermosyphon(const char* routine, const char* block, tk_width block_width, tk_int* status) {
  const Block* found = NamedBlock(routine, block, block_width, status);
  if (!found) return nullptr;
  if (!found->column || !found->column->thermosyphon) {
    Refuse(status, TK_UNKNOWN_ITEM, routine, "the block " + LogName(found->id) + " has no thermosyphon reboiler");
    return nullptr;
  }
  return &*found->column->thermosyphon;
}

}  // namespace

extern "C" TK_API void TKTRNR(char* block, tk_width block_width, tk_int* result_count, tk_int* property_count,
                              tk_int* location_count) {
  Guarded("TKTRNR", nullptr, [&] {
    Put(result_count, 0);
    Put(property_count, 0);
    Put(location_count, 0);
    const Block* found = NamedBlock("TKTRNR", block, block_width, nullptr);
    if (!found || !found->column || !found->column->thermosyphon) return;
    const Thermosyphon& reboiler = *found->column->thermosyphon;
    Put(result_count, CountOf(reboiler.results.size()));
    Put(property_count, CountOf(reboiler.properties.size()));
    Put(location_count, CountOf(reboiler.locations.size()));
  });
}

extern "C" TK_API void TKTRRS(char* block, tk_width block_width, tk_int* result_count, tk_int* property_count,
                              tk_int* location_count, char* names, tk_width names_width, double* values,
                              char* value_texts, tk_width value_texts_width, char* units, tk_width units_width,
                              char* properties, tk_width properties_width, char* locations, tk_width locations_width,
                              double* table, tk_int* status) {
  Guarded("TKTRRS", status, [&] {
    const RealEntryArrays arrays{names, names_width, values, value_texts, value_texts_width, units, units_width};
    const std::size_t rows = Capacity(property_count), row_width = Capacity(location_count);
    BlankRecords(properties, properties_width, rows);
    BlankRecords(locations, locations_width, row_width);
    for (std::size_t i = 0; i < rows * row_width; ++i) PutAt(table, i, 0.0);
    const Thermosyphon* found = NamedThermosyphon("TKTRRS", block, block_width, status);
    if (!found) {
      PutRealEntries(arrays, result_count, {});
      Put(property_count, 0);
      Put(location_count, 0);
      return;
    }
    PutRealEntries(arrays, result_count, found->results);
    const std::size_t located = found->locations.size();
    for (std::size_t b = 0, n = std::min(rows, found->properties.size()); b < n; ++b) {
      PutRecord(properties, properties_width, b, found->properties[b]);
      for (std::size_t c = 0, m = std::min(row_width, located); c < m; ++c)
        PutAt(table, b * row_width + c, found->table[b * located + c]);
    }
    for (std::size_t c = 0, m = std::min(row_width, located); c < m; ++c)
      PutRecord(locations, locations_width, c, found->locations[c]);
    Put(property_count, CountOf(found->properties.size()));
    Put(location_count, CountOf(located));
    SetStatus(status, TK_OK);
  });
}
