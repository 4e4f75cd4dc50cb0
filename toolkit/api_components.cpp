// TKCIDS, TKALIS, TKCASN and TKCPRP: the run's components and their data.
#include "toolkit/lookup.h"
#include "toolkit/records.h"
#include "toolkit/session.h"
#include "toolkit/status.h"
#include "toolkit/sumaccess.h"

using namespace corvane::toolkit;

namespace {

// Writes, for each of the `count` component IDs given, the text `field` gives for it; an ID the
// run does not have gets a blank record and makes the status TK_UNKNOWN_COMPONENT.
template <class Field>
void PerGivenComponent(const char* routine, tk_int* count, const char* ids, tk_width ids_width, char* out,
                       tk_width out_width, tk_int* status, Field&& field) {
  const std::size_t capacity = Capacity(count);
  BlankRecords(out, out_width, capacity);
  const Summary* summary = Results(routine, status);
  if (!summary) return;
  SetStatus(status, TK_OK);
  if (!ids || ids_width <= 0) return;
  for (std::size_t i = 0; i < capacity; ++i) {
    std::string_view id = FieldText(ids + i * static_cast<std::size_t>(ids_width), ids_width);
    long index = FindComponent(*summary, id);
    if (index < 0) {
      Refuse(status, TK_UNKNOWN_COMPONENT, routine, "the run has no component " + LogName(id));
      continue;
    }
    PutRecord(out, out_width, i, field(summary->components[static_cast<std::size_t>(index)]));
  }
}

}  // namespace

extern "C" TK_API void TKCIDS(tk_int* count, tk_int* extra_count, char* ids, tk_width ids_width, char* extra_ids,
                              tk_width extra_ids_width) {
  Guarded("TKCIDS", nullptr, [&] {
    BlankRecords(ids, ids_width, Capacity(count));
    BlankRecords(extra_ids, extra_ids_width, Capacity(extra_count));
    const Summary* summary = Results("TKCIDS", nullptr);
    const std::size_t components = summary ? summary->components.size() : 0;
    const std::size_t extras = summary ? summary->extra_components.size() : 0;
    for (std::size_t i = 0, n = Fitting(count, components); i < n; ++i)
      PutRecord(ids, ids_width, i, summary->components[i].id);
    for (std::size_t i = 0, n = Fitting(extra_count, extras); i < n; ++i)
      PutRecord(extra_ids, extra_ids_width, i, summary->extra_components[i]);
    Put(count, CountOf(components));
    Put(extra_count, CountOf(extras));
  });
}

extern "C" TK_API void TKALIS(tk_int* count, char* ids, tk_width ids_width, char* aliases, tk_width aliases_width,
                              tk_int* status) {
  Guarded("TKALIS", status, [&] {
    PerGivenComponent("TKALIS", count, ids, ids_width, aliases, aliases_width, status,
                      [](const Component& component) -> const std::string& { return component.alias; });
  });
}

extern "C" TK_API void TKCASN(tk_int* count, char* ids, tk_width ids_width, char* cas_numbers, tk_width cas_width,
                              tk_int* status) {
  Guarded("TKCASN", status, [&] {
    PerGivenComponent("TKCASN", count, ids, ids_width, cas_numbers, cas_width, status,
                      [](const Component& component) -> const std::string& { return component.cas_number; });
  });
}

extern "C" TK_API void TKCPRP(char* keyword, tk_width keyword_width, tk_int* count, double* values, char* units,
                              tk_width units_width) {
  Guarded("TKCPRP", nullptr, [&] {
    const std::size_t capacity = Capacity(count);
    PutText(units, units_width, {});
    const Summary* summary = Results("TKCPRP", nullptr);
    const double missing = TheSession().missing;
    for (std::size_t i = 0; i < capacity; ++i) PutAt(values, i, missing);
    if (!summary) return Put(count, 0);
    auto found = summary->component_properties.find(std::string(FieldText(keyword, keyword_width)));
    if (found == summary->component_properties.end()) {
      LogLine("TKCPRP: no component has the property " + LogName(FieldText(keyword, keyword_width)));
    } else {
      PutText(units, units_width, found->second.units);
      for (std::size_t i = 0, n = Fitting(count, found->second.values.size()); i < n; ++i)
        PutAt(values, i, found->second.values[i]);
    }
    Put(count, CountOf(summary->components.size()));
  });
}
