#include "tests/support/component_script.h"

#include <algorithm>
#include <cstring>

#include "tests/support/scripted_toolkit.h"

namespace corvane::testing {

namespace {

ComponentScript g_components;

void Put(char* out, int width, const std::string& text) {
  std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(width));
  std::memcpy(out, text.data(), n);
  std::memset(out + n, ' ', static_cast<std::size_t>(width) - n);
}

std::size_t Writable(std::size_t held, tk_int given) {
  return std::min<std::size_t>(held, static_cast<std::size_t>(std::max(given, 0)));
}

void TKCIDS(tk_int* count, tk_int* extra_count, char* ids, tk_width ids_width, char* extra_ids,
            tk_width extra_width) {
  g_components.calls.push_back("TKCIDS " + std::to_string(*count) + " " + std::to_string(*extra_count));
  for (std::size_t i = 0; i < Writable(g_components.ids.size(), *count); ++i)
    Put(ids + i * static_cast<std::size_t>(ids_width), ids_width, g_components.ids[i]);
  for (std::size_t i = 0; i < Writable(g_components.extra_ids.size(), *extra_count); ++i)
    Put(extra_ids + i * static_cast<std::size_t>(extra_width), extra_width, g_components.extra_ids[i]);
  *count = g_components.returned_count >= 0 ? g_components.returned_count
                                            : static_cast<int>(g_components.ids.size());
  *extra_count = static_cast<int>(g_components.extra_ids.size());
}

void TKCPRP(char* keyword, tk_width keyword_width, tk_int* count, double* values, char* units, tk_width units_width) {
  std::string name = ArgumentText(keyword, keyword_width);
  g_components.calls.push_back("TKCPRP " + name + " " + std::to_string(*count));
  Put(units, units_width, name == "TB" ? "K" : "");
  auto found = g_components.properties.find(name);
  if (found == g_components.properties.end()) return;
  for (std::size_t i = 0; i < Writable(found->second.size(), *count); ++i) values[i] = found->second[i];
}

void TKCASN(tk_int* count, char* ids, tk_width ids_width, char* cas, tk_width cas_width, tk_int* status) {
  g_components.calls.push_back("TKCASN " + std::to_string(*count) + " " + ArgumentText(ids, ids_width));
  for (std::size_t i = 0; i < Writable(g_components.cas_numbers.size(), *count); ++i)
    Put(cas + i * static_cast<std::size_t>(cas_width), cas_width, g_components.cas_numbers[i]);
  *status = 0;
}

}  // namespace

ComponentScript& ScriptComponents(outside::ToolkitTable& table) {
  g_components = ComponentScript{};
  table.TKCIDS = &TKCIDS;
  table.TKCPRP = &TKCPRP;
  table.TKCASN = &TKCASN;
  return g_components;
}

}  // namespace corvane::testing
