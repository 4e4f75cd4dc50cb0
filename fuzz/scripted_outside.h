// The toolkit and the graphics library as the fuzz input scripts them, for driving the reader
// in-process: every routine of outside::ToolkitTable and outside::GraphicsTable reads what it
// answers (counts, statuses, record bytes, numbers) from the current FuzzInput.
//
// A toolkit routine follows the toolkit's contract and nothing more: it writes at most as many
// elements into an array as the count passed in (so any read or write past a buffer is the
// reader's), but the counts it answers are anything: unchanged, smaller, zero, negative, one above
// the room, above 32767, the extremes of every integer type. Each routine's arguments are described by a role string (one letter per
// argument, a text's width belongs to its text):
//   i  an argument read only          s  a status (mostly 0)
//   a  the first in-out count         b  the second in-out count
//   c  the third in-out count         C  an array sized by count c
//   A  an array sized by count a      B  an array sized by count b
//   4  four records per entry of a    I  an array of count a, read only
//   P  an array of count a x count b (rows of a values, b of them)
//   Q  an array of count b x count c (rows of c values, b of them)
//   n  a count or number written only x  one value written (a text record, an integer, a real)
//   6  six integers written            w  a table's width written only
// A routine without a role string (one added to the binding later) gets the safe general script:
// one element written through every pointer it is given.
//
// The lists of one scripted run hold kRunEntries entries in all (TakeEntries): every count the
// reader would size and walk takes its entries from what the run has left, so what an input costs
// is bounded by the run's size, not by the product of the counts of nested lists. Counts of 0 and
// below and above 32767 take nothing, so the reader's refusals of negative and oversized counts
// stay reachable; a table's width above 32767 comes as INT32_MAX, which no table fits. A list of
// exactly 32767 entries is never walked (the unit tests cover the limit itself).
//
// Texts come from a vocabulary of the words the reader compares with (MATERIAL, CONNECT, MIXED,
// Main, B1.S1, ...), from raw input bytes, blanks or zero bytes. When the input runs out every
// routine answers success, counts unchanged (as far as the run's entries go) and blank records.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "fuzz/fuzz_common.h"
#include "outside/graphics.h"
#include "outside/toolkit.h"

namespace corvane::fuzz {

// The input the scripted routines read; set for the length of one fuzz input (StartScript).
inline FuzzInput*& Script() {
  static FuzzInput* script = nullptr;
  return script;
}
inline FuzzInput& In() {
  static FuzzInput empty(nullptr, 0);
  return Script() ? *Script() : empty;
}

// A long list: 130 entries, just beyond the 128 passes from which coverage counts a loop as long
// (the code and coverage of a list of 32767, a fraction of the time).
inline constexpr std::int32_t kLongList = 130;

// The entries all the lists of one scripted run hold together: room for many long lists.
inline constexpr std::int32_t kRunEntries = 4096;

// The entries the current run has not handed out yet.
inline std::int32_t& EntriesLeft() {
  static std::int32_t left = kRunEntries;
  return left;
}

// Starts the script of one input (null: none) with all of the run's entries left.
inline void StartScript(FuzzInput* input) {
  Script() = input;
  EntriesLeft() = kRunEntries;
}

// A count of a list as the run answers it. One from 1 to what is left takes that many entries; a
// longer one gets what is left, kLongList at most, so the counts of nested lists never multiply
// past the run's size (the two sides of a table: FitTable). 0 and below, and counts above 32767 (which the
// reader refuses before it sizes anything), are answered as they are and take nothing.
inline std::int32_t TakeEntries(std::int32_t count) {
  if (count < 1 || count > 32767) return count;
  std::int32_t& left = EntriesLeft();
  if (count > left) count = std::min(left, kLongList);
  left -= count;
  return count;
}

inline constexpr std::string_view kWords[] = {
    "MATERIAL", "HEAT",     "WORK",   "CONNECT", "connect", "HIERARCHY", "Hierarchy", "MIXED",  "TOTAL",
    "$TOTAL",   "CISOLID",  "NC",     "VAPOR",   "LIQUID",  "Main",      "main",      "B1",     "B1.S1",
    "B1.B2",    "B1.B2.S3", "S1",     "S2",      "MIX1",    "RADFRAC",   "FLASH2",    "HEATER", "MCOMPR",
    "PIPE",     "HEATX",    "MUMX",   "MASSFLMX", "MOLEFLOW", "TEMP",    "H2O",       "MEOH",   "-",
    "A-B-C",    "K",        "kg/sec", "1",       "-5",      "2.5",       "F",         "VSTD",   "MW",
    "TB",       "CH4O",     "7732-18-5", "\xe9t\xe9", "\xff\xfe", "PETROFRAC", "RATEFRAC", "MULTIFRAC", "EXTRACT",
    "TRAY-SIZE", "PACK-RATE"};

// Fills one text record of `width` bytes.
inline void FillText(char* record, std::size_t width) {
  FuzzInput& in = In();
  const std::uint8_t mode = in.Byte();
  std::memset(record, ' ', width);
  const auto word = [&] { return kWords[in.Byte() % (sizeof kWords / sizeof kWords[0])]; };
  switch (mode % 8) {
    case 1: case 2: case 3: {
      const std::string_view w = word();
      std::memcpy(record, w.data(), std::min(w.size(), width));
      break;
    }
    case 4: {  // a word ended by zero bytes
      const std::string_view w = word();
      std::memset(record, 0, width);
      std::memcpy(record, w.data(), std::min(w.size(), width));
      break;
    }
    case 5: {  // raw bytes
      const std::string_view raw = in.Bytes(width);
      std::memcpy(record, raw.data(), raw.size());
      break;
    }
    case 6:
      std::memset(record, 0, width);
      break;
    case 7: {  // a word behind a blank, a zero byte inside, the record full to its end
      const std::string_view w = word();
      const std::size_t at = std::min<std::size_t>(1, width);
      std::memcpy(record + at, w.data(), std::min(w.size(), width - at));
      if (width > 2) record[width / 2] = '\0';
      if (width > 0) record[width - 1] = static_cast<char>(in.Byte() | 0x21);
      break;
    }
    default:
      break;  // blanks
  }
}

inline double ScriptedReal() {
  FuzzInput& in = In();
  const std::uint8_t v = in.Byte();
  switch (v % 8) {
    case 1: return 1e35;
    case 2: return 2.5e35;
    case 3: return std::nan("");
    case 4: return (v & 8) ? INFINITY : -INFINITY;
    case 5: return in.Real();
    case 6: return -static_cast<double>(v) / 7.0;
    default: return static_cast<double>(v >> 3) * 0.25;
  }
}

// The extremes of every integer type a count may have passed through, and the values beside them.
inline std::int32_t ScriptedExtreme() {
  static constexpr std::int32_t kExtremes[] = {
      INT8_MIN,  INT8_MAX,      UINT8_MAX,     UINT8_MAX + 1, INT16_MIN - 1, INT16_MIN, INT16_MAX, INT16_MAX + 1,
      UINT16_MAX, UINT16_MAX + 1, INT32_MIN,     INT32_MIN + 1, INT32_MAX - 1, INT32_MAX, 0,         -1};
  return kExtremes[In().Byte() % (sizeof kExtremes / sizeof kExtremes[0])];
}

inline std::int32_t ScriptedInteger() {
  FuzzInput& in = In();
  const std::uint8_t v = in.Byte();
  switch (v % 8) {
    case 1: case 5: return in.Integral<std::int32_t>();
    case 2: return -1;
    case 3: return v >= 128 ? 32768 : 1;
    case 7: return ScriptedExtreme();
    default: return v >> 3;
  }
}

// What the script writes as a count, before the run's entries are counted: mostly small,
// sometimes negative, beyond what 16 bits count, or the extreme of an integer type.
inline std::int32_t DrawNumber() {
  const std::uint8_t v = In().Byte();
  switch (v % 16) {
    case 9: return ScriptedExtreme();
    case 10: return -1;
    case 11: return INT32_MIN;
    case 12: return kLongList;
    case 13: return 32768;
    case 14: return 40000;
    case 15: return 70000;
    default: return v >> 4;
  }
}

// A count written only, within the run's entries.
inline std::int32_t ScriptedNumber() { return TakeEntries(DrawNumber()); }

// The width of a table written only (the fields of each entry): as ScriptedNumber, but a width
// beyond 32767 comes as INT32_MAX, which no table fits, and takes nothing. (A width just beyond
// 32767 times a few rows is a table of hundreds of thousands of cells, which the reader may take.)
inline std::int32_t ScriptedWidth() {
  const std::int32_t width = DrawNumber();
  return width > 32767 ? INT32_MAX : TakeEntries(width);
}

// What the script answers to an in-out count `given`, before the run's entries are counted.
inline std::int32_t DrawCount(std::int32_t given) {
  const std::uint8_t v = In().Byte();
  const auto plus = [given](long long d) {
    const long long r = static_cast<long long>(given) + d;
    return static_cast<std::int32_t>(r > INT32_MAX ? INT32_MAX : r < INT32_MIN ? INT32_MIN : r);
  };
  switch (v % 16) {
    case 1: return ScriptedExtreme();
    case 2: return plus(-1);
    case 3: return 0;
    case 4: return 1;
    case 5: return plus(1);
    case 6: return plus(10);
    case 7: return -1;
    case 8: return INT32_MIN;
    case 9: return kLongList;
    case 10: return 32768;
    case 11: return 70000;
    case 12: return INT32_MAX;
    case 13: return given / 2;
    case 14: return 2;
    default: return given;
  }
}

// The answer to an in-out count `given`, within the run's entries.
inline std::int32_t ScriptedCount(std::int32_t given) { return TakeEntries(DrawCount(given)); }

inline std::int32_t ScriptedStatus() {
  const std::uint8_t v = In().Byte();
  return v < 224 ? 0 : v - 223;
}

// One argument of a toolkit routine as the interpreter sees it.
struct Argument {
  enum Kind { kInteger, kReal, kText, kWidth } kind;
  void* address;
  std::int32_t width;  // of a text, once its width argument is seen
};

template <class T>
Argument ArgumentOf(T value) {
  if constexpr (std::is_same_v<T, tk_int*>) return {Argument::kInteger, value, 0};
  else if constexpr (std::is_same_v<T, double*>) return {Argument::kReal, value, 0};
  else if constexpr (std::is_same_v<T, char*>) return {Argument::kText, value, 0};
  else {
    static_assert(std::is_same_v<T, tk_width>, "a toolkit argument of another type");
    return {Argument::kWidth, nullptr, value};
  }
}

// Writes element `index` (from 0) of the array argument `arg`.
inline void WriteElement(const Argument& arg, std::size_t index) {
  switch (arg.kind) {
    case Argument::kInteger: static_cast<tk_int*>(arg.address)[index] = ScriptedInteger(); break;
    case Argument::kReal: static_cast<double*>(arg.address)[index] = ScriptedReal(); break;
    case Argument::kText:
      FillText(static_cast<char*>(arg.address) + index * static_cast<std::size_t>(arg.width),
               static_cast<std::size_t>(arg.width));
      break;
    case Argument::kWidth: break;
  }
}

inline void WriteArray(const Argument& arg, long long elements) {
  if (!arg.address || elements <= 0) return;
  for (long long i = 0; i < elements; ++i) WriteElement(arg, static_cast<std::size_t>(i));
}

// The two counts of a table just answered (its rows and its width), within the run's entries: a
// table of more cells than are left keeps its narrower side and as many of the other as fit.
inline void FitTable(tk_int* rows, tk_int* width) {
  if (!rows || !width || *rows < 1 || *width < 1 || *rows > 32767 || *width > 32767) return;
  std::int32_t& left = EntriesLeft();
  tk_int& longer = *rows >= *width ? *rows : *width;
  const tk_int shorter = &longer == rows ? *width : *rows;
  if (static_cast<long long>(longer) * shorter > left) longer = left / shorter;
  left -= longer * shorter;
}

// Runs one toolkit routine's script over its arguments.
inline void Interpret(std::string_view roles, std::vector<Argument> raw) {
  // Each text takes the width that follows it.
  std::vector<Argument> args;
  for (const Argument& arg : raw) {
    if (arg.kind == Argument::kWidth) {
      if (!args.empty() && args.back().kind == Argument::kText) args.back().width = arg.width;
      continue;
    }
    args.push_back(arg);
  }
  if (roles.empty() || roles.size() != args.size()) {
    // The general script: one element through every pointer.
    for (const Argument& arg : args) {
      if (!arg.address) continue;
      if (arg.kind == Argument::kInteger) *static_cast<tk_int*>(arg.address) = ScriptedNumber();
      else WriteElement(arg, 0);
    }
    return;
  }
  // The rooms are the counts as passed in.
  std::int32_t room_a = 0, room_b = 0, room_c = 0;
  for (std::size_t k = 0; k < args.size(); ++k) {
    if (roles[k] == 'a' && args[k].address) room_a = *static_cast<tk_int*>(args[k].address);
    if (roles[k] == 'b' && args[k].address) room_b = *static_cast<tk_int*>(args[k].address);
    if (roles[k] == 'c' && args[k].address) room_c = *static_cast<tk_int*>(args[k].address);
  }
  const auto product = [](std::int32_t rows, std::int32_t width) {
    return rows > 0 && width > 0 ? static_cast<long long>(rows) * width : 0;
  };
  for (std::size_t k = 0; k < args.size(); ++k) {
    const Argument& arg = args[k];
    if (!arg.address) continue;
    switch (roles[k]) {
      case 'A': WriteArray(arg, room_a); break;
      case 'B': WriteArray(arg, room_b); break;
      case '4': WriteArray(arg, 4LL * room_a); break;
      case 'C': WriteArray(arg, room_c); break;
      case 'P': WriteArray(arg, product(room_a, room_b)); break;
      case 'Q': WriteArray(arg, product(room_b, room_c)); break;
      case 'x': WriteElement(arg, 0); break;
      case '6': WriteArray(arg, 6); break;
      case 'n': *static_cast<tk_int*>(arg.address) = ScriptedNumber(); break;
      case 'w': *static_cast<tk_int*>(arg.address) = ScriptedWidth(); break;
      case 's': *static_cast<tk_int*>(arg.address) = ScriptedStatus(); break;
      default: break;  // i, I, and the counts, answered last
    }
  }
  tk_int* counts[3] = {nullptr, nullptr, nullptr};
  for (std::size_t k = 0; k < args.size(); ++k) {
    if (!args[k].address) continue;
    if (roles[k] == 'a') *(counts[0] = static_cast<tk_int*>(args[k].address)) = ScriptedCount(room_a);
    if (roles[k] == 'b') *(counts[1] = static_cast<tk_int*>(args[k].address)) = ScriptedCount(room_b);
    if (roles[k] == 'c') *(counts[2] = static_cast<tk_int*>(args[k].address)) = ScriptedCount(room_c);
  }
  if (roles.find('P') != std::string_view::npos) FitTable(counts[0], counts[1]);
  if (roles.find('Q') != std::string_view::npos) FitTable(counts[1], counts[2]);
}

// The role strings of the routines known here, by name.
inline std::string_view RolesOf(std::string_view routine) {
  static constexpr struct {
    std::string_view name, roles;
  } kRoles[] = {
      {"TKOPEN", "iiiiiiis"}, {"TKCLFL", "is"},       {"TKINI2", "iiiiiiiisi"}, {"TKCLOS", "iiii"},
      {"TKINFO", "xxxxx6nnnn"}, {"TKTITL", "x"},      {"TKCOMP", "nn"},         {"TKSIDS", "aAAs"},
      {"TKBIDS", "aAAs"},     {"TKCIDS", "abAB"},     {"TKALIS", "aIAs"},       {"TKCNTN", "inns"},
      {"TKCNCT", "iabAABBs"}, {"TKPORT", "iabAAABBBs"}, {"TKSINF", "ixxxns"},   {"TKNSPR", "ins"},
      {"TKSTRM", "ia4AAAs"},  {"TKSPRP", "iaAAAAAAAAAs"}, {"TKCPRP", "iaAx"},   {"TKCASN", "aIAs"},
      {"TKNHCR", "in"},       {"TKLHCR", "iaAAAs"},   {"TKSHCR", "iiiinn"},     {"TKHCUR", "iiiiaAAAAAs"},
      {"_TKNHCP@108", "iiiiaixxxxxxAxxs"}, {"TKNMCP", "innnn"},  {"TKMCPR", "iabAPAAs"}, {"TKMCCP", "iabAPAAs"},
      {"TKNPER", "inn"},      {"TKPERF", "iabAPAAs"}, {"TKPLSZ", "innnnnnnnns"}, {"TKPLIO", "iaAAAAAAAAs"},
      {"TKPLCP", "iaAs"},     {"TKPLCO", "iaiAAxxs"}, {"TKNHXD", "inn"},        {"TKHXD1", "iaAAAAs"},
      {"TKHXD2", "iaAAAAs"},  {"TKNHXT", "innnnnn"},  {"TKHXSH", "iaAAAAAAAs"}, {"TKHXTU", "iaAAAAAAAs"},
      {"TKHXBA", "iaAAAAAAAs"}, {"TKHXNO", "iaAAAAs"},
      {"TKNRES", "inws"},     {"TKBRES", "iabAPAAAAAA"}, {"TKNCOL", "in"},        {"TKPROF", "iinnn"},
      {"TKPROP", "iiaAAs"},   {"TKPRO1", "ixiaAxxs"},    {"TKPRO2", "ixiaAbPxxs"}, {"TKPRFR", "iiiiiaAxxs"},
      {"TKNSEC", "iins"},     {"TKLSEC", "iiaAAs"},   {"TKSSEC", "iixinnns"},   {"TKSCRS", "iixiaAAAAAAAs"},
      {"TKPSEC", "iixiaAAs"}, {"TKSCPR", "iixiaAxxAxxs"}, {"TKNICS", "in"},     {"TKICST", "iaAAAAAAAAAAAs"},
      {"TKTRNR", "innn"},     {"TKTRRS", "iabcAAAABCQs"}, {"TKNPET", "iinnnnnnnnnnnn"}, {"TKPTRS", "iiaxAAAAs"},
      {"TKPTPP", "iiaAAAAAAs"}, {"TKRTNR", "iin"},    {"TKRTRS", "iiaAAAAs"},
  };
  for (const auto& entry : kRoles)
    if (entry.name == routine) return entry.roles;
  return {};
}

namespace detail {
#define CORVANE_FUZZ_ROUTINE_NAME(name, symbol) inline constexpr char k##name[] = symbol;
CORVANE_TOOLKIT_ROUTINES(CORVANE_FUZZ_ROUTINE_NAME)
#undef CORVANE_FUZZ_ROUTINE_NAME
}  // namespace detail

// The number of arguments a role string describes: every pointer (a width is no argument of its own).
template <class... Args>
constexpr std::size_t DescribedArguments(void (*)(Args...)) {
  return (std::size_t{0} + ... + std::size_t{std::is_pointer_v<Args>});
}

template <class F, const char* Name>
struct ScriptedRoutine;
template <class... Args, const char* Name>
struct ScriptedRoutine<void (*)(Args...), Name> {
  static void Call(Args... args) { Interpret(RolesOf(Name), {ArgumentOf(args)...}); }
};

// TKVLE is given no room by the reader: the toolkit may fill as many positions as the run has
// components and TK_EQUILIBRIUM_SPARE_POSITIONS more, the run's component count being what TKCOMP
// answered last.
inline std::int32_t& LastComponentCount() {
  static std::int32_t count = 0;
  return count;
}
inline void ScriptedTKCOMP(tk_int* count, tk_int* extra_count) {
  Interpret(RolesOf("TKCOMP"), {ArgumentOf(count), ArgumentOf(extra_count)});
  LastComponentCount() = *count;
}
inline void ScriptedTKVLE(char* block, tk_width block_width, tk_int* flag, tk_int* count, char* ids, tk_width ids_width,
                          double* f, double* x, double* y, double* rk, double* x2, double* rk2) {
  const std::int32_t components = LastComponentCount();
  *count = components > 0 && components <= INT32_MAX - TK_EQUILIBRIUM_SPARE_POSITIONS
               ? components + TK_EQUILIBRIUM_SPARE_POSITIONS
               : 0;  // the room, as the interpreter reads it
  Interpret("inaAAAAAAA", {ArgumentOf(block), ArgumentOf(block_width), ArgumentOf(flag), ArgumentOf(count),
                           ArgumentOf(ids), ArgumentOf(ids_width), ArgumentOf(f), ArgumentOf(x), ArgumentOf(y),
                           ArgumentOf(rk), ArgumentOf(x2), ArgumentOf(rk2)});
}

// --- The graphics library -----------------------------------------------------------------------

inline float ScriptedSingle() {
  FuzzInput& in = In();
  const std::uint8_t v = in.Byte();
  switch (v % 8) {
    case 1: { const std::uint32_t bits = in.Integral<std::uint32_t>(); float f; std::memcpy(&f, &bits, 4); return f; }
    case 2: return std::nanf("");
    case 3: return (v & 8) ? INFINITY : -INFINITY;
    case 4: return 3.4e38f;
    case 5: return -0.0f;
    case 6: return -static_cast<float>(v) * 125.0f;
    default: return static_cast<float>(v >> 3) * 500.0f;
  }
}

inline bgr_short ScriptedShort() {
  const std::uint8_t v = In().Byte();
  switch (v % 8) {
    case 4: return -1;
    case 5: return INT16_MAX;
    case 6: return INT16_MIN;
    case 7: return static_cast<bgr_short>(In().Integral<std::uint16_t>());
    default: return static_cast<bgr_short>(v >> 3);
  }
}

// A 16-bit count the reader walks in full (flowsheets, line segments): as ScriptedShort, but a
// long list instead of the largest; within the run's entries.
inline bgr_short ScriptedShortCount() {
  const std::uint8_t v = In().Byte();
  switch (v % 8) {
    case 4: return -1;
    case 5: return static_cast<bgr_short>(TakeEntries(kLongList));
    case 6: return INT16_MIN;
    case 7: return static_cast<bgr_short>(TakeEntries(In().Integral<std::uint16_t>() % 1024));
    default: return static_cast<bgr_short>(TakeEntries(v >> 3));
  }
}

// A load status: mostly 0, else one of the library's or any other value.
inline bgr_short ScriptedGraphicsStatus() {
  const std::uint8_t v = In().Byte();
  if (v < 200) return BGR_OK;
  return static_cast<bgr_short>(v - 200);
}

inline bgr_short GraphicsGetData(const char*, bgr_int*) { return ScriptedGraphicsStatus(); }
inline bgr_short GraphicsFreeData() { return BGR_OK; }
inline bgr_short GraphicsFlowsheetCount() { return ScriptedShortCount(); }
inline bgr_short GraphicsGetFlowsheet(bgr_short, BGRFlowsheetRecord* record) {
  if (!record || In().Byte() >= 230) return 0;
  FillText(record->name, sizeof record->name);
  FillText(record->title, sizeof record->title);
  return 1;
}
inline bgr_short GraphicsBlock(const char*, BGRBlockRecord* record) {
  const bgr_short status = ScriptedGraphicsStatus();
  if (status != BGR_OK || !record) return status;
  record->x = ScriptedSingle();
  record->y = ScriptedSingle();
  record->scale = ScriptedSingle();
  record->orientation = ScriptedShort();
  record->label_x = ScriptedSingle();
  record->label_y = ScriptedSingle();
  FillText(record->text, sizeof record->text);
  FillText(record->icon_name, sizeof record->icon_name);
  return status;
}
inline bgr_short GraphicsIconName(const char*, const char*, char* host_icon_name) {
  if (host_icon_name) FillText(host_icon_name, BGR_ICON_WIDTH);
  return BGR_OK;
}
inline bgr_short GraphicsStream(const char*, BGRStreamRecord* record) {
  const bgr_short status = ScriptedGraphicsStatus();
  if (status != BGR_OK || !record) return status;
  record->x = ScriptedSingle();
  record->y = ScriptedSingle();
  record->segment_count = ScriptedShortCount();
  record->line_reference = ScriptedShort();
  FillText(record->text, sizeof record->text);
  return status;
}
inline bgr_short GraphicsLine(bgr_short, bgr_short, BGRLineRecord* record) {
  const bgr_short status = ScriptedGraphicsStatus();
  if (status != BGR_OK || !record) return status;
  record->x1 = ScriptedSingle();
  record->y1 = ScriptedSingle();
  record->x2 = In().Bool() ? record->x1 : ScriptedSingle();
  record->y2 = In().Bool() ? record->y1 : ScriptedSingle();
  return status;
}

// Tables of scripted routines, installed into the process's bindings.
class ScriptedOutside {
 public:
  ScriptedOutside() {
#define CORVANE_FUZZ_ROUTINE(name, symbol)                                                  \
  toolkit_.name = &ScriptedRoutine<decltype(&::name), detail::k##name>::Call;               \
  if (!RolesOf(symbol).empty() && RolesOf(symbol).size() != DescribedArguments(&::name)) { \
    std::fprintf(stderr, "the role string of %s does not match its arguments\n", symbol);  \
    std::abort();                                                                           \
  }
    CORVANE_TOOLKIT_ROUTINES(CORVANE_FUZZ_ROUTINE)
#undef CORVANE_FUZZ_ROUTINE
    toolkit_.TKCOMP = &ScriptedTKCOMP;
    toolkit_.TKVLE = &ScriptedTKVLE;
    graphics_.BGRGetData = &GraphicsGetData;
    graphics_.BGRFreeData = &GraphicsFreeData;
    graphics_.BGRGetNumberOfFlowsheets = &GraphicsFlowsheetCount;
    graphics_.BGRGetFlowsheet = &GraphicsGetFlowsheet;
    graphics_.BGRGetBlockGraphic = &GraphicsBlock;
    graphics_.BGRGetVQIconName = &GraphicsIconName;
    graphics_.BGRGetStreamGraphic = &GraphicsStream;
    graphics_.BGRGetStreamLine = &GraphicsLine;
    outside::Toolkit().UseTable(toolkit_);
    outside::Graphics().UseTable(graphics_);
  }
  ScriptedOutside(const ScriptedOutside&) = delete;
  ScriptedOutside& operator=(const ScriptedOutside&) = delete;

 private:
  outside::ToolkitTable toolkit_;
  outside::GraphicsTable graphics_;
};

}  // namespace corvane::fuzz
