#include "host/detail_result_store.h"

#include <limits>
#include <stdexcept>

namespace host::detail {

namespace {

constexpr std::uint64_t kSeed = 0x2545F4914F6CDD1Dull;

std::uint64_t NameHash(std::u16string_view name) { return HashText(name, kSeed); }

std::uint64_t EntryHash(const EntryTexts& t, std::uint64_t name_hash) {
  return HashText(t.component, HashText(t.units, HashText(t.value, name_hash)));
}

bool Equal(const EntryTexts& a, const EntryTexts& b) {
  return a.name == b.name && a.value == b.value && a.units == b.units && a.component == b.component;
}

// Grows `v` geometrically so that `more` elements fit without a reallocation on append.
template <class T>
void ReserveFor(std::vector<T>& v, std::size_t more) {
  if (v.capacity() - v.size() >= more) return;
  if (more > v.max_size() - v.size()) throw std::length_error("The result set's texts are too long");
  std::size_t wanted = v.size() + more;
  std::size_t doubled = v.capacity() > v.max_size() / 2 ? v.max_size() : v.capacity() * 2;
  v.reserve(wanted > doubled ? wanted : doubled);
}

}  // namespace

EntryTexts ResultStore::At(std::size_t index) const {
  const Entry& e = entries_[index];
  const char16_t* p = text_.data() + e.start;
  EntryTexts t;
  t.name = {p, e.length[0]};
  p += e.length[0];
  t.value = {p, e.length[1]};
  p += e.length[1];
  t.units = {p, e.length[2]};
  p += e.length[2];
  t.component = {p, e.length[3]};
  return t;
}

std::u16string_view ResultStore::NameOf(std::uint32_t entry) const {
  const Entry& e = entries_[entry];
  return {text_.data() + e.start, e.length[0]};
}

std::uint32_t ResultStore::FindRepeat(const EntryTexts& texts, std::uint64_t hash) const {
  return repeats_.Find(hash, [&](std::uint32_t id) { return Equal(At(id), texts); });
}

std::uint32_t ResultStore::FindName(std::u16string_view name, std::uint64_t hash) const {
  return by_name_.Find(hash, [&](std::uint32_t id) { return NameOf(names_[id].latest) == name; });
}

std::size_t ResultStore::Add(const EntryTexts& texts) {
  const std::uint64_t name_hash = NameHash(texts.name);
  const std::uint64_t entry_hash = EntryHash(texts, name_hash);
  const std::uint32_t held = FindRepeat(texts, entry_hash);
  if (held != HashIndex::kNone) return held;

  if (entries_.size() >= kMaxEntries) throw std::length_error("The result set is full");
  const std::u16string_view parts[4] = {texts.name, texts.value, texts.units, texts.component};
  std::size_t total = 0;
  for (std::u16string_view part : parts) {
    if (part.size() > std::numeric_limits<std::uint32_t>::max())
      throw std::length_error("A text of the entry is too long");
    total += part.size();
  }
  const std::uint32_t name_record = FindName(texts.name, name_hash);

  // Everything that can fail happens before the first change, so a failed Add changes nothing.
  ReserveFor(text_, total);
  ReserveFor(entries_, 1);
  repeats_.ReserveOneMore();
  if (name_record == HashIndex::kNone) {
    ReserveFor(names_, 1);
    by_name_.ReserveOneMore();
  }

  const auto id = static_cast<std::uint32_t>(entries_.size());
  Entry entry{text_.size(), {}};
  for (int i = 0; i < 4; ++i) {
    entry.length[i] = static_cast<std::uint32_t>(parts[i].size());
    text_.insert(text_.end(), parts[i].begin(), parts[i].end());
  }
  entries_.push_back(entry);
  repeats_.Insert(entry_hash, id);

  const bool blank = texts.component.empty();
  if (name_record == HashIndex::kNone) {
    by_name_.Insert(name_hash, static_cast<std::uint32_t>(names_.size()));
    names_.push_back(NameRecord{id, blank ? id : HashIndex::kNone});
  } else {
    NameRecord& record = names_[name_record];
    record.latest = id;
    if (blank) record.latest_blank = id;
  }
  return id;
}

std::optional<std::size_t> ResultStore::FindByName(std::u16string_view name) const {
  const std::uint32_t record = FindName(name, NameHash(name));
  if (record == HashIndex::kNone) return std::nullopt;
  const NameRecord& r = names_[record];
  return r.latest_blank != HashIndex::kNone ? r.latest_blank : r.latest;
}

}  // namespace host::detail
