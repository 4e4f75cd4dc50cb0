// TKNCOL, TKPROF, TKPROP, TKPRO1, TKPRO2 and TKPRFR: the columns of a column block and their
// stage profiles, and the conversion of a profile to the units of the units set.
#include <algorithm>
#include <string>

#include "toolkit/lookup.h"
#include "toolkit/records.h"
#include "toolkit/session.h"
#include "toolkit/status.h"
#include "toolkit/sumaccess.h"

using namespace corvane::toolkit;

namespace {

constexpr std::size_t kPathRecords = 4;
constexpr std::size_t kListRecords = 1;

// The profile of the column named by the caller's property field, of the kind asked for, or null
// after TK_UNKNOWN_ITEM.
const Profile* NamedProfile(const char* routine, const ColumnData& column, const char* property,
                            tk_width property_width, bool per_component, tk_int* status) {
  const std::string name(FieldText(property, property_width));
  auto found = column.profile_index.find(name);
  if (found == column.profile_index.end() || column.profiles[found->second].per_component != per_component) {
    Refuse(status, TK_UNKNOWN_ITEM, routine,
         std::string("the column has no ") + (per_component ? "component" : "stage") + " profile " + LogName(name));
    return nullptr;
  }
  return &column.profiles[found->second];
}

// Whether record `index` of the caller's path holds `text` (cut to the record's width).
bool PathRecordIs(const char* path, tk_width width, std::size_t index, std::string_view text) {
  const std::string_view cut = text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(width)));
  return FieldText(path + index * static_cast<std::size_t>(width), width) ==
         FieldText(cut.data(), static_cast<tk_width>(cut.size()));
}

}  // namespace

extern "C" TK_API void TKNCOL(char* block, tk_width block_width, tk_int* column_count) {
  Guarded("TKNCOL", nullptr, [&] {
    Put(column_count, 0);
    const Block* found = NamedBlock("TKNCOL", block, block_width, nullptr);
    if (!found || !found->column) return;
    Put(column_count, CountOf(found->column->columns.size()));
  });
}

extern "C" TK_API void TKPROF(char* block, tk_width block_width, tk_int* column, tk_int* stage_count,
                              tk_int* component_count, tk_int* profile_count) {
  Guarded("TKPROF", nullptr, [&] {
    Put(stage_count, 0);
    Put(component_count, 0);
    Put(profile_count, 0);
    const ColumnData* found = NamedColumn("TKPROF", block, block_width, column, nullptr);
    if (!found) return;
    Put(stage_count, found->stages);
    Put(component_count, CountOf(found->components.size()));
    Put(profile_count, CountOf(found->profiles.size()));
  });
}

extern "C" TK_API void TKPROP(char* block, tk_width block_width, tk_int* column, tk_int* profile_count,
                              tk_int* type_codes, char* properties, tk_width properties_width, tk_int* status) {
  Guarded("TKPROP", status, [&] {
    const std::size_t capacity = Capacity(profile_count);
    BlankRecords(properties, properties_width, capacity);
    for (std::size_t i = 0; i < capacity; ++i) PutAt(type_codes, i, 0);
    const ColumnData* found = NamedColumn("TKPROP", block, block_width, column, status);
    if (!found) return Put(profile_count, 0);
    for (std::size_t i = 0, n = Fitting(profile_count, found->profiles.size()); i < n; ++i) {
      PutAt(type_codes, i, found->profiles[i].per_component ? 2 : 1);
      PutRecord(properties, properties_width, i, found->profiles[i].property);
    }
    Put(profile_count, CountOf(found->profiles.size()));
    SetStatus(status, TK_OK);
  });
}

extern "C" TK_API void TKPRO1(char* block, tk_width block_width, char* property, tk_width property_width,
                              tk_int* column, tk_int* stage_count, double* values, char* basis, tk_width basis_width,
                              char* units, tk_width units_width, tk_int* status) {
  Guarded("TKPRO1", status, [&] {
    const ColumnData* found = NamedColumn("TKPRO1", block, block_width, column, status);
    if (!found) return;
    const Profile* profile = NamedProfile("TKPRO1", *found, property, property_width, false, status);
    if (!profile) return;
    for (std::size_t i = 0, n = Fitting(stage_count, profile->values.size()); i < n; ++i)
      PutAt(values, i, profile->values[i]);
    PutText(property, property_width, profile->property);
    PutText(basis, basis_width, profile->basis);
    PutText(units, units_width, profile->units);
    Put(stage_count, CountOf(profile->values.size()));
    SetStatus(status, TK_OK);
  });
}

extern "C" TK_API void TKPRO2(char* block, tk_width block_width, char* property, tk_width property_width,
                              tk_int* column, tk_int* component_count, char* components, tk_width components_width,
                              tk_int* stage_count, double* table, char* basis, tk_width basis_width, char* units,
                              tk_width units_width, tk_int* status) {
  Guarded("TKPRO2", status, [&] {
    const ColumnData* found = NamedColumn("TKPRO2", block, block_width, column, status);
    if (!found) return;
    const Profile* profile = NamedProfile("TKPRO2", *found, property, property_width, true, status);
    if (!profile) return;
    const std::size_t row_width = Capacity(component_count);  // the caller's table layout
    const std::size_t named = found->components.size();
    BlankRecords(components, components_width, row_width);
    for (std::size_t k = 0, n = std::min(row_width, named); k < n; ++k)
      PutRecord(components, components_width, k, found->components[k]);
    const std::size_t stages = static_cast<std::size_t>(found->stages);
    for (std::size_t i = 0, rows = Fitting(stage_count, stages); i < rows; ++i)
      for (std::size_t k = 0, n = std::min(row_width, named); k < n; ++k)
        PutAt(table, i * row_width + k, profile->values[i * named + k]);
    PutText(property, property_width, profile->property);
    PutText(basis, basis_width, profile->basis);
    PutText(units, units_width, profile->units);
    Put(component_count, CountOf(named));
    Put(stage_count, CountOf(stages));
    SetStatus(status, TK_OK);
  });
}

extern "C" TK_API void TKPRFR(char* block, tk_width block_width, char* path, tk_width path_width, tk_int* path_count,
                              char* list, tk_width list_width, tk_int* list_count, tk_int* stage_count,
                              double* values, char* basis, tk_width basis_width, char* units, tk_width units_width,
                              tk_int* status) {
  Guarded("TKPRFR", status, [&] {
    const Block* found = NamedBlock("TKPRFR", block, block_width, status);
    if (!found) return;
    if (!path || path_width <= 0 || Capacity(path_count) != kPathRecords || !list || list_width <= 0 ||
        Capacity(list_count) != kListRecords) {
      Refuse(status, TK_BAD_ARGUMENT, "TKPRFR", "the path is four records and the list one");
      return;
    }
    if (!PathRecordIs(path, path_width, 0, "BLOCK") || !PathRecordIs(path, path_width, 1, found->type) ||
        !PathRecordIs(path, path_width, 2, found->id)) {
      Refuse(status, TK_BAD_ARGUMENT, "TKPRFR", "the path does not name the block " + LogName(found->id));
      return;
    }
    const Session& session = TheSession();
    const std::string quantity(FieldText(basis, basis_width)), from(FieldText(units, units_width));
    const std::string* target = nullptr;
    if (const auto* set = session.units_settings.Set(session.units_set))
      if (auto chosen = set->find(quantity); chosen != set->end()) target = &chosen->second;
    if (!target) {
      Refuse(status, TK_UNKNOWN_ITEM, "TKPRFR", "the units set has no units of the quantity " + LogName(quantity));
      return;
    }
    const auto& defined = session.units_settings.units.at(quantity);
    const auto source = defined.find(from);
    if (source == defined.end()) {
      Refuse(status, TK_UNKNOWN_ITEM, "TKPRFR",
           "the units file defines no unit " + LogName(from) + " of the quantity " + LogName(quantity));
      return;
    }
    const UnitDefinition& in = source->second;
    const UnitDefinition& out = defined.at(*target);
    for (std::size_t i = 0, n = Capacity(stage_count); values && i < n; ++i)
      if (values[i] < session.missing) values[i] = (values[i] * in.factor + in.offset - out.offset) / out.factor;
    PutText(units, units_width, *target);
    SetStatus(status, TK_OK);
  });
}
