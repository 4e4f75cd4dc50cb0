#include "tests/support/stream_script.h"

#include <algorithm>
#include <cstring>

#include "tests/support/scripted_toolkit.h"

namespace corvane::testing {

namespace {

StreamScript g_streams;

void Put(char* out, int width, const std::string& text) {
  std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(width));
  std::memcpy(out, text.data(), n);
  std::memset(out + n, ' ', static_cast<std::size_t>(width) - n);
}

bool Served(const char* stream, int width) { return ArgumentText(stream, width) == g_streams.stream; }

int Counted(int scripted, std::size_t values) { return scripted >= 0 ? scripted : static_cast<int>(values); }

std::string Widths(std::initializer_list<int> widths) {
  std::string text;
  for (int w : widths) text += (text.empty() ? "" : ",") + std::to_string(w);
  return text;
}

void TKSINF(char* stream, tk_width width, char* first, tk_width first_width, char* second, tk_width second_width,
            tk_int* integer, tk_int* count, tk_int* status) {
  g_streams.calls.push_back("TKSINF " + ArgumentText(stream, width));
  bool served = Served(stream, width);
  Put(first, first_width, served ? "FIRST" : "");
  Put(second, second_width, served ? "SECOND" : "");
  *integer = served ? 1 : 0;
  *count = served ? Counted(g_streams.announced_base, g_streams.base.size()) : 0;
  *status = served ? 0 : 1;
}

void TKNSPR(char* stream, tk_width width, tk_int* count, tk_int* status) {
  g_streams.calls.push_back("TKNSPR " + ArgumentText(stream, width));
  bool served = Served(stream, width);
  *count = served ? Counted(g_streams.announced_properties, g_streams.properties.size()) : 0;
  *status = served ? 0 : 1;
}

void TKSTRM(char* stream, tk_width width, tk_int* count, char* names, tk_width names_width, double* values,
            char* texts, tk_width texts_width, char* units, tk_width units_width, tk_int* status) {
  g_streams.calls.push_back("TKSTRM " + ArgumentText(stream, width) + " " + std::to_string(*count) + " " +
                            Widths({names_width, texts_width, units_width}));
  if (!Served(stream, width)) {
    *count = 0;
    *status = 1;
    return;
  }
  std::size_t written = std::min<std::size_t>(g_streams.base.size(), static_cast<std::size_t>(std::max(*count, 0)));
  for (std::size_t i = 0; i < written; ++i) {
    const BaseValue& v = g_streams.base[i];
    char* block = names + i * 4 * static_cast<std::size_t>(names_width);
    Put(block, names_width, v.property);
    Put(block + names_width, names_width, v.substream);
    Put(block + 2 * names_width, names_width, v.component);
    Put(block + 3 * names_width, names_width, v.qualifier);
    values[i] = v.value;
    Put(texts + i * static_cast<std::size_t>(texts_width), texts_width, "TEXT");
    Put(units + i * static_cast<std::size_t>(units_width), units_width, v.units);
  }
  *count = Counted(g_streams.returned_base, g_streams.base.size());
  *status = 0;
}

void TKSPRP(char* stream, tk_width width, tk_int* count, char* properties, tk_width properties_width,
            char* substreams, tk_width substreams_width, char* phases, tk_width phases_width, char* components,
            tk_width components_width, char* qualifiers1, tk_width qualifiers1_width, char* qualifiers2,
            tk_width qualifiers2_width, double* values, char* texts, tk_width texts_width, char* units,
            tk_width units_width, tk_int* status) {
  g_streams.calls.push_back("TKSPRP " + ArgumentText(stream, width) + " " + std::to_string(*count) + " " +
                            Widths({properties_width, substreams_width, phases_width, components_width,
                                    qualifiers1_width, qualifiers2_width, texts_width, units_width}));
  if (!Served(stream, width)) {
    *count = 0;
    *status = 1;
    return;
  }
  std::size_t written =
      std::min<std::size_t>(g_streams.properties.size(), static_cast<std::size_t>(std::max(*count, 0)));
  for (std::size_t i = 0; i < written; ++i) {
    const PropertySetValue& v = g_streams.properties[i];
    auto at = [i](char* array, tk_width w) { return array + i * static_cast<std::size_t>(w); };
    Put(at(properties, properties_width), properties_width, v.property);
    Put(at(substreams, substreams_width), substreams_width, v.substream);
    Put(at(phases, phases_width), phases_width, v.phase);
    Put(at(components, components_width), components_width, v.component);
    Put(at(qualifiers1, qualifiers1_width), qualifiers1_width, v.qualifier1);
    Put(at(qualifiers2, qualifiers2_width), qualifiers2_width, v.qualifier2);
    values[i] = v.value;
    Put(at(texts, texts_width), texts_width, "TEXT");
    Put(at(units, units_width), units_width, v.units);
  }
  *count = Counted(g_streams.returned_properties, g_streams.properties.size());
  *status = 0;
}

}  // namespace

StreamScript& ScriptStreams(outside::ToolkitTable& table) {
  g_streams = StreamScript{};
  table.TKSINF = &TKSINF;
  table.TKNSPR = &TKNSPR;
  table.TKSTRM = &TKSTRM;
  table.TKSPRP = &TKSPRP;
  return g_streams;
}

}  // namespace corvane::testing
