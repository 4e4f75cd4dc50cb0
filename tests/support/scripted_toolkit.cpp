#include "tests/support/scripted_toolkit.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace corvane::testing {

namespace {

OpeningScript g_script;

void Put(char* out, int width, const std::string& text) {
  std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(width));
  std::memcpy(out, text.data(), n);
  std::memset(out + n, ' ', static_cast<std::size_t>(width) - n);
}

void TKOPEN(tk_int* unit, char* path, tk_width path_width, char*, tk_width, char*, tk_width, tk_int*, char*, tk_width,
            char*, tk_width, tk_int* status) {
  g_script.calls.push_back("TKOPEN " + std::to_string(*unit) + " " + ArgumentText(path, path_width));
  *status = *unit == 9 ? g_script.results_open_status : g_script.log_open_status;
}

void TKCLFL(tk_int* unit, tk_int* status) {
  g_script.calls.push_back("TKCLFL " + std::to_string(*unit));
  *status = *unit == 9 ? g_script.results_close_status : g_script.log_close_status;
}

void TKINI2(char* units_set, tk_width units_set_width, tk_int*, tk_int*, tk_int*, char* properties, tk_width pw,
            tk_int*, char* units, tk_width uw, double* missing, tk_int* status, tk_int*) {
  std::ostringstream line;
  line << "TKINI2 " << std::string(units_set, static_cast<std::size_t>(units_set_width)) << " "
       << ArgumentText(properties, pw) << " " << ArgumentText(units, uw) << " " << *missing;
  g_script.calls.push_back(line.str());
  *status = g_script.tkini2_status;
}

void TKCLOS(tk_int* a, tk_int* b, tk_int* c, tk_int* d) {
  g_script.calls.push_back("TKCLOS " + std::to_string(*a) + " " + std::to_string(*b) + " " + std::to_string(*c) + " " +
                           std::to_string(*d));
}

void TKINFO(char* program, tk_width program_width, char* name, tk_width name_width, char* date, tk_width date_width,
            char* input, tk_width input_width, tk_int* version, tk_int* date_time, tk_int* blocks, tk_int* streams,
            tk_int* flowsheets, tk_int* all_components) {
  g_script.calls.push_back("TKINFO");
  Put(program, program_width, "SCRIPTED");
  Put(name, name_width, g_script.run_name);
  Put(date, date_width, g_script.run_date);
  Put(input, input_width, "");
  *version = 380;
  for (int i = 0; i < 6; ++i) date_time[i] = 0;
  *blocks = g_script.block_count;
  *streams = g_script.stream_count;
  *flowsheets = 1;
  *all_components = g_script.component_count + g_script.extra_component_count;
}

void TKTITL(char* title, tk_width width) {
  g_script.calls.push_back("TKTITL");
  Put(title, width, g_script.title);
}

void TKCOMP(tk_int* count, tk_int* extra) {
  g_script.calls.push_back("TKCOMP");
  *count = g_script.component_count;
  *extra = g_script.extra_component_count;
}

}  // namespace

std::string ArgumentText(const char* text, int width) {
  std::string s(text, static_cast<std::size_t>(width));
  std::size_t last = s.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : s.substr(0, last + 1);
}

ScriptedToolkit::ScriptedToolkit() {
  g_script = OpeningScript{};
  table_.TKOPEN = &TKOPEN;
  table_.TKCLFL = &TKCLFL;
  table_.TKINI2 = &TKINI2;
  table_.TKCLOS = &TKCLOS;
  table_.TKINFO = &TKINFO;
  table_.TKTITL = &TKTITL;
  table_.TKCOMP = &TKCOMP;
  outside::Toolkit().UseTable(table_);
}

ScriptedToolkit::~ScriptedToolkit() { outside::Toolkit().UseLibrary(); }

OpeningScript& ScriptedToolkit::script() { return g_script; }

}  // namespace corvane::testing
