#include "host/detail_result_store.h"

#include <cstring>
#include <stdexcept>

namespace host::detail {

namespace {

constexpr std::uint64_t kNameSeed = 0x2545F4914F6CDD1Dull;
constexpr std::uint64_t kEntrySeed = 0x9E3779B97F4A7C15ull;

std::uint64_t NameHash(std::u16string_view name) { return HashText(name, kNameSeed); }

// The hash of the four texts of an entry held side by side (`total` characters at `text`); the
// lengths take part, so the same characters split differently hash apart. A repeat, the most
// common Add that is not new, needs only this one pass over its texts.
std::uint64_t EntryHash(const char16_t* text, const std::uint32_t (&length)[4], std::size_t total) {
  const std::uint64_t first = std::uint64_t{length[0]} | std::uint64_t{length[1]} << 32;
  const std::uint64_t second = std::uint64_t{length[2]} | std::uint64_t{length[3]} << 32;
  return HashText({text, total}, FoldProduct(first ^ kEntrySeed, second ^ kNameSeed));
}

// Copies `count` characters; short texts (the usual ones) without a call.
void CopyText(char16_t* to, const char16_t* from, std::size_t count) {
  const std::size_t bytes = count * sizeof(char16_t);
  unsigned char* out = reinterpret_cast<unsigned char*>(to);
  const unsigned char* in = reinterpret_cast<const unsigned char*>(from);
  if (bytes > 16) {
    std::memcpy(out, in, bytes);
  } else if (bytes >= 8) {  // two words that may overlap
    std::uint64_t head, tail;
    std::memcpy(&head, in, 8);
    std::memcpy(&tail, in + bytes - 8, 8);
    std::memcpy(out, &head, 8);
    std::memcpy(out + bytes - 8, &tail, 8);
  } else if (bytes >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, in, 4);
    std::memcpy(&tail, in + bytes - 4, 4);
    std::memcpy(out, &head, 4);
    std::memcpy(out + bytes - 4, &tail, 4);
  } else if (bytes == 2) {
    *to = *from;
  }
}

template <class Word>
Word Load(const unsigned char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// True when the `count` characters at `a` and `b` are equal; short texts without a call.
bool SameText(const char16_t* a, const char16_t* b, std::size_t count) {
  const std::size_t bytes = count * sizeof(char16_t);
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  if (bytes > 64) return std::memcmp(x, y, bytes) == 0;
  if (bytes > 16) {  // eight bytes a step, the last step overlapping the one before
    std::uint64_t differ = 0;
    std::size_t i = 0;
    for (; i + 8 < bytes; i += 8) differ |= Load<std::uint64_t>(x + i) ^ Load<std::uint64_t>(y + i);
    return (differ | (Load<std::uint64_t>(x + bytes - 8) ^ Load<std::uint64_t>(y + bytes - 8))) == 0;
  }
  if (bytes >= 8)
    return Load<std::uint64_t>(x) == Load<std::uint64_t>(y) &&
           Load<std::uint64_t>(x + bytes - 8) == Load<std::uint64_t>(y + bytes - 8);
  if (bytes >= 4)
    return Load<std::uint32_t>(x) == Load<std::uint32_t>(y) &&
           Load<std::uint32_t>(x + bytes - 4) == Load<std::uint32_t>(y + bytes - 4);
  return bytes == 0 || *a == *b;
}

// Grows `v` geometrically so that one more element fits without a reallocation on append.
template <class T>
void ReserveOneMore(std::vector<T>& v) {
  if (v.size() < v.capacity()) return;
  v.reserve(v.empty() ? 16 : 2 * v.size());
}

}  // namespace

EntryTexts ResultStore::At(std::size_t index) const {
  const Entry& e = EntryAt(index);
  const char16_t* p = e.text;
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

bool ResultStore::SameName(std::uint32_t entry, std::u16string_view name) const {
  const Entry& e = EntryAt(entry);
  return e.length[0] == name.size() && SameText(e.text, name.data(), name.size());
}

void ResultStore::AddBlock() {
  ReserveOneMore(blocks_);
  blocks_.emplace_back(kEntriesPerBlock);
}

std::size_t ResultStore::Add(BSTR name_text, BSTR value, BSTR units, BSTR component) {
  const std::u16string_view parts[kParts] = {com::BstrView(name_text), com::BstrView(value), com::BstrView(units),
                                             com::BstrView(component)};
  Entry entry{nullptr, {}};
  std::size_t total = 0;
  for (int i = 0; i < kParts; ++i) {
    entry.length[i] = static_cast<std::uint32_t>(parts[i].size());  // a BSTR's length fits 32 bits
    total += parts[i].size();
  }

  // The texts go side by side into reserved room, where they are hashed and compared in one
  // piece; the room is taken only when the entry is added.
  char16_t* at = text_.Reserve(total);
  char16_t* write = at;
  for (std::u16string_view part : parts) {
    CopyText(write, part.data(), part.size());
    write += part.size();
  }
  entry.text = at;
  const std::uint64_t entry_hash = EntryHash(at, entry.length, total);
  const std::uint32_t held = repeats_.Find(entry_hash, [&](std::uint32_t id) {
    const Entry& e = EntryAt(id);
    return std::memcmp(e.length, entry.length, sizeof entry.length) == 0 && SameText(e.text, at, total);
  });
  if (held != HashIndex::kNone) return held;

  if (count_ >= kMaxEntries) throw std::length_error("The result set is full");
  // The name's hash is needed only for a new entry; a repeat, the most common other Add, skips it.
  const std::u16string_view name{at, entry.length[0]};
  const std::uint64_t name_hash = NameHash(name);
  const std::uint32_t name_record =
      by_name_.Find(name_hash, [&](std::uint32_t id) { return SameName(names_[id].latest, name); });

  // Everything that can fail happens before the first change, so a failed Add changes nothing.
  ReserveEntry();
  repeats_.ReserveOneMore();
  if (name_record == HashIndex::kNone) {
    ReserveOneMore(names_);
    by_name_.ReserveOneMore();
  }

  text_.Commit(total);
  const auto id = static_cast<std::uint32_t>(count_);
  blocks_[count_ / kEntriesPerBlock][count_ % kEntriesPerBlock] = entry;
  ++count_;
  repeats_.Insert(entry_hash, id);

  const bool blank = entry.length[3] == 0;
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
  const std::uint32_t record =
      by_name_.Find(NameHash(name), [&](std::uint32_t id) { return SameName(names_[id].latest, name); });
  if (record == HashIndex::kNone) return std::nullopt;
  const NameRecord& r = names_[record];
  return r.latest_blank != HashIndex::kNone ? r.latest_blank : r.latest;
}

}  // namespace host::detail
