// TKSINF, TKNSPR, TKSTRM and TKSPRP: the results of a stream.
#include "toolkit/lookup.h"
#include "toolkit/records.h"
#include "toolkit/session.h"
#include "toolkit/status.h"
#include "toolkit/sumaccess.h"

using namespace corvane::toolkit;

namespace {

constexpr std::size_t kNamesPerBaseValue = 4;

// The stream the caller names, or null after a failing status.
const Stream* NamedStream(const char* routine, const char* stream, tk_width stream_width, tk_int* status) {
  const Summary* summary = Results(routine, status);
  if (!summary) return nullptr;
  const Stream* found = FindStream(*summary, stream, stream_width);
  if (!found)
    Refuse(status, TK_UNKNOWN_STREAM, routine, "the run has no stream " + LogName(FieldText(stream, stream_width)));
  return found;
}

}  // namespace

extern "C" TK_API void TKSINF(char* stream, tk_width stream_width, char* first_text, tk_width first_text_width,
                              char* second_text, tk_width second_text_width, tk_int* integer, tk_int* value_count,
                              tk_int* status) {
  Guarded("TKSINF", status, [&] {
    PutText(first_text, first_text_width, {});
    PutText(second_text, second_text_width, {});
    Put(integer, 0);
    Put(value_count, 0);
    const Stream* found = NamedStream("TKSINF", stream, stream_width, status);
    if (!found) return;
    PutText(first_text, first_text_width, found->source);
    PutText(second_text, second_text_width, found->destination);
    Put(integer, found->substream_count);
    Put(value_count, CountOf(found->values.size()));
    SetStatus(status, TK_OK);
  });
}

extern "C" TK_API void TKNSPR(char* stream, tk_width stream_width, tk_int* value_count, tk_int* status) {
  Guarded("TKNSPR", status, [&] {
    Put(value_count, 0);
    const Stream* found = NamedStream("TKNSPR", stream, stream_width, status);
    if (!found) return;
    Put(value_count, CountOf(found->property_values.size()));
    SetStatus(status, TK_OK);
  });
}

extern "C" TK_API void TKSTRM(char* stream, tk_width stream_width, tk_int* count, char* names, tk_width names_width,
                              double* values, char* texts, tk_width texts_width, char* units, tk_width units_width,
                              tk_int* status) {
  Guarded("TKSTRM", status, [&] {
    const std::size_t capacity = Capacity(count);
    const double missing = TheSession().missing;
    BlankRecords(names, names_width, capacity * kNamesPerBaseValue);
    BlankRecords(texts, texts_width, capacity);
    BlankRecords(units, units_width, capacity);
    for (std::size_t i = 0; i < capacity; ++i) PutAt(values, i, missing);
    const Stream* found = NamedStream("TKSTRM", stream, stream_width, status);
    if (!found) return Put(count, 0);
    const TextTable& text = TheSession().summary->texts;
    for (std::size_t i = 0, n = Fitting(count, found->values.size()); i < n; ++i) {
      const BaseValue& value = found->values[i];
      const std::size_t first_name = i * kNamesPerBaseValue;
      PutRecord(names, names_width, first_name, text[value.property]);
      PutRecord(names, names_width, first_name + 1, text[value.substream]);
      PutRecord(names, names_width, first_name + 2, text[value.component]);
      PutRecord(names, names_width, first_name + 3, text[value.qualifier]);
      PutAt(values, i, value.value);
      PutRecord(texts, texts_width, i, text[value.quantity]);
      PutRecord(units, units_width, i, text[value.units]);
    }
    Put(count, CountOf(found->values.size()));
    SetStatus(status, TK_OK);
  });
}

extern "C" TK_API void TKSPRP(char* stream, tk_width stream_width, tk_int* count, char* properties,
                              tk_width properties_width, char* substreams, tk_width substreams_width, char* phases,
                              tk_width phases_width, char* components, tk_width components_width, char* qualifiers1,
                              tk_width qualifiers1_width, char* qualifiers2, tk_width qualifiers2_width,
                              double* values, char* texts, tk_width texts_width, char* units, tk_width units_width,
                              tk_int* status) {
  Guarded("TKSPRP", status, [&] {
    const std::size_t capacity = Capacity(count);
    const double missing = TheSession().missing;
    BlankRecords(properties, properties_width, capacity);
    BlankRecords(substreams, substreams_width, capacity);
    BlankRecords(phases, phases_width, capacity);
    BlankRecords(components, components_width, capacity);
    BlankRecords(qualifiers1, qualifiers1_width, capacity);
    BlankRecords(qualifiers2, qualifiers2_width, capacity);
    BlankRecords(texts, texts_width, capacity);
    BlankRecords(units, units_width, capacity);
    for (std::size_t i = 0; i < capacity; ++i) PutAt(values, i, missing);
    const Stream* found = NamedStream("TKSPRP", stream, stream_width, status);
    if (!found) return Put(count, 0);
    const TextTable& text = TheSession().summary->texts;
    for (std::size_t i = 0, n = Fitting(count, found->property_values.size()); i < n; ++i) {
      const PropertyValue& value = found->property_values[i];
      PutRecord(properties, properties_width, i, text[value.property]);
      PutRecord(substreams, substreams_width, i, text[value.substream]);
      PutRecord(phases, phases_width, i, text[value.phase]);
      PutRecord(components, components_width, i, text[value.component]);
      PutRecord(qualifiers1, qualifiers1_width, i, text[value.qualifier1]);
      PutRecord(qualifiers2, qualifiers2_width, i, text[value.qualifier2]);
      PutAt(values, i, value.value);
      PutRecord(texts, texts_width, i, text[value.quantity]);
      PutRecord(units, units_width, i, text[value.units]);
    }
    Put(count, CountOf(found->property_values.size()));
    SetStatus(status, TK_OK);
  });
}
