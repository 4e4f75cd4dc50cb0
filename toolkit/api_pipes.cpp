// TKPLSZ, TKPLIO, TKPLCP and TKPLCO: the inlet/outlet results and the per-component values of a
// pipe or pipeline.
#include "toolkit/lookup.h"
#include "toolkit/records.h"
#include "toolkit/session.h"
#include "toolkit/status.h"
#include "toolkit/sumaccess.h"

using namespace corvane::toolkit;

namespace {

// The pipe data of the block the caller names, or null after a failing status.
const Pipe* NamedPipe(const char* routine, const char* block, tk_width block_width, tk_int* status) {
  return NamedPart(routine, block, block_width, status, &Block::pipe, "pipe data");
}

}  // namespace

extern "C" TK_API void TKPLSZ(char* block, tk_width block_width, tk_int* result_count, tk_int* component_values,
                              tk_int* component_count, tk_int* count4, tk_int* count5, tk_int* count6,
                              tk_int* count7, tk_int* count8, tk_int* count9, tk_int* status) {
  Guarded("TKPLSZ", status, [&] {
    for (tk_int* count : {result_count, component_values, component_count, count4, count5, count6, count7, count8,
                          count9})
      Put(count, 0);
    const Pipe* found = NamedPipe("TKPLSZ", block, block_width, status);
    if (!found) return;
    Put(result_count, CountOf(found->results.size()));
    Put(component_values, CountOf(found->components.size()));
    Put(component_count, CountOf(found->components.size()));
    SetStatus(status, TK_OK);
  });
}

extern "C" TK_API void TKPLIO(char* block, tk_width block_width, tk_int* count, char* names, tk_width names_width,
                              tk_int* type_codes, char* inlet_texts, tk_width inlet_texts_width, char* outlet_texts,
                              tk_width outlet_texts_width, double* inlet_reals, double* outlet_reals, char* texts,
                              tk_width texts_width, char* units, tk_width units_width, tk_int* status) {
  Guarded("TKPLIO", status, [&] {
    const std::size_t capacity = Capacity(count);
    BlankRecords(names, names_width, capacity);
    BlankRecords(inlet_texts, inlet_texts_width, capacity);
    BlankRecords(outlet_texts, outlet_texts_width, capacity);
    BlankRecords(texts, texts_width, capacity);
    BlankRecords(units, units_width, capacity);
    for (std::size_t i = 0; i < capacity; ++i) {
      PutAt(type_codes, i, 0);
      PutAt(inlet_reals, i, 0.0);
      PutAt(outlet_reals, i, 0.0);
    }
    const Pipe* found = NamedPipe("TKPLIO", block, block_width, status);
    if (!found) return Put(count, 0);
    for (std::size_t i = 0, n = Fitting(count, found->results.size()); i < n; ++i) {
      const PipeEntry& entry = found->results[i];
      PutRecord(names, names_width, i, entry.name);
      PutAt(type_codes, i, static_cast<tk_int>(entry.type));
      PutRecord(inlet_texts, inlet_texts_width, i, entry.inlet_text);
      PutRecord(outlet_texts, outlet_texts_width, i, entry.outlet_text);
      PutAt(inlet_reals, i, entry.inlet);
      PutAt(outlet_reals, i, entry.outlet);
      PutRecord(texts, texts_width, i, entry.quantity);
      PutRecord(units, units_width, i, entry.units);
    }
    Put(count, CountOf(found->results.size()));
    SetStatus(status, TK_OK);
  });
}

extern "C" TK_API void TKPLCP(char* block, tk_width block_width, tk_int* count, char* components,
                              tk_width components_width, tk_int* status) {
  Guarded("TKPLCP", status, [&] {
    BlankRecords(components, components_width, Capacity(count));
    const Pipe* found = NamedPipe("TKPLCP", block, block_width, status);
    if (!found) return Put(count, 0);
    for (std::size_t i = 0, n = Fitting(count, found->components.size()); i < n; ++i)
      PutRecord(components, components_width, i, found->components[i].component);
    Put(count, CountOf(found->components.size()));
    SetStatus(status, TK_OK);
  });
}

extern "C" TK_API void TKPLCO(char* block, tk_width block_width, tk_int* count, char* component,
                              tk_width component_width, double* inlet_reals, double* outlet_reals, char* text,
                              tk_width text_width, char* units, tk_width units_width, tk_int* status) {
  Guarded("TKPLCO", status, [&] {
    const std::size_t capacity = Capacity(count);
    const double missing = TheSession().missing;
    for (std::size_t i = 0; i < capacity; ++i) {
      PutAt(inlet_reals, i, missing);
      PutAt(outlet_reals, i, missing);
    }
    BlankRecords(text, text_width, 1);
    BlankRecords(units, units_width, 1);
    const Pipe* found = NamedPipe("TKPLCO", block, block_width, status);
    if (!found) return Put(count, 0);
    const std::string_view id = FieldText(component, component_width);
    auto position = found->component_index.find(std::string(id));
    if (position == found->component_index.end()) {
      Refuse(status, TK_UNKNOWN_COMPONENT, "TKPLCO", "the pipe lists no component " + LogName(id));
      return Put(count, 0);
    }
    const PipeComponent& values = found->components[position->second];
    if (position->second < capacity) {
      PutAt(inlet_reals, position->second, values.inlet);
      PutAt(outlet_reals, position->second, values.outlet);
    }
    PutText(text, text_width, values.quantity);
    PutText(units, units_width, values.units);
    Put(count, CountOf(found->components.size()));
    SetStatus(status, TK_OK);
  });
}
