// TKNHCR, TKLHCR, TKSHCR, TKHCUR and TKNHCP: the heating and cooling curves of a block.
#include <string>

#include "toolkit/lookup.h"
#include "toolkit/records.h"
#include "toolkit/session.h"
#include "toolkit/status.h"
#include "toolkit/sumaccess.h"

using namespace corvane::toolkit;

namespace {

// The curve of the block the caller names, found by the ID, property and tag fields, or null after
// a failing status: TK_UNKNOWN_ITEM for a curve the block does not have.
const Curve* NamedCurve(const char* routine, const char* block, tk_width block_width, const char* id,
                        tk_width id_width, const char* property, tk_width property_width, const tk_int* tag,
                        tk_int* status) {
  const Block* found = NamedBlock(routine, block, block_width, status);
  if (!found) return nullptr;
  const std::string_view curve_id = FieldText(id, id_width), curve_property = FieldText(property, property_width);
  const int curve_tag = tag ? *tag : 0;
  auto curve = found->curve_index.find(CurveKey(curve_id, curve_property, curve_tag));
  if (curve == found->curve_index.end()) {
    Refuse(status, TK_UNKNOWN_ITEM, routine,
         "the block " + LogName(found->id) + " has no curve " + LogName(curve_id) + " of " +
             LogName(curve_property) + " with tag " + std::to_string(curve_tag));
    return nullptr;
  }
  return &found->curves[curve->second];
}

}  // namespace

extern "C" TK_API void TKNHCR(char* block, tk_width block_width, tk_int* curve_count) {
  Guarded("TKNHCR", nullptr, [&] {
    Put(curve_count, 0);
    const Block* found = NamedBlock("TKNHCR", block, block_width, nullptr);
    if (!found) return;
    Put(curve_count, CountOf(found->curves.size()));
  });
}

extern "C" TK_API void TKLHCR(char* block, tk_width block_width, tk_int* curve_count, char* ids, tk_width ids_width,
                              char* properties, tk_width properties_width, tk_int* tags, tk_int* status) {
  Guarded("TKLHCR", status, [&] {
    const std::size_t capacity = Capacity(curve_count);
    BlankRecords(ids, ids_width, capacity);
    BlankRecords(properties, properties_width, capacity);
    for (std::size_t i = 0; i < capacity; ++i) PutAt(tags, i, 0);
    const Block* found = NamedBlock("TKLHCR", block, block_width, status);
    if (!found) return Put(curve_count, 0);
    for (std::size_t i = 0, n = Fitting(curve_count, found->curves.size()); i < n; ++i) {
      const Curve& curve = found->curves[i];
      PutRecord(ids, ids_width, i, curve.id);
      PutRecord(properties, properties_width, i, curve.property);
      PutAt(tags, i, curve.tag);
    }
    Put(curve_count, CountOf(found->curves.size()));
    SetStatus(status, TK_OK);
  });
}

extern "C" TK_API void TKSHCR(char* block, tk_width block_width, char* id, tk_width id_width, char* property,
                              tk_width property_width, tk_int* tag, tk_int* point_count, tk_int* property_count) {
  Guarded("TKSHCR", nullptr, [&] {
    Put(point_count, 0);
    Put(property_count, 0);
    const Curve* curve = NamedCurve("TKSHCR", block, block_width, id, id_width, property, property_width, tag, nullptr);
    if (!curve) return;
    Put(point_count, CountOf(curve->points.size()));
    Put(property_count, CountOf(curve->properties.size()));
  });
}

extern "C" TK_API void TKHCUR(char* block, tk_width block_width, char* id, tk_width id_width, char* property,
                              tk_width property_width, tk_int* tag, tk_int* point_count, tk_int* flags,
                              double* temperatures, double* pressures, double* vapour_fractions, double* duties,
                              tk_int* status) {
  Guarded("TKHCUR", status, [&] {
    const std::size_t capacity = Capacity(point_count);
    const double missing = TheSession().missing;
    for (std::size_t i = 0; i < capacity; ++i) {
      PutAt(flags, i, 0);
      PutAt(temperatures, i, missing);
      PutAt(pressures, i, missing);
      PutAt(vapour_fractions, i, missing);
      PutAt(duties, i, missing);
    }
    const Curve* curve = NamedCurve("TKHCUR", block, block_width, id, id_width, property, property_width, tag, status);
    if (!curve) return Put(point_count, 0);
    for (std::size_t i = 0, n = Fitting(point_count, curve->points.size()); i < n; ++i) {
      const CurvePoint& point = curve->points[i];
      PutAt(flags, i, point.flag);
      PutAt(temperatures, i, point.temperature);
      PutAt(pressures, i, point.pressure);
      PutAt(vapour_fractions, i, point.vapor_fraction);
      PutAt(duties, i, point.duty);
    }
    Put(point_count, CountOf(curve->points.size()));
    SetStatus(status, TK_OK);
  });
}

extern "C" TK_API void TKNHCP(char* block, tk_width block_width, char* id, tk_width id_width, char* property,
                              tk_width property_width, tk_int* tag, tk_int* point_count, tk_int* index,
                              char* value_property, tk_width value_property_width, char* substream,
                              tk_width substream_width, char* phase, tk_width phase_width, char* component,
                              tk_width component_width, char* qualifier1, tk_width qualifier1_width, char* qualifier2,
                              tk_width qualifier2_width, double* values, char* text, tk_width text_width, char* units,
                              tk_width units_width, tk_int* status) {
  Guarded("TKNHCP", status, [&] {
    const std::size_t capacity = Capacity(point_count);
    const double missing = TheSession().missing;
    BlankRecords(value_property, value_property_width, 1);
    BlankRecords(substream, substream_width, 1);
    BlankRecords(phase, phase_width, 1);
    BlankRecords(component, component_width, 1);
    BlankRecords(qualifier1, qualifier1_width, 1);
    BlankRecords(qualifier2, qualifier2_width, 1);
    BlankRecords(text, text_width, 1);
    BlankRecords(units, units_width, 1);
    for (std::size_t i = 0; i < capacity; ++i) PutAt(values, i, missing);
    const Curve* curve = NamedCurve("TKNHCP", block, block_width, id, id_width, property, property_width, tag, status);
    if (!curve) return Put(point_count, 0);
    const tk_int number = index ? *index : 0;
    if (number < 1 || static_cast<std::size_t>(number) > curve->properties.size()) {
      Refuse(status, TK_UNKNOWN_ITEM, "TKNHCP",
           "the curve " + LogName(curve->id) + " of " + LogName(curve->property) + " has no property " +
               std::to_string(number));
      return Put(point_count, 0);
    }
    const CurveProperty& found = curve->properties[static_cast<std::size_t>(number) - 1];
    PutText(value_property, value_property_width, found.property);
    PutText(substream, substream_width, found.substream);
    PutText(phase, phase_width, found.phase);
    PutText(component, component_width, found.component);
    PutText(qualifier1, qualifier1_width, found.qualifier1);
    PutText(qualifier2, qualifier2_width, found.qualifier2);
    for (std::size_t i = 0, n = Fitting(point_count, found.values.size()); i < n; ++i) PutAt(values, i, found.values[i]);
    PutText(text, text_width, found.quantity);
    PutText(units, units_width, found.units);
    Put(point_count, CountOf(found.values.size()));
    SetStatus(status, TK_OK);
  });
}
