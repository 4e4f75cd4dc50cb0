// TKNRES and TKBRES: the generic results of a block.
#include <algorithm>

#include "toolkit/entry_records.h"
#include "toolkit/lookup.h"
#include "toolkit/records.h"
#include "toolkit/session.h"
#include "toolkit/status.h"
#include "toolkit/sumaccess.h"

using namespace corvane::toolkit;

extern "C" TK_API void TKNRES(char* block, tk_width block_width, tk_int* entry_count, tk_int* component_count,
                              tk_int* status) {
  Guarded("TKNRES", status, [&] {
    Put(entry_count, 0);
    Put(component_count, 0);
    const Block* found = NamedBlock("TKNRES", block, block_width, status);
    if (!found) return;
    Put(entry_count, CountOf(found->results.size()));
    Put(component_count, CountOf(found->result_component_fields));
    SetStatus(status, TK_OK);
  });
}

extern "C" TK_API void TKBRES(char* block, tk_width block_width, tk_int* entry_count, tk_int* component_count,
                              char* names, tk_width names_width, char* components, tk_width components_width,
                              tk_int* type_codes, tk_int* integers, char* texts, tk_width texts_width, double* reals,
                              char* value_texts, tk_width value_texts_width, char* units, tk_width units_width) {
  Guarded("TKBRES", nullptr, [&] {
    const std::size_t rows = Capacity(entry_count);
    const std::size_t fields_per_entry = Capacity(component_count);
    const TypedEntryArrays arrays{names,    names_width, type_codes,        integers, texts,      texts_width,
                                  reals,    value_texts, value_texts_width, units,    units_width};
    BlankTypedEntries(arrays, rows);
    BlankRecords(components, components_width, rows * fields_per_entry);
    const Block* found = NamedBlock("TKBRES", block, block_width, nullptr);
    if (!found) {
      Put(entry_count, 0);
      Put(component_count, 0);
      return;
    }
    for (std::size_t i = 0, n = Fitting(entry_count, found->results.size()); i < n; ++i) {
      const TypedEntry& entry = found->results[i];
      PutTypedEntry(arrays, i, entry);
      const std::size_t named = std::min(entry.components.size(), fields_per_entry);
      for (std::size_t j = 0; j < named; ++j)
        PutRecord(components, components_width, j * rows + i, entry.components[j]);
    }
    Put(entry_count, CountOf(found->results.size()));
    Put(component_count, CountOf(found->result_component_fields));
  });
}
