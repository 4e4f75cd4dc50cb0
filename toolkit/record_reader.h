// Reading the records of a summary file from tables of their fields: one record reader and one
// list reader serve every part of the format. A part of the format is a RecordTable: one row per
// field (key, member, kind, width or range, whether it is required) and, where the format asks for
// more than each field on its own, a check made once the record is read. The kinds of field and
// their rows are in toolkit/field_kinds.h. Internal to the toolkit.
//
//   constexpr Field<RealEntry> kRealEntryFields[] = {
//       Text<&RealEntry::name>("name").Required(),
//       Real<&RealEntry::value>("value"),          // left out or null: the missing value
//       Text<&RealEntry::units>("units"),
//   };
//   constexpr RecordTable<RealEntry> kRealEntries{kRealEntryFields};
//
// Messages name the record by its place (`where`, e.g. `block "B1", results entry 2`) and the
// field; the first failure is kept by the JsonReader, and every reader answers false after it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "toolkit/read_parts.h"

namespace corvane::toolkit::detail {

// ---- Where a record is, and where its fields were given ----

// The place of one record: the name messages give it, and the name its list items and parts are
// named after (the record's own name unless it is a part of its owner, as "its column data" is).
struct Place {
  std::string where;
  const std::string* base = nullptr;  // null: `where`
  const std::string& ItemBase() const { return base ? *base : where; }
};

// `base`, ", " and `label` (`label` alone for an empty base), with " <position>" when numbered.
std::string Join(std::string_view base, std::string_view label, std::size_t position = 0);
// The same written into `out`, reusing its room.
void JoinInto(std::string& out, std::string_view base, std::string_view label, std::size_t position = 0);

inline constexpr std::size_t kMaxFields = 16;

// Where the fields of one record were given, for checks made once it is read: the offset of the
// record's object, of each field's value, and what rows that note more kept.
struct FieldSites {
  static constexpr std::size_t kNotGiven = std::numeric_limits<std::size_t>::max();
  // Given, at a place no check asks for (the row keeps no offset).
  static constexpr std::size_t kGivenHere = kNotGiven - 1;

  // What one row noted: the sites of each item of a list, or the offset (and length) of each
  // element of a list of IDs or of each row of a table of values.
  struct Noted {
    std::size_t row = 0;
    std::vector<FieldSites> items;
    std::vector<std::size_t> offsets, lengths;
  };

  std::size_t object = 0;
  std::array<std::size_t, kMaxFields> value = Filled();
  std::vector<Noted> noted;

  bool Given(std::size_t row) const { return value[row] != kNotGiven; }
  // The offset of the value of `row` when the row keeps it (Field::Offset), else of the record.
  std::size_t At(std::size_t row) const { return value[row] < kGivenHere ? value[row] : object; }
  // What `row` noted (empty when it noted nothing).
  const Noted& Of(std::size_t row) const;
  Noted& Note(std::size_t row);

 private:
  static constexpr std::array<std::size_t, kMaxFields> Filled() {
    std::array<std::size_t, kMaxFields> all{};
    all.fill(kNotGiven);
    return all;
  }
};

// ---- The rows of a table ----

enum class Need {
  kOptional,
  kGiven,     // the field must be given: "the field \"key\" is required"
  kNotEmpty,  // the text must not be empty, whether left out, null or "": the same message
};

// How the items of a list row are named: after the record's where (a list of its own) or after
// its items' base (the entry lists, whose arrays are also reported there).
enum class ListWhere { kRecord, kItemBase };

// A part is read under the name `base, label`; its own lists are named after it (kOwnItems) or,
// for a part that only groups its owner's data ("its column data"), after the owner (kOwnerItems).
enum class PartItems { kOwnItems, kOwnerItems };

template <class Record>
struct Field;

template <class Record>
struct RecordTable {
  using Check = bool (*)(ReadState& state, const Place& place, Record& record, const FieldSites& sites);

  constexpr RecordTable(std::span<const Field<Record>> rows, Check cross_check = nullptr);

  std::span<const Field<Record>> fields;
  // Cross-checks once every field is read and the required ones are there (null: none).
  Check check = nullptr;
  // The rows looked at again once the fields are read, in order: those that give a real left out
  // the missing value, are required or name a component.
  std::array<std::uint8_t, kMaxFields> read_after{};
  std::size_t read_after_count = 0;
};

template <class Record>
struct Field {
  using Reader = bool (*)(ReadState&, const Field&, std::size_t row, ondemand::value, Place&, Record&, FieldSites&);
  // After a list row is read: checks across its items (it notes their sites).
  using ListCheck = bool (*)(ReadState& state, const Place& place, Record& record, const FieldSites::Noted& items);

  std::string_view key;
  Reader read = nullptr;
  Need need = Need::kOptional;
  // The offset of the value is kept for the checks (FieldSites::At); rows that check their value
  // or name a component keep it too.
  bool offset = false;
  bool text_checks = false;
  // Texts and IDs: the most code-page bytes (0: any) and what a longer one is told; a text that
  // must not be empty when given; the only texts allowed (empty: any).
  std::size_t width = 0;
  std::string_view too_long;
  bool not_empty = false;
  std::span<const std::string_view> one_of;
  // Integers: the range.
  long long low = std::numeric_limits<std::int32_t>::min(), high = std::numeric_limits<std::int32_t>::max();
  // The record is named `names` + the text read from now on.
  std::string_view names;
  // The text names a component the run must have.
  bool component = false;
  // Lists and parts: how an item or the part is named; numbered items; where the list's own
  // messages go; whose items a part's lists are; whether the row notes its items' sites.
  std::string_view label;
  bool numbered = true;
  ListWhere list_where = ListWhere::kRecord;
  PartItems part_items = PartItems::kOwnItems;
  bool noting = false;
  ListCheck then = nullptr;
  // Lists: the items must differ in the text of this row of theirs ("the component \"X\" is listed
  // twice"); kNoRow for none.
  std::size_t unique_row = kNoRow;
  std::string_view unique_what;
  // Access to the member for the checks the record reader makes itself.
  bool (*is_empty)(const Record&) = nullptr;
  void (*set_missing)(Record&, double missing) = nullptr;
  std::string_view (*text)(const Summary&, const Record&) = nullptr;
  void (*need_component)(ReadState& state, const Record&, std::size_t offset) = nullptr;

  static constexpr std::size_t kNoRow = std::numeric_limits<std::size_t>::max();

  constexpr Field Required() const { return With([](Field& f) { f.need = f.is_empty ? Need::kNotEmpty : Need::kGiven; }); }
  constexpr Field Given() const { return With([](Field& f) { f.need = Need::kGiven; }); }
  constexpr Field Offset() const { return With([](Field& f) { f.offset = true; }); }
  constexpr Field Width(std::size_t w, std::string_view message = {}) const {
    return With([&](Field& f) { f.width = w; f.too_long = message; f.offset = f.text_checks = true; });
  }
  constexpr Field NotEmpty() const { return With([](Field& f) { f.not_empty = f.offset = f.text_checks = true; }); }
  constexpr Field OneOf(std::span<const std::string_view> texts) const {
    return With([&](Field& f) { f.one_of = texts; f.offset = f.text_checks = true; });
  }
  constexpr Field Names(std::string_view prefix) const {
    return With([&](Field& f) { f.names = prefix; f.text_checks = true; });
  }
  constexpr Field Component() const { return With([](Field& f) { f.component = f.offset = true; }); }
  constexpr Field Noting() const { return With([](Field& f) { f.noting = true; }); }
  constexpr Field Then(ListCheck check) const { return With([&](Field& f) { f.then = check; f.noting = true; }); }
  constexpr Field Unique(std::size_t row, std::string_view what) const {
    return With([&](Field& f) { f.unique_row = row; f.unique_what = what; });
  }
  constexpr Field Unnumbered() const { return With([](Field& f) { f.numbered = false; }); }
  constexpr Field AtItemBase() const { return With([](Field& f) { f.list_where = ListWhere::kItemBase; }); }
  constexpr Field OwnersItems() const { return With([](Field& f) { f.part_items = PartItems::kOwnerItems; }); }
  constexpr Field KeptWhenAbsent() const { return With([](Field& f) { f.set_missing = nullptr; }); }

 private:
  template <class Change>
  constexpr Field With(Change&& change) const {
    Field copy = *this;
    change(copy);
    return copy;
  }
};

template <class Record>
constexpr RecordTable<Record>::RecordTable(std::span<const Field<Record>> rows, Check cross_check)
    : fields(rows), check(cross_check) {
  if (rows.size() > kMaxFields) throw "a record has at most kMaxFields fields";  // does not build
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const Field<Record>& f = rows[row];
    if (f.set_missing || f.need != Need::kOptional || f.component)
      read_after[read_after_count++] = static_cast<std::uint8_t>(row);
  }
}

// The row of `key` in `fields` (a compile-time lookup for the checks).
template <class Record, std::size_t N>
constexpr std::size_t RowOf(const Field<Record> (&fields)[N], std::string_view key) {
  for (std::size_t i = 0; i < N; ++i)
    if (fields[i].key == key) return i;
  throw "no such field";  // not a constant expression: a misspelt key does not build
}

// `fields` with `more` after them: a table that adds rows to another.
template <class Record, std::size_t N, class... More>
constexpr std::array<Field<Record>, N + sizeof...(More)> Append(const Field<Record> (&fields)[N], More... more) {
  std::array<Field<Record>, N + sizeof...(More)> all{};
  for (std::size_t i = 0; i < N; ++i) all[i] = fields[i];
  std::size_t at = N;
  ((all[at++] = more), ...);
  return all;
}

// ---- The record reader and the list reader ----

template <class Record>
bool ReadRecord(ReadState& state, ondemand::value value, Place& place, const RecordTable<Record>& table, Record& out,
                FieldSites& sites);

// Reads the array `value` (the field `field` of the record at `place`) into `out`: one item per
// element, read with `table`, named `label` after the list's base; at most kMaxListEntries items.
template <class Item>
bool ReadList(ReadState& state, ondemand::value value, const Place& place, std::string_view field,
              std::string_view label, bool numbered, ListWhere list_where, const RecordTable<Item>& table,
              std::vector<Item>& out, FieldSites::Noted* noted, std::size_t unique_row = Field<Item>::kNoRow,
              std::string_view unique_what = {});

// ---- The readers ----

// The row of `key` (fields.size() for none; the keys of a table differ), looked for from row
// `from` on first: a record's fields are mostly given in the order of its table, some left out.
template <class Record>
std::size_t RowOfKey(std::span<const Field<Record>> fields, std::string_view key, std::size_t from) {
  for (std::size_t row = from; row < fields.size(); ++row)
    if (fields[row].key == key) return row;
  for (std::size_t row = 0; row < from && row < fields.size(); ++row)
    if (fields[row].key == key) return row;
  return fields.size();
}

template <class Record>
bool ReadRecord(ReadState& state, ondemand::value value, Place& place, const RecordTable<Record>& table, Record& out,
                FieldSites& sites) {
  JsonReader& json = state.json;
  const std::span<const Field<Record>> fields = table.fields;
  std::size_t next_row = 0;
  bool ok = json.Fields(value, place.where, sites.object, [&](std::string_view key, ondemand::value field) {
    const std::size_t row = RowOfKey(fields, key, next_row);
    if (row == fields.size()) return FieldOutcome::kUnknown;
    if (sites.Given(row)) return FieldOutcome::kRepeated;
    next_row = row + 1;
    sites.value[row] = fields[row].offset ? json.OffsetOf(field) : FieldSites::kGivenHere;
    return fields[row].read(state, fields[row], row, field, place, out, sites) ? FieldOutcome::kRead
                                                                             : FieldOutcome::kFailed;
  });
  if (!ok) return false;
  // Absent reals, required fields and named components, row after row. A failure ends the read of
  // the whole file, so a component noted before it is never looked at.
  for (std::size_t i = 0; i < table.read_after_count; ++i) {
    const std::size_t row = table.read_after[i];
    const Field<Record>& f = fields[row];
    if (f.set_missing && !sites.Given(row)) f.set_missing(out, json.missing());
    if (f.need != Need::kOptional &&
        (f.need == Need::kGiven ? !sites.Given(row) : f.is_empty(out)))
      return json.Missing(sites.object, place.where, f.key);
    if (f.component) f.need_component(state, out, sites.At(row));
  }
  return !table.check || table.check(state, place, out, sites);
}

template <class Item>
bool ReadList(ReadState& state, ondemand::value value, const Place& place, std::string_view field,
              std::string_view label, bool numbered, ListWhere list_where, const RecordTable<Item>& table,
              std::vector<Item>& out, FieldSites::Noted* noted, std::size_t unique_row, std::string_view unique_what) {
  JsonReader& json = state.json;
  const std::string& base = place.ItemBase();
  std::unordered_set<std::string> seen;
  Place item_place;  // one name rewritten for every item, so that naming an item allocates nothing
  const bool read = json.Array(
      value, list_where == ListWhere::kItemBase ? base : place.where, field,
      [&](ondemand::value element, std::size_t position) {
        Item item;
        JoinInto(item_place.where, base, label, numbered ? position : 0);
        FieldSites sites;
        if (!ReadRecord(state, element, item_place, table, item, sites)) return false;
        if (unique_row != Field<Item>::kNoRow) {
          const std::string text(table.fields[unique_row].text(state.summary, item));
          if (!seen.insert(text).second)
            return json.Reject(sites.At(unique_row),
                               Within(item_place.where) + std::string(unique_what) + Named(text) + " is listed twice");
        }
        out.push_back(std::move(item));
        if (noted) noted->items.push_back(std::move(sites));
        return true;
      });
  out.shrink_to_fit();  // a list is held for the whole run: without the room its growth left
  return read;
}

}  // namespace corvane::toolkit::detail
