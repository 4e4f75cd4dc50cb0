// The kinds of field a RecordTable's rows have (toolkit/record_reader.h), each a factory of rows:
// texts, IDs, numbers, lists of them, rows of reals, lists of records and parts read with their
// own tables, and fields read by a function of their own. Internal to the toolkit.
//
// A text row can also refuse an empty text (NotEmpty), a long one (Width), one outside a set
// (OneOf), rename its record (Names) or name a component the run must have (Component); any row
// can be required (Required, Given). A list row can note its items' sites (Noting), check across
// them (Then) or require them to differ in a text (Unique).
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "toolkit/record_reader.h"

namespace corvane::toolkit::detail {

// ---- Field kinds ----

template <class T>
struct MemberTraits;
template <class R, class T>
struct MemberTraits<T R::*> {
  using Record = R;
  using Type = T;
};
template <auto M>
using RecordOf = typename MemberTraits<decltype(M)>::Record;

template <auto M>
using MemberOf = typename MemberTraits<decltype(M)>::Type;

// A text member is a string, or a TextId of the run's table.
template <auto M>
bool IsEmptyText(const RecordOf<M>& record) {
  if constexpr (std::is_same_v<MemberOf<M>, TextId>) {
    return record.*M == kNoText;
  } else {
    return (record.*M).empty();
  }
}
template <auto M>
std::string_view TextOf(const Summary& summary, const RecordOf<M>& record) {
  if constexpr (std::is_same_v<MemberOf<M>, TextId>) {
    return summary.texts[record.*M];
  } else {
    return record.*M;
  }
}
template <auto M>
void SetMissing(RecordOf<M>& record, double missing) {
  record.*M = missing;
}

template <auto M>
void NeedComponentOf(ReadState& state, const RecordOf<M>& record, std::size_t offset) {
  state.NeedComponent(record.*M, offset);
}

// The checks a text or ID field makes of its value, beyond its kind.
template <class Record>
bool CheckText(ReadState& state, const Field<Record>& f, std::size_t at, Place& place, std::string_view text) {
  JsonReader& json = state.json;
  if (f.not_empty && text.empty()) return json.Reject(at, Within(place.where) + Quoted(f.key) + " must not be empty");
  if (f.width && text.size() > f.width)
    return json.Reject(at, Within(place.where) + Quoted(f.key) + " " +
                             (f.too_long.empty() ? "is longer than " + std::to_string(f.width) + " characters"
                                                 : std::string(f.too_long)));
  if (!f.one_of.empty()) {
    bool allowed = false;
    std::string texts;
    for (std::size_t i = 0; i < f.one_of.size(); ++i) {
      allowed = allowed || f.one_of[i] == text;
      texts += (i == 0 ? "" : i + 1 == f.one_of.size() ? " or " : ", ") + Quoted(f.one_of[i]);
    }
    if (!allowed) return json.Reject(at, Within(place.where) + Quoted(f.key) + " must be " + texts + ", found " + Named(text));
  }
  if (!f.names.empty()) place.where = std::string(f.names) + Named(text);
  return true;
}

template <auto M>
bool ReadTextField(ReadState& state, const Field<RecordOf<M>>& f, std::size_t row, ondemand::value value, Place& place,
                   RecordOf<M>& out, FieldSites& sites) {
  std::string_view text;
  if (!state.json.TextView(value, place.where, f.key, text)) return false;
  if (f.text_checks && !CheckText(state, f, sites.At(row), place, text)) return false;
  if constexpr (std::is_same_v<MemberOf<M>, TextId>) {
    out.*M = state.summary.texts.Intern(text);
  } else {
    (out.*M).assign(text);
  }
  return true;
}

template <auto M>
bool ReadUtf8TextField(ReadState& state, const Field<RecordOf<M>>& f, std::size_t row, ondemand::value value,
                       Place& place, RecordOf<M>& out, FieldSites& sites) {
  std::string& text = out.*M;
  return state.json.Utf8Text(value, place.where, f.key, text) &&
         (!f.text_checks || CheckText(state, f, sites.At(row), place, text));
}

template <auto M>
bool ReadIdField(ReadState& state, const Field<RecordOf<M>>& f, std::size_t row, ondemand::value value, Place& place,
                 RecordOf<M>& out, FieldSites& sites) {
  std::string& text = out.*M;
  if (!state.json.Id(value, place.where, f.key, f.width, text)) return false;
  if (!f.text_checks) return true;
  Field<RecordOf<M>> checks = f;
  checks.width = 0;  // the ID reader tells a long ID itself
  return CheckText(state, checks, sites.At(row), place, text);
}

template <auto M>
bool ReadRealField(ReadState& state, const Field<RecordOf<M>>& f, std::size_t, ondemand::value value, Place& place,
                   RecordOf<M>& out, FieldSites&) {
  return state.json.Real(value, place.where, f.key, out.*M);
}

template <auto M>
bool ReadIntegerField(ReadState& state, const Field<RecordOf<M>>& f, std::size_t, ondemand::value value, Place& place,
                      RecordOf<M>& out, FieldSites&) {
  return state.json.Integer(value, place.where, f.key, f.low, f.high, out.*M);
}

template <auto M>
bool ReadRealsField(ReadState& state, const Field<RecordOf<M>>& f, std::size_t, ondemand::value value, Place& place,
                    RecordOf<M>& out, FieldSites&) {
  return state.json.Reals(value, place.where, f.key, out.*M);
}

template <auto M>
bool ReadIntegersField(ReadState& state, const Field<RecordOf<M>>& f, std::size_t, ondemand::value value,
                       Place& place, RecordOf<M>& out, FieldSites&) {
  return state.json.Integers(value, place.where, f.key, f.low, f.high, out.*M);
}

template <auto M>
bool ReadTextsField(ReadState& state, const Field<RecordOf<M>>& f, std::size_t, ondemand::value value, Place& place,
                    RecordOf<M>& out, FieldSites&) {
  return state.json.Texts(value, place.where, f.key, out.*M);
}

template <auto M>
bool ReadIdsField(ReadState& state, const Field<RecordOf<M>>& f, std::size_t row, ondemand::value value, Place& place,
                  RecordOf<M>& out, FieldSites& sites) {
  return state.json.Ids(value, place.where, f.key, f.width, out.*M, f.noting ? &sites.Note(row).offsets : nullptr);
}

// A table of reals given as rows: read row after row into one vector; the offset and length of
// each row are noted for the checks of the record.
template <auto M>
bool ReadRealRowsField(ReadState& state, const Field<RecordOf<M>>& f, std::size_t row, ondemand::value value,
                       Place& place, RecordOf<M>& out, FieldSites& sites) {
  JsonReader& json = state.json;
  FieldSites::Noted& noted = sites.Note(row);
  std::vector<double>& values = out.*M;
  std::vector<double> reals;
  return json.Array(value, place.where, f.key, [&](ondemand::value element, std::size_t) {
    noted.offsets.push_back(json.OffsetOf(element));
    if (!json.Reals(element, place.where, f.key, reals)) return false;
    noted.lengths.push_back(reals.size());
    values.insert(values.end(), reals.begin(), reals.end());
    return true;
  });
}

template <class T>
struct ListOf;
template <class T>
struct ListOf<std::vector<T>> {
  using Item = T;
  static std::vector<T>& Of(std::vector<T>& list) { return list; }
};
template <class T>
struct ListOf<std::optional<std::vector<T>>> {
  using Item = T;
  static std::vector<T>& Of(std::optional<std::vector<T>>& list) { return list.emplace(); }
};

template <auto M, const auto& Table>
bool ReadListField(ReadState& state, const Field<RecordOf<M>>& f, std::size_t row, ondemand::value value, Place& place,
                   RecordOf<M>& out, FieldSites& sites) {
  using Member = typename MemberTraits<decltype(M)>::Type;
  auto& list = ListOf<Member>::Of(out.*M);
  FieldSites::Noted* noted = f.noting ? &sites.Note(row) : nullptr;
  if (!ReadList(state, value, place, f.key, f.label, f.numbered, f.list_where, Table, list, noted, f.unique_row,
                f.unique_what))
    return false;
  return !f.then || f.then(state, place, out, *noted);
}

template <class T>
T& PartOf(T& part) {
  return part;
}
template <class T>
T& PartOf(std::optional<T>& part) {
  return part.emplace();
}

template <auto M, const auto& Table>
bool ReadPartField(ReadState& state, const Field<RecordOf<M>>& f, std::size_t, ondemand::value value, Place& place,
                   RecordOf<M>& out, FieldSites&) {
  const std::string& base = place.ItemBase();
  Place part{Join(base, f.label), f.part_items == PartItems::kOwnerItems ? &base : nullptr};
  FieldSites part_sites;
  return ReadRecord(state, value, part, Table, PartOf(out.*M), part_sites);
}

// ---- The rows, one factory per kind ----

// A row of `key` read by `read` (with `width` for IDs), with the access the record reader needs
// to the member.
template <auto M>
constexpr Field<RecordOf<M>> Row(std::string_view key, typename Field<RecordOf<M>>::Reader read,
                                 std::size_t width = 0) {
  Field<RecordOf<M>> f;
  f.key = key;
  f.read = read;
  f.width = width;
  using Type = typename MemberTraits<decltype(M)>::Type;
  if constexpr (std::is_same_v<Type, std::string> || std::is_same_v<Type, TextId>) {
    f.is_empty = &IsEmptyText<M>;
    f.text = &TextOf<M>;
    f.need_component = &NeedComponentOf<M>;
  }
  return f;
}

// A text in the code page (a string, or a TextId of the run's table).
template <auto M>
constexpr Field<RecordOf<M>> Text(std::string_view key) { return Row<M>(key, &ReadTextField<M>); }
// A text kept in UTF-8 as written.
template <auto M>
constexpr Field<RecordOf<M>> Utf8Text(std::string_view key) { return Row<M>(key, &ReadUtf8TextField<M>); }
// An ID: 1 to `width` code-page bytes, neither beginning nor ending with a blank.
template <auto M>
constexpr Field<RecordOf<M>> Id(std::string_view key, std::size_t width) { return Row<M>(key, &ReadIdField<M>, width); }
// A number, or null for the missing value; left out, the missing value too (KeptWhenAbsent: the
// member keeps what it holds).
template <auto M>
constexpr Field<RecordOf<M>> Real(std::string_view key) {
  Field<RecordOf<M>> f = Row<M>(key, &ReadRealField<M>);
  f.set_missing = &SetMissing<M>;
  return f;
}
// A whole number from `low` to `high` (Integers: a list of them).
template <auto M>
constexpr Field<RecordOf<M>> Integer(std::string_view key, long long low = std::numeric_limits<std::int32_t>::min(),
                                     long long high = std::numeric_limits<std::int32_t>::max()) {
  Field<RecordOf<M>> f = Row<M>(key, &ReadIntegerField<M>);
  f.low = low;
  f.high = high;
  return f;
}
template <auto M>
constexpr Field<RecordOf<M>> Integers(std::string_view key) { return Row<M>(key, &ReadIntegersField<M>); }
// Lists of numbers (null: the missing value) and of texts.
template <auto M>
constexpr Field<RecordOf<M>> Reals(std::string_view key) { return Row<M>(key, &ReadRealsField<M>); }
template <auto M>
constexpr Field<RecordOf<M>> Texts(std::string_view key) { return Row<M>(key, &ReadTextsField<M>); }
// A list of IDs of `width` (Noting: each one's offset is noted).
template <auto M>
constexpr Field<RecordOf<M>> Ids(std::string_view key, std::size_t width) { return Row<M>(key, &ReadIdsField<M>, width); }
// Rows of reals, kept row after row in one vector; each row's offset and length is noted.
template <auto M>
constexpr Field<RecordOf<M>> RealRows(std::string_view key) { return Row<M>(key, &ReadRealRowsField<M>).Noting(); }
// A list of records read with `Table`, each item named `label` (and its position).
template <auto M, const auto& Table>
constexpr Field<RecordOf<M>> List(std::string_view key, std::string_view label) {
  Field<RecordOf<M>> f = Row<M>(key, &ReadListField<M, Table>);
  f.label = label;
  return f;
}
// An entry list (typed or real entries): reported, and its items named, after its owner's items.
template <auto M, const auto& Table>
constexpr Field<RecordOf<M>> Entries(std::string_view key, std::string_view label) {
  return List<M, Table>(key, label).AtItemBase();
}
// One record read with `Table`, named `label` after its owner's item base.
template <auto M, const auto& Table>
constexpr Field<RecordOf<M>> Part(std::string_view key, std::string_view label) {
  Field<RecordOf<M>> f = Row<M>(key, &ReadPartField<M, Table>);
  f.label = label;
  return f;
}
// A field read by `read` itself; its offset is kept.
template <class Record>
constexpr Field<Record> Custom(std::string_view key, typename Field<Record>::Reader read) {
  Field<Record> f;
  f.key = key;
  f.read = read;
  f.offset = true;
  return f;
}

}  // namespace corvane::toolkit::detail
