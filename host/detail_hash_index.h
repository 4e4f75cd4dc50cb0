// An open-addressing index of 32-bit ids by hash, for lookups that must not scan.
//
// The index holds no keys: Find hands each candidate id whose hash matches to the caller, who
// compares the real key. Several ids may share a hash (and a key). Linear probing over a
// power-of-two table kept at most half full while it is small (half a megabyte), three quarters
// full beyond: a fuller table probes a slot or two more, but a large one takes half the memory of
// a half-full one, and once a table outgrows the caches an Add's time goes to the memory its
// probe touches. A slot keeps 32 bits of the hash beside the
// id (8 bytes in all, so the table stays small in the cache); growing rehashes from those bits.
// Tables come from the block cache (detail_block_cache.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/detail_block_cache.h"

namespace host::detail {

class HashIndex {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  static constexpr std::size_t kNoSlot = ~std::size_t{0};

  // The first id inserted under `hash` for which `matches(id)` is true, or kNone.
  template <class Matches>
  std::uint32_t Find(std::uint64_t hash, Matches&& matches) const {
    std::size_t free_slot;
    return Find(hash, matches, free_slot);
  }
  // The same; when none matches, `free_slot` is where Insert would put an id of `hash` (valid
  // until the index changes).
  template <class Matches>
  std::uint32_t Find(std::uint64_t hash, Matches&& matches, std::size_t& free_slot) const {
    free_slot = kNoSlot;
    if (slots_.empty()) return kNone;
    const std::uint32_t bits = HashBits(hash);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = bits & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.id == kNone) {
        free_slot = i;
        return kNone;
      }
      if (slot.hash == bits && matches(slot.id)) return slot.id;
    }
  }

  // Starts loading the slot where a Find for `hash` begins, so that work done meanwhile hides the
  // wait for it.
  void Prefetch(std::uint64_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[HashBits(hash) & (slots_.size() - 1)]);
  }

  // Makes room for one more id, so that the next Insert cannot fail. May throw std::bad_alloc;
  // the index is unchanged then. Answers whether the table was remade (free slots found before
  // are then no longer valid).
  bool ReserveOneMore() {
    if (used_ < Capacity()) return false;
    Grow();
    return true;
  }

  // Adds `id` (not kNone) under `hash`. REQUIRES: ReserveOneMore since the last Insert.
  void Insert(std::uint64_t hash, std::uint32_t id) noexcept {
    Place(slots_.get(), slots_.size() - 1, Slot{HashBits(hash), id});
    ++used_;
  }
  // The same at `free_slot`, answered by a Find for `hash` since the index last changed.
  void InsertAt(std::size_t free_slot, std::uint64_t hash, std::uint32_t id) noexcept {
    slots_[free_slot] = Slot{HashBits(hash), id};
    ++used_;
  }

  std::size_t size() const { return used_; }
  // How many ids the table holds before it grows: half its slots while it is small enough to stay
  // in the caches (fewer slots probed), three quarters beyond.
  std::size_t Capacity() const {
    return slots_.size() <= kHalfFullUpTo ? slots_.size() / 2 : slots_.size() / 4 * 3;
  }
  static constexpr std::size_t kHalfFullUpTo = 64 * 1024;

 private:
  struct Slot {
    std::uint32_t hash;  // HashBits of the id's hash
    std::uint32_t id;
  };
  // The 32 bits of a hash that place and filter it: both of its halves take part.
  static std::uint32_t HashBits(std::uint64_t hash) { return static_cast<std::uint32_t>(hash ^ (hash >> 32)); }
  // Puts `slot` into the first free slot from where its hash points, in a table of mask + 1.
  static void Place(Slot* slots, std::size_t mask, const Slot& slot) noexcept {
    std::size_t i = slot.hash & mask;
    while (slots[i].id != kNone) i = (i + 1) & mask;
    __builtin_memcpy(&slots[i], &slot, sizeof slot);
  }
  // Makes the table larger (or makes the first one) and rehashes what it holds.
  void Grow();

  BlockOf<Slot> slots_;  // empty, or a power of two in size
  std::size_t used_ = 0;
};

// The 128-bit product of two words folded to 64 bits: the mixing step of the hashes here.
inline std::uint64_t FoldProduct(std::uint64_t a, std::uint64_t b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

namespace hash_keys {
// Odd constants with well-spread bits (the golden ratio and two well-tested 64-bit mixers').
inline constexpr std::uint64_t kLength = 0x9E3779B97F4A7C15ull;
inline constexpr std::uint64_t kWord = 0xFF51AFD7ED558CCDull;
inline constexpr std::uint64_t kTail = 0xC4CEB9FE1A85EC53ull;
}  // namespace hash_keys

template <class Word>
inline Word LoadWord(const unsigned char* p) {
  Word word;
  __builtin_memcpy(&word, p, sizeof word);
  return word;
}

// A 64-bit hash of UTF-16 text, continuing from `seed`; the text's length takes part, so
// hashing texts one after another separates them. Sixteen bytes a step, for short texts most.
inline std::uint64_t HashText(std::u16string_view text, std::uint64_t seed) noexcept {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t left = text.size() * sizeof(char16_t);
  std::uint64_t h = seed ^ (left * hash_keys::kLength);
  // Sixteen bytes a step; the last one to sixteen bytes read as two words that may overlap.
  for (; left > 16; p += 16, left -= 16)
    h = FoldProduct(LoadWord<std::uint64_t>(p) ^ h, LoadWord<std::uint64_t>(p + 8) ^ hash_keys::kWord);
  std::uint64_t a = 0, b = 0;
  if (left >= 8) {
    a = LoadWord<std::uint64_t>(p);
    b = LoadWord<std::uint64_t>(p + left - 8);
  } else if (left >= 4) {
    a = LoadWord<std::uint32_t>(p);
    b = LoadWord<std::uint32_t>(p + left - 4);
  } else if (left > 0) {
    a = LoadWord<std::uint16_t>(p);
  }
  return FoldProduct(a ^ h, b ^ hash_keys::kTail);
}

}  // namespace host::detail
