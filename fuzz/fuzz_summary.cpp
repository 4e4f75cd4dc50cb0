// Arbitrary bytes as a summary file, opened in-process through TKOPEN and TKINI2 the way the reader
// opens a run, then every routine of the toolkit asked of what it read: the run information, every
// list, and every stream's and block's routines, each with the true counts, counts too small, zero,
// negative and larger than needed, and with IDs the run does not have; for blocks also their generic
// results, columns, stage profiles and the conversion of each scalar profile, column sections with
// their point profiles, internal streams, reboilers, strippers, pumparounds and rate-based results,
// curves, compressor tables, pipe results, exchanger lists and equilibrium results.
//
// Promises checked (toolkit/sumaccess.h, docs/summary-format.md): a status from the documented set,
// with its reason logged for a refused file; a refused or closed run answers zero counts and
// "no results"; a count comes back as the true number whatever room was given, and nothing is
// written past the room (the buffers are sized exactly); a smaller room gets the same first records
// and a larger one the same records followed by blanks; records are blank-padded, without zero
// bytes; IDs are not blank; the counts of TKINFO and TKCOMP agree with the lists.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz_common.h"
#include "fuzz/fuzz_settings.h"
#include "tests/support/host_env.h"
#include "toolkit/status.h"
#include "toolkit/sumaccess.h"
#include "toolkit/testing/toolkit_session.h"

namespace {

using corvane::toolkit::testing::Padded;
using corvane::toolkit::testing::ToolkitSession;
using corvane::toolkit::testing::Trimmed;

constexpr int kMaxItems = 48;     // streams and blocks asked for, per input
constexpr unsigned char kUnwritten = 0xA5;

// One array argument: which count sizes it, how many elements per counted entry, the bytes of one
// element, whether it holds text records, and the second count that sizes a table laid out by both
// (-1 for none).
struct ArrayShape {
  int count;
  std::size_t per_entry;
  std::size_t element_size;
  bool text;
  int by = -1;
};

constexpr std::size_t kMaxArrays = 11;  // the most array arguments of a routine (TKICST)
constexpr std::size_t kMaxCounts = 3;   // the most count arguments (TKTRRS)

// The count arguments of one call, held in place.
class Counts {
 public:
  Counts() = default;
  Counts(std::initializer_list<tk_int> counts) {
    FUZZ_CHECK(counts.size() <= kMaxCounts);
    for (tk_int count : counts) counts_[size_++] = count;
  }
  // `size` counts of `value`.
  static Counts Of(std::size_t size, tk_int value) {
    Counts counts;
    FUZZ_CHECK(size <= kMaxCounts);
    counts.size_ = size;
    counts.counts_.fill(value);
    return counts;
  }
  tk_int& operator[](std::size_t i) { return counts_[i]; }
  tk_int operator[](std::size_t i) const { return counts_[i]; }
  tk_int* data() { return counts_.data(); }
  const tk_int* begin() const { return counts_.data(); }
  const tk_int* end() const { return counts_.data() + size_; }
  tk_int* begin() { return counts_.data(); }
  tk_int* end() { return counts_.data() + size_; }
  bool operator==(const Counts& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }

 private:
  std::array<tk_int, kMaxCounts> counts_{};
  std::size_t size_ = 0;
};

// What one call served: its counts and status as it left them, and the bytes of every array (views
// of the exactly sized buffers the call was handed, kept with it; moved, never copied).
struct Served {
  Served() = default;
  Served(Served&&) = default;
  Served& operator=(Served&&) = default;

  Counts counts;
  tk_int status = -1;
  std::array<std::vector<char>, kMaxArrays> buffers;
  std::array<std::string_view, kMaxArrays> arrays;
};

// Calls `routine(counts, arrays, status)` with arrays sized exactly for `rooms` (no buffer at all
// for a room below 1).
template <class Routine>
Served Serve(std::span<const ArrayShape> shapes, const Routine& routine, const Counts& rooms) {
  FUZZ_CHECK(shapes.size() <= kMaxArrays);
  Served served;
  std::array<char*, kMaxArrays> pointers{};
  for (std::size_t j = 0; j < shapes.size(); ++j) {
    const ArrayShape& shape = shapes[j];
    tk_int room = rooms[static_cast<std::size_t>(shape.count)];
    if (shape.by >= 0) {
      const tk_int second = rooms[static_cast<std::size_t>(shape.by)];
      room = room > 0 && second > 0 ? room * second : 0;
    }
    std::vector<char>& bytes = served.buffers[j];
    if (room > 0) bytes.assign(static_cast<std::size_t>(room) * shape.per_entry * shape.element_size, static_cast<char>(kUnwritten));
    pointers[j] = bytes.empty() ? nullptr : bytes.data();
    served.arrays[j] = std::string_view(bytes.data(), bytes.size());
  }
  served.counts = rooms;
  routine(served.counts.data(), pointers.data(), &served.status);
  return served;
}

template <class Routine>
Served Serve(std::initializer_list<ArrayShape> shapes, const Routine& routine, const Counts& rooms) {
  return Serve(std::span<const ArrayShape>(shapes.begin(), shapes.size()), routine, rooms);
}

// The records of a text array: blank-padded texts without zero bytes.
void CheckTextRecords(std::string_view bytes) { FUZZ_CHECK(bytes.find('\0') == std::string_view::npos); }

bool AllBlank(std::string_view bytes) { return bytes.find_first_not_of(' ') == std::string_view::npos; }

// Calls `routine` with every kind of room and checks that the answers agree; returns the answer
// with rooms of exactly the true counts.
template <class Routine>
Served CheckRooms(std::span<const ArrayShape> shapes, const Routine& routine, std::size_t count_arguments) {
  const Served probe = Serve(shapes, routine, Counts::Of(count_arguments, 0));
  const Counts truth = probe.counts;
  for (tk_int n : truth) FUZZ_CHECK(n >= 0 && n <= 32767);
  Served exact = Serve(shapes, routine, truth);
  FUZZ_CHECK(exact.counts == truth);
  FUZZ_CHECK(exact.status == probe.status);
  for (std::size_t j = 0; j < shapes.size(); ++j)
    if (shapes[j].text) CheckTextRecords(exact.arrays[j]);

  // Rooms one short, one, none (-1), two more than needed and half.
  const auto room_of = [](int variation, tk_int n) -> tk_int {
    switch (variation) {
      case 0: return n > 0 ? n - 1 : 0;
      case 1: return 1;
      case 2: return -1;
      case 3: return n + 2;
      default: return n / 2;
    }
  };
  for (int variation = 0; variation < 5; ++variation) {
    Counts rooms = truth;
    for (tk_int& room : rooms) room = room_of(variation, room);
    const Served served = Serve(shapes, routine, rooms);
    FUZZ_CHECK(served.counts == truth);
    FUZZ_CHECK(served.status == exact.status);
    for (std::size_t j = 0; j < shapes.size(); ++j) {
      const ArrayShape& shape = shapes[j];
      if (shape.text) CheckTextRecords(served.arrays[j]);
      if (shape.by >= 0) continue;  // a table's layout follows the rooms given
      const tk_int room = std::max<tk_int>(rooms[static_cast<std::size_t>(shape.count)], 0);
      const tk_int n = truth[static_cast<std::size_t>(shape.count)];
      const std::size_t entry_bytes = shape.per_entry * shape.element_size;
      const std::size_t common = static_cast<std::size_t>(std::min(room, n)) * entry_bytes;
      FUZZ_CHECK(served.arrays[j].compare(0, common, exact.arrays[j], 0, common) == 0);
      if (shape.text && room > n) FUZZ_CHECK(AllBlank(served.arrays[j].substr(common)));
    }
  }
  return exact;
}

template <class Routine>
Served CheckRooms(std::initializer_list<ArrayShape> shapes, const Routine& routine, std::size_t count_arguments) {
  return CheckRooms(std::span<const ArrayShape>(shapes.begin(), shapes.size()), routine, count_arguments);
}

std::vector<std::string> RecordsOf(std::string_view bytes, std::size_t width) {
  std::vector<std::string> records;
  for (std::size_t at = 0; at + width <= bytes.size(); at += width) records.push_back(Trimmed(bytes.substr(at, width)));
  return records;
}

std::string Field(const std::string& text, std::size_t width) { return Padded(text, width); }

// --- The lists --------------------------------------------------------------------------------

Served Streams() {
  return CheckRooms({{0, 1, 256, true}, {0, 1, 12, true}},
                    [](tk_int* counts, char** arrays, tk_int* status) {
                      TKSIDS(&counts[0], arrays[0], 256, arrays[1], 12, status);
                    },
                    1);
}

Served Blocks() {
  return CheckRooms({{0, 1, 256, true}, {0, 1, 12, true}},
                    [](tk_int* counts, char** arrays, tk_int* status) {
                      TKBIDS(&counts[0], arrays[0], 256, arrays[1], 12, status);
                    },
                    1);
}

Served Components() {
  return CheckRooms({{0, 1, 8, true}, {1, 1, 8, true}},
                    [](tk_int* counts, char** arrays, tk_int*) {
                      TKCIDS(&counts[0], &counts[1], arrays[0], 8, arrays[1], 8);
                    },
                    2);
}

// TKALIS and TKCASN: one record per ID given; an ID the run does not have gets blanks and status 14.
void CheckPerComponent(const std::vector<std::string>& ids) {
  std::vector<std::string> asked = ids;
  asked.push_back("NO-SUCH");
  for (bool with_unknown : {false, true}) {
    const std::vector<std::string>& list = with_unknown ? asked : ids;
    std::string id_bytes;
    for (const std::string& id : list) id_bytes += Field(id, 8);
    for (int routine = 0; routine < 2; ++routine) {
      tk_int count = static_cast<tk_int>(list.size()), status = -1;
      std::vector<char> out(list.size() * 12, static_cast<char>(kUnwritten));
      std::string ids_copy = id_bytes;
      if (routine == 0) TKALIS(&count, ids_copy.data(), 8, out.empty() ? nullptr : out.data(), 12, &status);
      else TKCASN(&count, ids_copy.data(), 8, out.empty() ? nullptr : out.data(), 12, &status);
      FUZZ_CHECK(count == static_cast<tk_int>(list.size()));
      const bool known = !with_unknown || ids.size() == list.size();
      FUZZ_CHECK(status == (known ? TK_OK : TK_UNKNOWN_COMPONENT));
      const std::string bytes(out.begin(), out.end());
      CheckTextRecords(bytes);
      if (with_unknown) FUZZ_CHECK(bytes.substr(bytes.size() - 12) == std::string(12, ' '));
    }
  }
}

void CheckProperties(tk_int components) {
  for (const char* keyword : {"MW", "TB", "VSTD", "NO-SUCH", ""}) {
    Served served = CheckRooms({{0, 1, sizeof(double), false}},
                               [keyword](tk_int* counts, char** arrays, tk_int*) {
                                 std::string key = Field(keyword, 8);
                                 char units[16];
                                 TKCPRP(key.data(), 8, &counts[0], reinterpret_cast<double*>(arrays[0]), units, 16);
                                 CheckTextRecords(std::string_view(units, 16));
                               },
                               1);
    FUZZ_CHECK(served.counts[0] == components);
  }
}

// --- Streams and blocks -----------------------------------------------------------------------

void CheckStream(const std::string& id, bool known) {
  const std::string name = Field(id, 256);
  char first[256], second[256];
  tk_int substreams = -1, values = -1, status = -1;
  std::string field = name;
  TKSINF(field.data(), 256, first, 256, second, 256, &substreams, &values, &status);
  FUZZ_CHECK(status == (known ? TK_OK : TK_UNKNOWN_STREAM));
  FUZZ_CHECK(values >= 0 && substreams >= 0);
  if (!known) FUZZ_CHECK(values == 0);
  CheckTextRecords(std::string_view(first, 256));
  CheckTextRecords(std::string_view(second, 256));

  const Served base = CheckRooms(
      {{0, 4, 16, true}, {0, 1, sizeof(double), false}, {0, 1, 12, true}, {0, 1, 16, true}},
      [&name](tk_int* counts, char** arrays, tk_int* call_status) {
        std::string field = name;
        TKSTRM(field.data(), 256, &counts[0], arrays[0], 16, reinterpret_cast<double*>(arrays[1]), arrays[2], 12,
               arrays[3], 16, call_status);
      },
      1);
  FUZZ_CHECK(base.counts[0] == values);
  FUZZ_CHECK(base.status == status);

  tk_int property_values = -1;
  field = name;
  TKNSPR(field.data(), 256, &property_values, &status);
  FUZZ_CHECK(status == (known ? TK_OK : TK_UNKNOWN_STREAM));
  FUZZ_CHECK(property_values >= 0);
  const Served properties = CheckRooms(
      {{0, 1, 12, true}, {0, 1, 8, true}, {0, 1, 8, true}, {0, 1, 8, true}, {0, 1, 4, true}, {0, 1, 4, true},
       {0, 1, sizeof(double), false}, {0, 1, 12, true}, {0, 1, 16, true}},
      [&name](tk_int* counts, char** arrays, tk_int* call_status) {
        std::string field = name;
        TKSPRP(field.data(), 256, &counts[0], arrays[0], 12, arrays[1], 8, arrays[2], 8, arrays[3], 8, arrays[4], 4,
               arrays[5], 4, reinterpret_cast<double*>(arrays[6]), arrays[7], 12, arrays[8], 16, call_status);
      },
      1);
  FUZZ_CHECK(properties.counts[0] == property_values);
}

// TKNRES and TKBRES: the generic results of a block, their component fields laid out by both counts.
void CheckBlockResults(const std::string& name, bool known) {
  tk_int entries = -1, fields = -1, status = -1;
  std::string field = name;
  TKNRES(field.data(), 256, &entries, &fields, &status);
  FUZZ_CHECK(status == (known ? TK_OK : TK_UNKNOWN_BLOCK));
  FUZZ_CHECK(entries >= 0 && fields >= 0);
  if (!known) FUZZ_CHECK(entries == 0 && fields == 0);
  const Served served = CheckRooms(
      {{0, 1, 12, true}, {0, 1, 8, true, 1}, {0, 1, sizeof(tk_int), false}, {0, 1, sizeof(tk_int), false},
       {0, 1, 8, true}, {0, 1, sizeof(double), false}, {0, 1, 12, true}, {0, 1, 16, true}},
      [&name](tk_int* counts, char** arrays, tk_int*) {
        std::string block = name;
        TKBRES(block.data(), 256, &counts[0], &counts[1], arrays[0], 12, arrays[1], 8,
               reinterpret_cast<tk_int*>(arrays[2]), reinterpret_cast<tk_int*>(arrays[3]), arrays[4], 8,
               reinterpret_cast<double*>(arrays[5]), arrays[6], 12, arrays[7], 16);
      },
      2);
  FUZZ_CHECK(served.counts == (Counts{entries, fields}));
  std::vector<tk_int> types(static_cast<std::size_t>(entries));
  if (entries > 0) std::memcpy(types.data(), served.arrays[2].data(), types.size() * sizeof(tk_int));
  for (tk_int type : types) FUZZ_CHECK(type >= 1 && type <= 3);
  for (const std::string& entry_name : RecordsOf(served.arrays[0], 12)) FUZZ_CHECK(!entry_name.empty());
}

// A profile's conversion: to the set's units, or refused; never a count or status outside the contract.
void CheckConversion(const std::string& name, const std::string& type, const std::string& id, std::string basis,
                     std::string units, std::vector<double> values) {
  std::string path(4 * 16, '\0'), list(16, '\0');
  const std::string records[] = {"BLOCK", type, id, "RAD_PR2S"};
  for (std::size_t i = 0; i < 4; ++i)
    std::memcpy(&path[i * 16], records[i].data(), std::min<std::size_t>(16, records[i].size()));
  tk_int path_count = 4, list_count = 1, stages = static_cast<tk_int>(values.size()), status = -1;
  const std::vector<double> before = values;
  std::string block = name;
  TKPRFR(block.data(), 256, path.data(), 16, &path_count, list.data(), 16, &list_count, &stages,
         values.empty() ? nullptr : values.data(), basis.data(), 12, units.data(), 16, &status);
  // A type of 12 characters may have been cut by TKBIDS: the path then need not name the block.
  FUZZ_CHECK(status == TK_OK || status == TK_UNKNOWN_ITEM || (status == TK_BAD_ARGUMENT && type.size() == 12));
  FUZZ_CHECK(stages == static_cast<tk_int>(before.size()) && path_count == 4 && list_count == 1);
  CheckTextRecords(units);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (status != TK_OK || before[i] >= corvane::toolkit::testing::kMissing) FUZZ_CHECK(values[i] == before[i]);
  }
  path_count = 3;
  TKPRFR(block.data(), 256, path.data(), 16, &path_count, list.data(), 16, &list_count, &stages,
         values.empty() ? nullptr : values.data(), basis.data(), 12, units.data(), 16, &status);
  FUZZ_CHECK(status == TK_BAD_ARGUMENT);
}

// TKNCOL, TKPROF, TKPROP, TKPRO1, TKPRO2 and TKPRFR for the first columns and profiles of a block.
void CheckColumns(const std::string& name, const std::string& id, const std::string& type, bool known) {
  constexpr tk_int kMaxColumns = 4;
  constexpr std::size_t kMaxProfiles = 8;
  tk_int columns = -1;
  std::string field = name;
  TKNCOL(field.data(), 256, &columns);
  FUZZ_CHECK(columns >= 0 && (known || columns == 0));
  for (tk_int column = 0; column <= std::min(columns, kMaxColumns) + 1; ++column) {
    const bool exists = column >= 1 && column <= columns;
    tk_int asked = column, stages = -1, components = -1, profiles = -1;
    field = name;
    TKPROF(field.data(), 256, &asked, &stages, &components, &profiles);
    FUZZ_CHECK(stages >= 0 && stages <= 32767 && components >= 0 && profiles >= 0);
    if (!exists) FUZZ_CHECK(stages == 0 && components == 0 && profiles == 0);
    const Served list = CheckRooms({{0, 1, sizeof(tk_int), false}, {0, 1, 12, true}},
                                   [&name, column](tk_int* counts, char** arrays, tk_int* status) {
                                     std::string block = name;
                                     tk_int asked_column = column;
                                     TKPROP(block.data(), 256, &asked_column, &counts[0],
                                            reinterpret_cast<tk_int*>(arrays[0]), arrays[1], 12, status);
                                   },
                                   1);
    FUZZ_CHECK(list.counts[0] == profiles);
    FUZZ_CHECK(list.status == (exists ? TK_OK : known ? TK_UNKNOWN_ITEM : TK_UNKNOWN_BLOCK));
    const std::vector<std::string> properties = RecordsOf(list.arrays[1], 12);
    for (std::size_t p = 0; p < properties.size() && p < kMaxProfiles; ++p) {
      tk_int kind = 0;
      std::memcpy(&kind, list.arrays[0].data() + p * sizeof(tk_int), sizeof kind);
      FUZZ_CHECK(kind == 1 || kind == 2);
      std::string basis(12, ' '), units(16, ' ');
      const Served profile =
          kind == 1
              ? CheckRooms({{0, 1, sizeof(double), false}},
                           [&](tk_int* counts, char** arrays, tk_int* status) {
                             std::string block = name, property = Field(properties[p], 12);
                             tk_int asked_column = column;
                             TKPRO1(block.data(), 256, property.data(), 12, &asked_column, &counts[0],
                                    reinterpret_cast<double*>(arrays[0]), basis.data(), 12, units.data(), 16, status);
                             FUZZ_CHECK(Trimmed(property) == properties[p]);
                           },
                           1)
              : CheckRooms({{0, 1, 8, true}, {0, 1, sizeof(double), false, 1}},
                           [&](tk_int* counts, char** arrays, tk_int* status) {
                             std::string block = name, property = Field(properties[p], 12);
                             tk_int asked_column = column;
                             TKPRO2(block.data(), 256, property.data(), 12, &asked_column, &counts[0], arrays[0], 8,
                                    &counts[1], reinterpret_cast<double*>(arrays[1]), basis.data(), 12, units.data(),
                                    16, status);
                           },
                           2);
      FUZZ_CHECK(profile.status == TK_OK);
      FUZZ_CHECK(profile.counts[0] == (kind == 1 ? stages : components));
      if (kind == 2) FUZZ_CHECK(profile.counts[1] == stages);
      CheckTextRecords(basis);
      CheckTextRecords(units);
      if (kind == 1) {
        std::vector<double> values(static_cast<std::size_t>(stages));
        if (stages > 0) std::memcpy(values.data(), profile.arrays[0].data(), values.size() * sizeof(double));
        CheckConversion(name, type, id, basis, units, values);
      }
    }
  }
}

// --- The block models besides columns ------------------------------------------------------------

constexpr std::size_t kMaxModelItems = 4;  // curves, properties and components asked for, per block

// The status a block's model routine answers: its data, none of that model, or no such block.
bool ModelStatus(tk_int status, bool known) {
  return known ? status == TK_OK || status == TK_UNKNOWN_ITEM : status == TK_UNKNOWN_BLOCK;
}

// The typed entries of a list: type codes 1 to 3, names not blank.
void CheckTypedList(const Served& served, std::size_t names, std::size_t type_codes) {
  for (const std::string& entry_name : RecordsOf(served.arrays[names], 12)) FUZZ_CHECK(!entry_name.empty());
  for (std::size_t i = 0; i < static_cast<std::size_t>(served.counts[0]); ++i) {
    tk_int type = 0;
    std::memcpy(&type, served.arrays[type_codes].data() + i * sizeof(tk_int), sizeof type);
    FUZZ_CHECK(type >= 1 && type <= 3);
  }
}

// TKNHCR, TKLHCR, TKSHCR, TKHCUR and TKNHCP for the first curves and properties of a block.
void CheckCurves(const std::string& name, bool known) {
  tk_int curves = -1;
  std::string field = name;
  TKNHCR(field.data(), 256, &curves);
  FUZZ_CHECK(curves >= 0 && (known || curves == 0));
  const Served list = CheckRooms({{0, 1, 8, true}, {0, 1, 16, true}, {0, 1, sizeof(tk_int), false}},
                                 [&name](tk_int* counts, char** arrays, tk_int* status) {
                                   std::string block = name;
                                   TKLHCR(block.data(), 256, &counts[0], arrays[0], 8, arrays[1], 16,
                                          reinterpret_cast<tk_int*>(arrays[2]), status);
                                 },
                                 1);
  FUZZ_CHECK(list.counts[0] == curves);
  FUZZ_CHECK(list.status == (known ? TK_OK : TK_UNKNOWN_BLOCK));
  const std::vector<std::string> ids = RecordsOf(list.arrays[0], 8), properties = RecordsOf(list.arrays[1], 16);
  for (std::size_t c = 0; c < ids.size() && c < kMaxModelItems; ++c) {
    FUZZ_CHECK(!ids[c].empty() && !properties[c].empty());
    tk_int tag = 0;
    std::memcpy(&tag, list.arrays[2].data() + c * sizeof(tk_int), sizeof tag);
    tk_int points = -1, property_count = -1, asked_tag = tag;
    std::string block = name, id = Field(ids[c], 8), property = Field(properties[c], 16);
    TKSHCR(block.data(), 256, id.data(), 8, property.data(), 16, &asked_tag, &points, &property_count);
    FUZZ_CHECK(points >= 0 && property_count >= 0);
    const Served table = CheckRooms(
        {{0, 1, sizeof(tk_int), false}, {0, 1, sizeof(double), false}, {0, 1, sizeof(double), false},
         {0, 1, sizeof(double), false}, {0, 1, sizeof(double), false}},
        [&](tk_int* counts, char** arrays, tk_int* status) {
          std::string b = name, i = Field(ids[c], 8), p = Field(properties[c], 16);
          tk_int t = tag;
          TKHCUR(b.data(), 256, i.data(), 8, p.data(), 16, &t, &counts[0], reinterpret_cast<tk_int*>(arrays[0]),
                 reinterpret_cast<double*>(arrays[1]), reinterpret_cast<double*>(arrays[2]),
                 reinterpret_cast<double*>(arrays[3]), reinterpret_cast<double*>(arrays[4]), status);
        },
        1);
    FUZZ_CHECK(table.status == TK_OK && table.counts[0] == points);
    for (tk_int d = 0; d <= std::min<tk_int>(property_count, kMaxModelItems) + 1; ++d) {
      std::string texts[8];
      const Served values = CheckRooms(
          {{0, 1, sizeof(double), false}},
          [&](tk_int* counts, char** arrays, tk_int* status) {
            std::string b = name, i = Field(ids[c], 8), p = Field(properties[c], 16);
            const std::size_t widths[8] = {12, 8, 8, 8, 4, 4, 12, 16};
            for (std::size_t k = 0; k < 8; ++k) texts[k].assign(widths[k], static_cast<char>(kUnwritten));
            tk_int t = tag, index = d;
            TKNHCP(b.data(), 256, i.data(), 8, p.data(), 16, &t, &counts[0], &index, texts[0].data(), 12,
                   texts[1].data(), 8, texts[2].data(), 8, texts[3].data(), 8, texts[4].data(), 4, texts[5].data(), 4,
                   reinterpret_cast<double*>(arrays[0]), texts[6].data(), 12, texts[7].data(), 16, status);
            for (const std::string& text : texts) {
              CheckTextRecords(text);
              FUZZ_CHECK(text.find(static_cast<char>(kUnwritten)) == std::string::npos);
            }
          },
          1);
      const bool exists = d >= 1 && d <= property_count;
      FUZZ_CHECK(values.status == (exists ? TK_OK : TK_UNKNOWN_ITEM));
      FUZZ_CHECK(values.counts[0] == (exists ? points : 0));
    }
  }
}

// TKNMCP, TKNPER and the three compressor tables, laid out by both of their counts.
void CheckCompressor(const std::string& name, bool known) {
  tk_int sizes[6] = {-1, -1, -1, -1, -1, -1};  // stages, per stage, coolers, per cooler, per set, sets
  std::string field = name;
  TKNMCP(field.data(), 256, &sizes[0], &sizes[1], &sizes[2], &sizes[3]);
  TKNPER(field.data(), 256, &sizes[4], &sizes[5]);
  for (tk_int size : sizes) FUZZ_CHECK(size >= 0 && (known || size == 0));
  using TableRoutine = decltype(&::TKMCPR);
  const struct {
    TableRoutine routine;
    tk_int per_row, rows;
  } tables[] = {{&::TKMCPR, sizes[1], sizes[0]}, {&::TKMCCP, sizes[3], sizes[2]}, {&::TKPERF, sizes[4], sizes[5]}};
  tk_int first_status = -2;
  for (const auto& table : tables) {
    const Served served = CheckRooms(
        {{0, 1, 12, true}, {0, 1, sizeof(double), false, 1}, {0, 1, 12, true}, {0, 1, 16, true}},
        [&](tk_int* counts, char** arrays, tk_int* status) {
          std::string block = name;
          table.routine(block.data(), 256, &counts[0], &counts[1], arrays[0], 12, reinterpret_cast<double*>(arrays[1]),
                        arrays[2], 12, arrays[3], 16, status);
        },
        2);
    FUZZ_CHECK(served.counts == (Counts{table.per_row, table.rows}));
    FUZZ_CHECK(ModelStatus(served.status, known));
    if (first_status == -2) first_status = served.status;
    FUZZ_CHECK(served.status == first_status);
    for (const std::string& value_name : RecordsOf(served.arrays[0], 12)) FUZZ_CHECK(!value_name.empty());
  }
}

// TKPLSZ, TKPLIO, TKPLCP and TKPLCO for the first components of a pipe, and one it does not list.
void CheckPipe(const std::string& name, bool known) {
  tk_int sizes[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1}, status = -1;
  std::string field = name;
  TKPLSZ(field.data(), 256, &sizes[0], &sizes[1], &sizes[2], &sizes[3], &sizes[4], &sizes[5], &sizes[6], &sizes[7],
         &sizes[8], &status);
  FUZZ_CHECK(ModelStatus(status, known));
  FUZZ_CHECK(sizes[0] >= 0 && sizes[1] == sizes[2] && sizes[2] >= 0);
  for (int k = 3; k < 9; ++k) FUZZ_CHECK(sizes[k] == 0);
  if (status != TK_OK) FUZZ_CHECK(sizes[0] == 0 && sizes[1] == 0);
  const Served entries = CheckRooms(
      {{0, 1, 12, true}, {0, 1, sizeof(tk_int), false}, {0, 1, 12, true}, {0, 1, 12, true},
       {0, 1, sizeof(double), false}, {0, 1, sizeof(double), false}, {0, 1, 12, true}, {0, 1, 16, true}},
      [&name](tk_int* counts, char** arrays, tk_int* call_status) {
        std::string block = name;
        TKPLIO(block.data(), 256, &counts[0], arrays[0], 12, reinterpret_cast<tk_int*>(arrays[1]), arrays[2], 12,
               arrays[3], 12, reinterpret_cast<double*>(arrays[4]), reinterpret_cast<double*>(arrays[5]), arrays[6],
               12, arrays[7], 16, call_status);
      },
      1);
  FUZZ_CHECK(entries.counts[0] == sizes[0] && entries.status == status);
  CheckTypedList(entries, 0, 1);
  const Served components = CheckRooms({{0, 1, 12, true}},
                                       [&name](tk_int* counts, char** arrays, tk_int* call_status) {
                                         std::string block = name;
                                         TKPLCP(block.data(), 256, &counts[0], arrays[0], 12, call_status);
                                       },
                                       1);
  FUZZ_CHECK(components.counts[0] == sizes[2] && components.status == status);
  std::vector<std::string> ids = RecordsOf(components.arrays[0], 12);
  if (ids.size() > kMaxModelItems) ids.resize(kMaxModelItems);
  if (status == TK_OK) ids.push_back("NO-SUCH");
  for (const std::string& id : ids) {
    const Served values = CheckRooms({{0, 1, sizeof(double), false}, {0, 1, sizeof(double), false}},
                                     [&](tk_int* counts, char** arrays, tk_int* call_status) {
                                       std::string block = name, component = Field(id, 12), text(12, ' '),
                                                   units(16, ' ');
                                       TKPLCO(block.data(), 256, &counts[0], component.data(), 12,
                                              reinterpret_cast<double*>(arrays[0]),
                                              reinterpret_cast<double*>(arrays[1]), text.data(), 12, units.data(), 16,
                                              call_status);
                                       CheckTextRecords(text);
                                       CheckTextRecords(units);
                                     },
                                     1);
    const bool listed = id != "NO-SUCH";
    FUZZ_CHECK(values.status == (listed ? TK_OK : TK_UNKNOWN_COMPONENT));
    FUZZ_CHECK(values.counts[0] == (listed ? sizes[1] : 0));
  }
}

// TKNHXD, TKNHXT and the six exchanger lists.
void CheckExchanger(const std::string& name, bool known) {
  tk_int counts[8] = {-1, -1, -1, -1, -1, -1, -1, -1};  // TKNHXD's two, then TKNHXT's six
  std::string field = name;
  TKNHXD(field.data(), 256, &counts[0], &counts[1]);
  TKNHXT(field.data(), 256, &counts[2], &counts[3], &counts[4], &counts[5], &counts[6], &counts[7]);
  for (tk_int count : counts) FUZZ_CHECK(count >= 0 && (known || count == 0));
  FUZZ_CHECK(counts[0] == counts[2] && counts[1] == counts[3]);
  tk_int first_status = -2;
  const auto same_status = [&](tk_int status) {
    FUZZ_CHECK(ModelStatus(status, known));
    if (first_status == -2) first_status = status;
    FUZZ_CHECK(status == first_status);
  };
  using RealRoutine = decltype(&::TKHXD1);
  const std::pair<RealRoutine, tk_int> real_lists[] = {{&::TKHXD1, counts[0]}, {&::TKHXD2, counts[1]},
                                                       {&::TKHXNO, counts[7]}};
  for (const auto& [list_routine, count] : real_lists) {
    const auto routine = list_routine;  // a structured binding cannot be captured
    const Served served = CheckRooms(
        {{0, 1, 12, true}, {0, 1, sizeof(double), false}, {0, 1, 12, true}, {0, 1, 16, true}},
        [&name, routine](tk_int* list_counts, char** arrays, tk_int* status) {
          std::string block = name;
          routine(block.data(), 256, &list_counts[0], arrays[0], 12, reinterpret_cast<double*>(arrays[1]), arrays[2],
                  12, arrays[3], 16, status);
        },
        1);
    FUZZ_CHECK(served.counts[0] == count);
    same_status(served.status);
  }
  using TypedRoutine = decltype(&::TKHXSH);
  const std::pair<TypedRoutine, tk_int> typed_lists[] = {{&::TKHXSH, counts[4]}, {&::TKHXTU, counts[5]},
                                                         {&::TKHXBA, counts[6]}};
  for (const auto& [list_routine, count] : typed_lists) {
    const auto routine = list_routine;  // a structured binding cannot be captured
    const Served served = CheckRooms(
        {{0, 1, 12, true}, {0, 1, sizeof(tk_int), false}, {0, 1, sizeof(tk_int), false}, {0, 1, 12, true},
         {0, 1, sizeof(double), false}, {0, 1, 12, true}, {0, 1, 16, true}},
        [&name, routine](tk_int* list_counts, char** arrays, tk_int* status) {
          std::string block = name;
          routine(block.data(), 256, &list_counts[0], arrays[0], 12, reinterpret_cast<tk_int*>(arrays[1]),
                  reinterpret_cast<tk_int*>(arrays[2]), arrays[3], 12, reinterpret_cast<double*>(arrays[4]), arrays[5],
                  12, arrays[6], 16, status);
        },
        1);
    FUZZ_CHECK(served.counts[0] == count);
    same_status(served.status);
    CheckTypedList(served, 0, 1);
  }
}

// TKVLE: given no room, it fills the run's components and five positions more, never past them.
void CheckEquilibrium(const std::string& name, bool known) {
  tk_int components = 0, extra = 0;
  TKCOMP(&components, &extra);
  const std::size_t positions = static_cast<std::size_t>(components) + TK_EQUILIBRIUM_SPARE_POSITIONS;
  std::string ids((positions + 1) * 8, static_cast<char>(kUnwritten));
  std::vector<std::vector<double>> reals(6, std::vector<double>(positions + 1, -7.0));
  std::string block = name;
  tk_int flag = -1, count = -1;
  TKVLE(block.data(), 256, &flag, &count, ids.data(), 8, reals[0].data(), reals[1].data(), reals[2].data(),
        reals[3].data(), reals[4].data(), reals[5].data());
  FUZZ_CHECK(flag == 0 || flag == 1);
  FUZZ_CHECK(count >= 0 && count <= components && (flag == 1 || count == 0));
  if (!known) FUZZ_CHECK(flag == 0);
  FUZZ_CHECK(ids.substr(positions * 8) == std::string(8, static_cast<char>(kUnwritten)));
  for (const std::vector<double>& values : reals) FUZZ_CHECK(values[positions] == -7.0);
  const std::vector<std::string> filled = RecordsOf(ids.substr(0, positions * 8), 8);
  for (std::size_t i = 0; i < filled.size(); ++i) FUZZ_CHECK(filled[i].empty() == (i >= static_cast<std::size_t>(count)));
  CheckTextRecords(std::string_view(ids).substr(0, positions * 8));
}

// --- Column sections, internal streams, reboilers and sub-columns --------------------------------

// The status of a routine about column `column` or an item of it: OK when it exists, else no such
// item (of a block the run has) or no such block.
tk_int ItemStatus(bool exists, bool known) { return exists ? TK_OK : known ? TK_UNKNOWN_ITEM : TK_UNKNOWN_BLOCK; }

// TKSSEC, TKSCRS, TKPSEC and TKSCPR of one section, and TKSCPR of a variable it does not have.
void CheckSection(const std::string& name, tk_int column, const std::string& type, tk_int number) {
  const auto call = [&](auto&& routine) {
    std::string block = name, section = Field(type, 12);
    tk_int asked_column = column, asked_number = number;
    routine(block, asked_column, section, asked_number);
    FUZZ_CHECK(Trimmed(section) == type && asked_column == column && asked_number == number);
  };
  tk_int points = -1, variables = -1, results = -1, status = -1;
  call([&](std::string& block, tk_int& c, std::string& section, tk_int& n) {
    TKSSEC(block.data(), 256, &c, section.data(), 12, &n, &points, &variables, &results, &status);
  });
  FUZZ_CHECK(status == TK_OK && points >= 0 && variables >= 0 && results >= 0);
  const Served scalars = CheckRooms(
      {{0, 1, 12, true}, {0, 1, sizeof(tk_int), false}, {0, 1, sizeof(tk_int), false}, {0, 1, 12, true},
       {0, 1, sizeof(double), false}, {0, 1, 12, true}, {0, 1, 16, true}},
      [&](tk_int* counts, char** arrays, tk_int* call_status) {
        call([&](std::string& block, tk_int& c, std::string& section, tk_int& n) {
          TKSCRS(block.data(), 256, &c, section.data(), 12, &n, &counts[0], arrays[0], 12,
                 reinterpret_cast<tk_int*>(arrays[1]), reinterpret_cast<tk_int*>(arrays[2]), arrays[3], 12,
                 reinterpret_cast<double*>(arrays[4]), arrays[5], 12, arrays[6], 16, call_status);
        });
      },
      1);
  FUZZ_CHECK(scalars.status == TK_OK && scalars.counts[0] == results);
  CheckTypedList(scalars, 0, 1);
  const Served profile_list = CheckRooms({{0, 1, 12, true}, {0, 1, 1, true}},
                                         [&](tk_int* counts, char** arrays, tk_int* call_status) {
                                           call([&](std::string& block, tk_int& c, std::string& section, tk_int& n) {
                                             TKPSEC(block.data(), 256, &c, section.data(), 12, &n, &counts[0],
                                                    arrays[0], 12, arrays[1], 1, call_status);
                                           });
                                         },
                                         1);
  FUZZ_CHECK(profile_list.status == TK_OK && profile_list.counts[0] == variables);
  const std::vector<std::string> names = RecordsOf(profile_list.arrays[0], 12);
  const std::string flags(profile_list.arrays[1]);
  for (std::size_t v = 0; v <= std::min(names.size(), kMaxModelItems); ++v) {
    const bool listed = v < names.size();
    const std::string variable = listed ? names[v] : "NO-SUCH";
    const std::string flag(1, listed ? flags[v] : ' ');
    FUZZ_CHECK(!variable.empty());
    std::string basis(12, ' '), units(16, ' ');
    const auto point_read = [&](tk_int* counts, char** arrays, tk_int* call_status) {
      call([&](std::string& block, tk_int& c, std::string& section, tk_int& n) {
        std::string asked_name = Field(variable, 12), asked_flag = flag;
        TKSCPR(block.data(), 256, &c, section.data(), 12, &n, &counts[0], reinterpret_cast<tk_int*>(arrays[0]),
               asked_name.data(), 12, asked_flag.data(), 1, reinterpret_cast<double*>(arrays[1]), basis.data(), 12,
               units.data(), 16, call_status);
        FUZZ_CHECK(Trimmed(asked_name) == variable && asked_flag == flag);
      });
    };
    if (!listed) {
      const Served unknown = Serve({{0, 1, sizeof(tk_int), false}, {0, 1, sizeof(double), false}}, point_read, Counts{points});
      FUZZ_CHECK(unknown.status == TK_UNKNOWN_ITEM && unknown.counts[0] == points);
      FUZZ_CHECK(unknown.arrays[1] == std::string(static_cast<std::size_t>(points) * sizeof(double),
                                                  static_cast<char>(kUnwritten)));
      continue;
    }
    const Served profile = CheckRooms({{0, 1, sizeof(tk_int), false}, {0, 1, sizeof(double), false}}, point_read, 1);
    FUZZ_CHECK(profile.status == TK_OK && profile.counts[0] == points);
    CheckTextRecords(basis);
    CheckTextRecords(units);
  }
}

// TKNSEC and TKLSEC of a column, and each of its first sections.
tk_int CheckSections(const std::string& name, tk_int column, bool exists, bool known) {
  tk_int count = -1, status = -1, asked = column;
  std::string block = name;
  TKNSEC(block.data(), 256, &asked, &count, &status);
  FUZZ_CHECK(status == ItemStatus(exists, known) && count >= 0 && (exists || count == 0));
  const Served list = CheckRooms({{0, 1, 12, true}, {0, 1, sizeof(tk_int), false}},
                                 [&](tk_int* counts, char** arrays, tk_int* call_status) {
                                   std::string b = name;
                                   tk_int c = column;
                                   TKLSEC(b.data(), 256, &c, &counts[0], arrays[0], 12,
                                          reinterpret_cast<tk_int*>(arrays[1]), call_status);
                                 },
                                 1);
  FUZZ_CHECK(list.status == status && list.counts[0] == count);
  const std::vector<std::string> types = RecordsOf(list.arrays[0], 12);
  for (std::size_t i = 0; i < types.size() && i < kMaxModelItems; ++i) {
    FUZZ_CHECK(!types[i].empty());
    tk_int number = 0;
    std::memcpy(&number, list.arrays[1].data() + i * sizeof(tk_int), sizeof number);
    CheckSection(name, column, types[i], number);
  }
  return count;
}

// The lists of named reals every stripper, reboiler and rate-based read fills: names not blank.
void CheckRealList(const Served& served) {
  for (const std::string& entry_name : RecordsOf(served.arrays[0], 12)) FUZZ_CHECK(!entry_name.empty());
}

// TKNICS, TKICST, TKTRNR and TKTRRS of a block.
void CheckInternalStreamsAndReboiler(const std::string& name, bool known) {
  tk_int streams = -1;
  std::string block = name;
  TKNICS(block.data(), 256, &streams);
  FUZZ_CHECK(streams >= 0 && (known || streams == 0));
  std::vector<ArrayShape> shapes(4, ArrayShape{0, 1, sizeof(tk_int), false});
  shapes.resize(11, ArrayShape{0, 1, sizeof(double), false});
  const Served served = CheckRooms(
      shapes,
      [&name](tk_int* counts, char** arrays, tk_int* status) {
        std::string b = name;
        tk_int* ends[4];
        double* conditions[7];
        for (int k = 0; k < 4; ++k) ends[k] = reinterpret_cast<tk_int*>(arrays[k]);
        for (int k = 0; k < 7; ++k) conditions[k] = reinterpret_cast<double*>(arrays[4 + k]);
        TKICST(b.data(), 256, &counts[0], ends[0], ends[1], ends[2], ends[3], conditions[0], conditions[1],
               conditions[2], conditions[3], conditions[4], conditions[5], conditions[6], status);
      },
      1);
  FUZZ_CHECK(served.counts[0] == streams && served.status == (known ? TK_OK : TK_UNKNOWN_BLOCK));
  for (std::size_t k = 0; k < 4; ++k)
    for (tk_int i = 0; i < streams; ++i) {
      tk_int end = 0;
      std::memcpy(&end, served.arrays[k].data() + static_cast<std::size_t>(i) * sizeof(tk_int), sizeof end);
      FUZZ_CHECK(end >= 1);
    }

  tk_int sizes[3] = {-1, -1, -1};
  TKTRNR(block.data(), 256, &sizes[0], &sizes[1], &sizes[2]);
  for (tk_int size : sizes) FUZZ_CHECK(size >= 0 && (known || size == 0));
  const bool thermosyphon = sizes[0] > 0;
  FUZZ_CHECK((sizes[1] > 0) == thermosyphon && (sizes[2] > 0) == thermosyphon);
  const Served reboiler = CheckRooms(
      {{0, 1, 12, true}, {0, 1, sizeof(double), false}, {0, 1, 12, true}, {0, 1, 16, true}, {1, 1, 8, true},
       {2, 1, 8, true}, {1, 1, sizeof(double), false, 2}},
      [&name](tk_int* counts, char** arrays, tk_int* status) {
        std::string b = name;
        TKTRRS(b.data(), 256, &counts[0], &counts[1], &counts[2], arrays[0], 12, reinterpret_cast<double*>(arrays[1]),
               arrays[2], 12, arrays[3], 16, arrays[4], 8, arrays[5], 8, reinterpret_cast<double*>(arrays[6]),
               status);
      },
      3);
  FUZZ_CHECK(reboiler.counts == (Counts{sizes[0], sizes[1], sizes[2]}));
  FUZZ_CHECK(reboiler.status == ItemStatus(thermosyphon, known));
  CheckRealList(reboiler);
}

// TKNPET, TKPTRS, TKPTPP, TKRTNR and TKRTRS of column `column`, against the column's other counts.
void CheckSubColumn(const std::string& name, tk_int column, bool exists, bool known, tk_int stages,
                    tk_int sections) {
  tk_int counts[12];
  std::fill(std::begin(counts), std::end(counts), -1);
  std::string block = name;
  tk_int asked = column;
  TKNPET(block.data(), 256, &asked, &counts[0], &counts[1], &counts[2], &counts[3], &counts[4], &counts[5], &counts[6],
         &counts[7], &counts[8], &counts[9], &counts[10], &counts[11]);
  for (tk_int count : counts) FUZZ_CHECK(count >= 0 && (exists || count == 0));
  for (int k = 8; k < 12; ++k) FUZZ_CHECK(counts[k] == 0);
  FUZZ_CHECK(counts[0] == stages && counts[7] == sections);
  FUZZ_CHECK((counts[4] > 0) == (counts[5] > 0) || counts[5] == 0);

  std::string stripper_name(8, ' ');
  const Served stripper = CheckRooms({{0, 1, 12, true}, {0, 1, sizeof(double), false}, {0, 1, 12, true},
                                      {0, 1, 16, true}},
                                     [&](tk_int* list_counts, char** arrays, tk_int* status) {
                                       std::string b = name;
                                       tk_int c = column;
                                       TKPTRS(b.data(), 256, &c, &list_counts[0], stripper_name.data(), 8, arrays[0],
                                              12, reinterpret_cast<double*>(arrays[1]), arrays[2], 12, arrays[3], 16,
                                              status);
                                     },
                                     1);
  FUZZ_CHECK(stripper.counts[0] == counts[3]);
  FUZZ_CHECK(stripper.status == TK_OK || stripper.status == ItemStatus(false, known));
  if (stripper.status != TK_OK) FUZZ_CHECK(counts[3] == 0 && stripper_name == std::string(8, ' '));
  CheckTextRecords(stripper_name);
  CheckRealList(stripper);

  for (tk_int k = 0; k <= std::min<tk_int>(counts[4], kMaxModelItems) + 1; ++k) {
    const Served pumparound = CheckRooms(
        {{0, 1, 12, true}, {0, 1, sizeof(tk_int), false}, {0, 1, sizeof(tk_int), false}, {0, 1, sizeof(double), false},
         {0, 1, 12, true}, {0, 1, 16, true}},
        [&](tk_int* list_counts, char** arrays, tk_int* status) {
          std::string b = name;
          tk_int number = k;
          TKPTPP(b.data(), 256, &number, &list_counts[0], arrays[0], 12, reinterpret_cast<tk_int*>(arrays[1]),
                 reinterpret_cast<tk_int*>(arrays[2]), reinterpret_cast<double*>(arrays[3]), arrays[4], 12, arrays[5],
                 16, status);
        },
        1);
    const bool listed = k >= 1 && k <= counts[4];
    FUZZ_CHECK(pumparound.status == ItemStatus(listed, known));
    FUZZ_CHECK(pumparound.counts[0] <= counts[5] && (listed || pumparound.counts[0] == 0));
    CheckTypedList(pumparound, 0, 1);
  }

  tk_int rate_based = -1;
  asked = column;
  TKRTNR(block.data(), 256, &asked, &rate_based);
  FUZZ_CHECK(rate_based == counts[6]);
  const Served rates = CheckRooms({{0, 1, 12, true}, {0, 1, sizeof(double), false}, {0, 1, 12, true},
                                   {0, 1, 16, true}},
                                  [&](tk_int* list_counts, char** arrays, tk_int* status) {
                                    std::string b = name;
                                    tk_int c = column;
                                    TKRTRS(b.data(), 256, &c, &list_counts[0], arrays[0], 12,
                                           reinterpret_cast<double*>(arrays[1]), arrays[2], 12, arrays[3], 16, status);
                                  },
                                  1);
  FUZZ_CHECK(rates.counts[0] == rate_based && rates.status == ItemStatus(exists, known));
  CheckRealList(rates);
}

// The sections and sub-column results of the first columns of a block, its internal streams and
// its reboiler.
void CheckColumnModels(const std::string& name, bool known) {
  constexpr tk_int kMaxColumns = 4;
  tk_int columns = -1;
  std::string block = name;
  TKNCOL(block.data(), 256, &columns);
  for (tk_int column = 0; column <= std::min(columns, kMaxColumns) + 1; ++column) {
    const bool exists = column >= 1 && column <= columns;
    tk_int asked = column, stages = -1, components = -1, profiles = -1;
    block = name;
    TKPROF(block.data(), 256, &asked, &stages, &components, &profiles);
    const tk_int sections = CheckSections(name, column, exists, known);
    CheckSubColumn(name, column, exists, known, stages, sections);
  }
  CheckInternalStreamsAndReboiler(name, known);
}

void CheckBlockModels(const std::string& name, bool known) {
  CheckCurves(name, known);
  CheckCompressor(name, known);
  CheckPipe(name, known);
  CheckExchanger(name, known);
  CheckEquilibrium(name, known);
}

void CheckBlock(const std::string& id, const std::string& type, bool known, const std::set<std::string>& streams) {
  const std::string name = Field(id, 256);
  tk_int inlets = -1, outlets = -1, status = -1;
  std::string field = name;
  TKCNTN(field.data(), 256, &inlets, &outlets, &status);
  FUZZ_CHECK(status == (known ? TK_OK : TK_UNKNOWN_BLOCK));
  FUZZ_CHECK(inlets >= 0 && outlets >= 0);
  if (!known) FUZZ_CHECK(inlets == 0 && outlets == 0);

  const Served connections = CheckRooms(
      {{0, 1, 256, true}, {0, 1, 8, true}, {1, 1, 256, true}, {1, 1, 8, true}},
      [&name](tk_int* counts, char** arrays, tk_int* call_status) {
        std::string field = name;
        TKCNCT(field.data(), 256, &counts[0], &counts[1], arrays[0], 256, arrays[1], 8, arrays[2], 256, arrays[3], 8,
               call_status);
      },
      2);
  FUZZ_CHECK(connections.counts[0] == inlets && connections.counts[1] == outlets);
  for (int side : {0, 2})
    for (const std::string& stream : RecordsOf(connections.arrays[static_cast<std::size_t>(side)], 256))
      FUZZ_CHECK(streams.count(stream) == 1);

  const Served ports = CheckRooms(
      {{0, 1, 4, true}, {0, 1, sizeof(tk_int), false}, {0, 1, sizeof(tk_int), false}, {1, 1, 4, true},
       {1, 1, sizeof(tk_int), false}, {1, 1, sizeof(tk_int), false}},
      [&name](tk_int* counts, char** arrays, tk_int* call_status) {
        std::string field = name;
        TKPORT(field.data(), 256, &counts[0], &counts[1], arrays[0], 4, reinterpret_cast<tk_int*>(arrays[1]),
               reinterpret_cast<tk_int*>(arrays[2]), arrays[3], 4, reinterpret_cast<tk_int*>(arrays[4]),
               reinterpret_cast<tk_int*>(arrays[5]), call_status);
      },
      2);
  FUZZ_CHECK(ports.counts[0] == inlets && ports.counts[1] == outlets);

  CheckBlockResults(name, known);
  CheckColumns(name, id, type, known);
  CheckColumnModels(name, known);
  CheckBlockModels(name, known);
}

// --- The run ----------------------------------------------------------------------------------

struct RunInformation {
  tk_int blocks = -1, streams = -1, flowsheets = -1, all_components = -1, components = -1, extra = -1;
};

RunInformation Information() {
  char program[20], run_name[8], run_date[80], input_file[256], title[64];
  tk_int version = -1, date_time[6];
  RunInformation info;
  TKINFO(program, 20, run_name, 8, run_date, 80, input_file, 256, &version, date_time, &info.blocks, &info.streams,
         &info.flowsheets, &info.all_components);
  TKTITL(title, 64);
  TKCOMP(&info.components, &info.extra);
  for (std::string_view text : {std::string_view(program, 20), std::string_view(run_name, 8),
                                std::string_view(run_date, 80), std::string_view(input_file, 256),
                                std::string_view(title, 64)})
    CheckTextRecords(text);
  return info;
}

// With no run read, every routine answers nothing.
void CheckNoResults() {
  const RunInformation info = Information();
  FUZZ_CHECK(info.blocks == 0 && info.streams == 0 && info.components == 0 && info.extra == 0);
  for (const Served& list : {Streams(), Blocks()}) {
    FUZZ_CHECK(list.counts[0] == 0);
    FUZZ_CHECK(list.status == TK_NO_RESULTS);
  }
  FUZZ_CHECK(Components().counts == (Counts{0, 0}));
  char name[256];
  std::memset(name, ' ', sizeof name);
  tk_int count = -1, status = -1;
  TKNSPR(name, 256, &count, &status);
  FUZZ_CHECK(count == 0 && status == TK_NO_RESULTS);
  tk_int inlets = -1, outlets = -1;
  TKCNTN(name, 256, &inlets, &outlets, &status);
  FUZZ_CHECK(inlets == 0 && outlets == 0 && status == TK_NO_RESULTS);
  char ids[8];
  double reals[6];
  std::memset(ids, kUnwritten, sizeof ids);
  tk_int flag = -1;
  TKVLE(name, 256, &flag, &count, ids, 8, &reals[0], &reals[1], &reals[2], &reals[3], &reals[4], &reals[5]);
  FUZZ_CHECK(flag == 0 && count == 0 && ids[0] == static_cast<char>(kUnwritten));
}

void CheckRun() {
  const RunInformation info = Information();
  const Served streams = Streams();
  const Served blocks = Blocks();
  const Served components = Components();
  FUZZ_CHECK(streams.status == TK_OK && blocks.status == TK_OK);
  FUZZ_CHECK(info.streams == streams.counts[0]);
  FUZZ_CHECK(info.blocks == blocks.counts[0]);
  FUZZ_CHECK(info.components == components.counts[0] && info.extra == components.counts[1]);
  FUZZ_CHECK(info.all_components == info.components + info.extra);

  const std::vector<std::string> stream_ids = RecordsOf(streams.arrays[0], 256);
  const std::vector<std::string> stream_types = RecordsOf(streams.arrays[1], 12);
  const std::set<std::string> stream_set(stream_ids.begin(), stream_ids.end());
  FUZZ_CHECK(stream_set.size() == stream_ids.size());
  for (std::size_t i = 0; i < stream_ids.size(); ++i) {
    FUZZ_CHECK(!stream_ids[i].empty() && stream_ids[i].front() != ' ');
    FUZZ_CHECK(stream_types[i] == "MATERIAL" || stream_types[i] == "HEAT" || stream_types[i] == "WORK");
  }
  const std::vector<std::string> block_ids = RecordsOf(blocks.arrays[0], 256);
  const std::vector<std::string> block_types = RecordsOf(blocks.arrays[1], 12);
  tk_int hierarchies = 0;
  for (std::size_t i = 0; i < block_ids.size(); ++i) {
    FUZZ_CHECK(!block_ids[i].empty() && block_ids[i].front() != ' ');
    FUZZ_CHECK(!block_types[i].empty());
    hierarchies += block_types[i] == "HIERARCHY";
  }
  FUZZ_CHECK(info.flowsheets == 1 + hierarchies);

  std::vector<std::string> component_ids = RecordsOf(components.arrays[0], 8);
  for (const std::string& id : component_ids) FUZZ_CHECK(!id.empty());
  CheckPerComponent(component_ids);
  CheckProperties(info.components);

  for (std::size_t i = 0; i < stream_ids.size() && i < kMaxItems; ++i) CheckStream(stream_ids[i], true);
  for (std::size_t i = 0; i < block_ids.size() && i < kMaxItems; ++i)
    CheckBlock(block_ids[i], block_types[i], true, stream_set);
  const std::string unknown = "NO SUCH ITEM";
  if (stream_set.count(unknown) == 0) CheckStream(unknown, false);
  if (std::find(block_ids.begin(), block_ids.end(), unknown) == block_ids.end())
    CheckBlock(unknown, "", false, stream_set);
}

ToolkitSession& Session() {
  static ToolkitSession* session = [] {
    auto* s = new ToolkitSession();
    corvane::fuzz::RemoveAtExit(s->Folder());
    s->SetSettings(s->Write("units.cfg", corvane::fuzz::kUnitsFile), corvane::testing::BundledPropertiesFile());
    return s;
  }();
  return *session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ToolkitSession& session = Session();
  static const std::string run = (session.Folder() / "run.sum.json").string();
  std::ofstream(run, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                               static_cast<std::streamsize>(size));
  const tk_int status = session.ReadFile(run);
  FUZZ_CHECK(status >= TK_OK && status <= corvane::toolkit::kLastStatus);
  if (status == TK_OK) {
    CheckRun();
  } else {
    FUZZ_CHECK(status == TK_SUMMARY_INVALID || status == TK_CANNOT_READ);
    FUZZ_CHECK(session.LastLogLine().rfind("TKINI2: failed with status " + std::to_string(status), 0) == 0);
    CheckNoResults();
  }
  ToolkitSession::Close();
  CheckNoResults();
  return 0;
}
