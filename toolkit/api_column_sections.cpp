// TKNSEC, TKLSEC, TKSSEC, TKSCRS, TKPSEC and TKSCPR: the tray and packing sections of a column,
// their sizes, scalar results and profiles along their points.
#include <string>

#include "toolkit/entry_records.h"
#include "toolkit/lookup.h"
#include "toolkit/records.h"
#include "toolkit/session.h"
#include "toolkit/status.h"
#include "toolkit/sumaccess.h"

using namespace corvane::toolkit;

namespace {

// The section of the column the caller names by its type field and number, or null after a
// failing status: TK_UNKNOWN_ITEM for a column or section the block does not have.
const Section* NamedSection(const char* routine, const char* block, tk_width block_width, const tk_int* column,
                            const char* type, tk_width type_width, const tk_int* number, tk_int* status) {
  const ColumnData* found = NamedColumn(routine, block, block_width, column, status);
  if (!found) return nullptr;
  const std::string_view type_text = FieldText(type, type_width);
  const tk_int section_number = number ? *number : 0;
  auto section = found->section_index.find(SectionKey(type_text, section_number));
  if (section == found->section_index.end()) {
    Refuse(status, TK_UNKNOWN_ITEM, routine,
         "the column has no section " + LogName(type_text) + " " + std::to_string(section_number));
    return nullptr;
  }
  return &found->sections[section->second];
}

}  // namespace

extern "C" TK_API void TKNSEC(char* block, tk_width block_width, tk_int* column, tk_int* section_count,
                              tk_int* status) {
  Guarded("TKNSEC", status, [&] {
    Put(section_count, 0);
    const ColumnData* found = NamedColumn("TKNSEC", block, block_width, column, status);
    if (!found) return;
    Put(section_count, CountOf(found->sections.size()));
    SetStatus(status, TK_OK);
  });
}

extern "C" TK_API void TKLSEC(char* block, tk_width block_width, tk_int* column, tk_int* section_count, char* types,
                              tk_width types_width, tk_int* numbers, tk_int* status) {
  Guarded("TKLSEC", status, [&] {
    const std::size_t capacity = Capacity(section_count);
    BlankRecords(types, types_width, capacity);
    for (std::size_t i = 0; i < capacity; ++i) PutAt(numbers, i, 0);
    const ColumnData* found = NamedColumn("TKLSEC", block, block_width, column, status);
    if (!found) return Put(section_count, 0);
    for (std::size_t i = 0, n = Fitting(section_count, found->sections.size()); i < n; ++i) {
      PutRecord(types, types_width, i, found->sections[i].type);
      PutAt(numbers, i, found->sections[i].number);
    }
    Put(section_count, CountOf(found->sections.size()));
    SetStatus(status, TK_OK);
  });
}

extern "C" TK_API void TKSSEC(char* block, tk_width block_width, tk_int* column, char* type, tk_width type_width,
                              tk_int* number, tk_int* point_count, tk_int* variable_count, tk_int* result_count,
                              tk_int* status) {
  Guarded("TKSSEC", status, [&] {
    Put(point_count, 0);
    Put(variable_count, 0);
    Put(result_count, 0);
    const Section* found = NamedSection("TKSSEC", block, block_width, column, type, type_width, number, status);
    if (!found) return;
    Put(point_count, CountOf(found->stages.size()));
    Put(variable_count, CountOf(found->profiles.size()));
    Put(result_count, CountOf(found->results.size()));
    SetStatus(status, TK_OK);
  });
}

extern "C" TK_API void TKSCRS(char* block, tk_width block_width, tk_int* column, char* type, tk_width type_width,
                              tk_int* number, tk_int* result_count, char* names, tk_width names_width,
                              tk_int* type_codes, tk_int* integers, char* texts, tk_width texts_width, double* reals,
                              char* value_texts, tk_width value_texts_width, char* units, tk_width units_width,
                              tk_int* status) {
  Guarded("TKSCRS", status, [&] {
    const TypedEntryArrays arrays{names,    names_width, type_codes,        integers, texts,      texts_width,
                                  reals,    value_texts, value_texts_width, units,    units_width};
    BlankTypedEntries(arrays, Capacity(result_count));
    const Section* found = NamedSection("TKSCRS", block, block_width, column, type, type_width, number, status);
    if (!found) return Put(result_count, 0);
    for (std::size_t i = 0, n = Fitting(result_count, found->results.size()); i < n; ++i)
      PutTypedEntry(arrays, i, found->results[i]);
    Put(result_count, CountOf(found->results.size()));
    SetStatus(status, TK_OK);
  });
}

extern "C" TK_API void TKPSEC(char* block, tk_width block_width, tk_int* column, char* type, tk_width type_width,
                              tk_int* number, tk_int* variable_count, char* names, tk_width names_width, char* flags,
                              tk_width flags_width, tk_int* status) {
  Guarded("TKPSEC", status, [&] {
    const std::size_t capacity = Capacity(variable_count);
    BlankRecords(names, names_width, capacity);
    BlankRecords(flags, flags_width, capacity);
    const Section* found = NamedSection("TKPSEC", block, block_width, column, type, type_width, number, status);
    if (!found) return Put(variable_count, 0);
    for (std::size_t i = 0, n = Fitting(variable_count, found->profiles.size()); i < n; ++i) {
      PutRecord(names, names_width, i, found->profiles[i].name);
      PutRecord(flags, flags_width, i, found->profiles[i].flag);
    }
    Put(variable_count, CountOf(found->profiles.size()));
    SetStatus(status, TK_OK);
  });
}

extern "C" TK_API void TKSCPR(char* block, tk_width block_width, tk_int* column, char* type, tk_width type_width,
                              tk_int* number, tk_int* point_count, tk_int* stages, char* name, tk_width name_width,
                              char* flag, tk_width flag_width, double* values, char* basis, tk_width basis_width,
                              char* units, tk_width units_width, tk_int* status) {
  Guarded("TKSCPR", status, [&] {
    const Section* found = NamedSection("TKSCPR", block, block_width, column, type, type_width, number, status);
    if (!found) return;
    const std::string_view name_text = FieldText(name, name_width), flag_text = FieldText(flag, flag_width);
    auto variable = found->profile_index.find(SectionProfileKey(name_text, flag_text));
    if (variable == found->profile_index.end()) {
      Refuse(status, TK_UNKNOWN_ITEM, "TKSCPR",
           "the section has no profile " + LogName(name_text) + " with flag " + LogName(flag_text));
      return;
    }
    const SectionProfile& profile = found->profiles[variable->second];
    for (std::size_t i = 0, n = Fitting(point_count, found->stages.size()); i < n; ++i) {
      PutAt(stages, i, found->stages[i]);
      PutAt(values, i, profile.values[i]);
    }
    PutText(name, name_width, profile.name);
    PutText(flag, flag_width, profile.flag);
    PutText(basis, basis_width, profile.basis);
    PutText(units, units_width, profile.units);
    Put(point_count, CountOf(found->stages.size()));
    SetStatus(status, TK_OK);
  });
}
