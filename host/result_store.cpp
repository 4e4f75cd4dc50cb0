#include "host/detail_result_store.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace host::detail {

namespace {

constexpr std::uint64_t kNameSeed = 0x2545F4914F6CDD1Dull;

std::uint64_t NameHash(std::u16string_view name) { return HashText(name, kNameSeed); }

// Where an entry's hash begins.
constexpr std::uint64_t kEntrySeed = 0x243F6A8885A308D3ull;

// The length of a BSTR in characters (a null BSTR is the empty text).
std::uint32_t LengthOf(BSTR text) {
  if (!text) return 0;
  std::uint32_t bytes;
  std::memcpy(&bytes, reinterpret_cast<const char*>(text) - sizeof(std::uint32_t), sizeof bytes);
  return bytes / sizeof(char16_t);
}

template <class Word>
inline void StoreWord(unsigned char* p, Word word) {
  std::memcpy(p, &word, sizeof word);
}

// CopyHashed for a text of more than 32 bytes: sixteen bytes a step, the last step ending at the
// end of the text (overlapping the one before).
[[gnu::noinline]] std::uint64_t CopyHashedLong(unsigned char* out, const unsigned char* in, std::size_t bytes,
                                               std::uint64_t hash) {
  const unsigned char* const last = in + bytes - 16;
  unsigned char* const last_out = out + bytes - 16;
  for (; in < last; in += 16, out += 16) {
    const auto a = LoadWord<std::uint64_t>(in), b = LoadWord<std::uint64_t>(in + 8);
    StoreWord(out, a);
    StoreWord(out + 8, b);
    hash = FoldProduct(a ^ hash, b ^ hash_keys::kWord);
  }
  const auto a = LoadWord<std::uint64_t>(last), b = LoadWord<std::uint64_t>(last + 8);
  StoreWord(last_out, a);
  StoreWord(last_out + 8, b);
  return FoldProduct(a ^ hash, b ^ (hash_keys::kTail + bytes));
}

// Copies the `count` characters at `from` to `to` and answers `hash` continued over them and
// their length: the words read for the copy are the words hashed, so each text is read once.
// Texts to 32 bytes (the usual ones) without a loop or a call, as words that may overlap. An
// empty text turns the hash, so that texts hashed one after another keep their places.
[[gnu::always_inline]] inline std::uint64_t CopyHashed(char16_t* to, const char16_t* from, std::size_t count,
                                                       std::uint64_t hash) {
  const std::size_t bytes = count * sizeof(char16_t);
  unsigned char* out = reinterpret_cast<unsigned char*>(to);
  const unsigned char* in = reinterpret_cast<const unsigned char*>(from);
  std::uint64_t a, b;
  if (bytes > 16) {
    if (bytes > 32) [[unlikely]]
      return CopyHashedLong(out, in, bytes, hash);
    const auto c = LoadWord<std::uint64_t>(in + bytes - 16), d = LoadWord<std::uint64_t>(in + bytes - 8);
    a = LoadWord<std::uint64_t>(in);
    b = LoadWord<std::uint64_t>(in + 8);
    StoreWord(out, a);
    StoreWord(out + 8, b);
    StoreWord(out + bytes - 16, c);
    StoreWord(out + bytes - 8, d);
    hash = FoldProduct(a ^ hash, b ^ hash_keys::kWord);
    a = c;
    b = d;
  } else if (bytes >= 8) {
    a = LoadWord<std::uint64_t>(in);
    b = LoadWord<std::uint64_t>(in + bytes - 8);
    StoreWord(out, a);
    StoreWord(out + bytes - 8, b);
  } else if (bytes >= 4) {
    a = LoadWord<std::uint32_t>(in);
    b = LoadWord<std::uint32_t>(in + bytes - 4);
    StoreWord(out, static_cast<std::uint32_t>(a));
    StoreWord(out + bytes - 4, static_cast<std::uint32_t>(b));
  } else if (bytes == 2) {
    a = LoadWord<std::uint16_t>(in);
    b = 0;
    StoreWord(out, static_cast<std::uint16_t>(a));
  } else {
    return hash << 23 | hash >> 41;
  }
  return FoldProduct(a ^ hash, b ^ (hash_keys::kTail + bytes));
}

template <class Word>
Word Load(const unsigned char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// True when the `count` characters at `a` and `b` are equal; texts to 128 bytes without a call,
// sixteen bytes a step, the last step overlapping the one before.
bool SameText(const char16_t* a, const char16_t* b, std::size_t count) {
  const std::size_t bytes = count * sizeof(char16_t);
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  if (bytes > 128) return std::memcmp(x, y, bytes) == 0;
  if (bytes >= 16) {
    std::uint64_t differ = 0;
    for (std::size_t i = 0; i + 16 < bytes; i += 16)
      differ |= (Load<std::uint64_t>(x + i) ^ Load<std::uint64_t>(y + i)) |
                (Load<std::uint64_t>(x + i + 8) ^ Load<std::uint64_t>(y + i + 8));
    const std::size_t last = bytes - 16;
    differ |= (Load<std::uint64_t>(x + last) ^ Load<std::uint64_t>(y + last)) |
              (Load<std::uint64_t>(x + last + 8) ^ Load<std::uint64_t>(y + last + 8));
    return differ == 0;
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

bool ResultStore::MakeRoom() {
  if (count_ >= kMaxEntries) throw std::length_error("The result set is full");
  if (next_ == end_) {
    ReserveOneMore(blocks_);
    blocks_.emplace_back(kEntriesPerBlock);
    next_ = blocks_.back().get();
    end_ = next_ + kEntriesPerBlock;
  }
  const bool remade = repeats_.ReserveOneMore();
  room_ = std::min({count_ + static_cast<std::size_t>(end_ - next_), repeats_.Capacity(), kMaxEntries});
  return remade;
}

std::size_t ResultStore::Add(BSTR name, BSTR value, BSTR units, BSTR component) {
  Entry entry{nullptr, {LengthOf(name), LengthOf(value), LengthOf(units), LengthOf(component)}};
  const std::size_t total = std::size_t{entry.length[0]} + entry.length[1] + entry.length[2] + entry.length[3];

  // The texts go side by side into reserved room, hashed as they are copied, and are compared
  // there in one piece; the room is taken only when the entry is added.
  char16_t* const at = text_.Reserve(total);
  std::uint64_t entry_hash = kEntrySeed;
  char16_t* to = at;
  entry_hash = CopyHashed(to, name, entry.length[0], entry_hash);
  to += entry.length[0];
  entry_hash = CopyHashed(to, value, entry.length[1], entry_hash);
  to += entry.length[1];
  entry_hash = CopyHashed(to, units, entry.length[2], entry_hash);
  to += entry.length[2];
  entry_hash = CopyHashed(to, component, entry.length[3], entry_hash);
  entry.text = at;
  std::size_t free_slot;
  const std::uint32_t held = repeats_.Find(
      entry_hash,
      [&](std::uint32_t id) {
        const Entry& e = EntryAt(id);
        return std::memcmp(e.length, entry.length, sizeof entry.length) == 0 && SameText(e.text, at, total);
      },
      free_slot);
  if (held != HashIndex::kNone) return held;

  // Everything that can fail happens before the first change, so a failed Add changes nothing.
  const bool remade = count_ < room_ ? false : MakeRoom();
  text_.Commit(total);
  const auto id = static_cast<std::uint32_t>(count_);
  *next_++ = entry;
  ++count_;
  if (remade) [[unlikely]] {
    repeats_.Insert(entry_hash, id);
  } else {
    repeats_.InsertAt(free_slot, entry_hash, id);
  }
  return id;
}

void ResultStore::IndexNames() const {
  for (; named_ < count_; ++named_) {
    const auto id = static_cast<std::uint32_t>(named_);
    const Entry& entry = EntryAt(named_);
    const std::u16string_view name{entry.text, entry.length[0]};
    const std::uint64_t name_hash = NameHash(name);
    const std::uint32_t name_record =
        by_name_.Find(name_hash, [&](std::uint32_t record) { return SameName(names_[record].latest, name); });
    const bool blank = entry.length[3] == 0;
    if (name_record != HashIndex::kNone) {
      NameRecord& record = names_[name_record];
      record.latest = id;
      if (blank) record.latest_blank = id;
      continue;
    }
    ReserveOneMore(names_);  // room first: a failure leaves the entry to the next lookup
    by_name_.ReserveOneMore();
    by_name_.Insert(name_hash, static_cast<std::uint32_t>(names_.size()));
    names_.push_back(NameRecord{id, blank ? id : HashIndex::kNone});
  }
}

std::optional<std::size_t> ResultStore::FindByName(std::u16string_view name) const {
  IndexNames();
  const std::uint32_t record =
      by_name_.Find(NameHash(name), [&](std::uint32_t id) { return SameName(names_[id].latest, name); });
  if (record == HashIndex::kNone) return std::nullopt;
  const NameRecord& r = names_[record];
  return r.latest_blank != HashIndex::kNone ? r.latest_blank : r.latest;
}

}  // namespace host::detail
