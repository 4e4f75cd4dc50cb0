// An open-addressing index of 32-bit ids by hash, for lookups that must not scan.
//
// The index holds no keys: Find hands each candidate id whose hash matches to the caller, who
// compares the real key. Several ids may share a hash (and a key). Linear probing over a
// power-of-two table kept at most three quarters full. A slot keeps 32 bits of the hash beside the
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

  // The first id inserted under `hash` for which `matches(id)` is true, or kNone.
  template <class Matches>
  std::uint32_t Find(std::uint64_t hash, Matches&& matches) const {
    if (slots_.empty()) return kNone;
    const std::uint32_t bits = HashBits(hash);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = bits & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.id == kNone) return kNone;
      if (slot.hash == bits && matches(slot.id)) return slot.id;
    }
  }

  // Starts loading the slot where a Find for `hash` begins, so that work done meanwhile hides the
  // wait for it.
  void Prefetch(std::uint64_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[HashBits(hash) & (slots_.size() - 1)]);
  }

  // Makes room for one more id, so that the next Insert cannot fail. May throw std::bad_alloc;
  // the index is unchanged then.
  void ReserveOneMore() {
    if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
  }

  // Adds `id` (not kNone) under `hash`. REQUIRES: ReserveOneMore since the last Insert.
  void Insert(std::uint64_t hash, std::uint32_t id) noexcept {
    Place(slots_, Slot{HashBits(hash), id});
    ++used_;
  }

  std::size_t size() const { return used_; }

 private:
  struct Slot {
    std::uint32_t hash;  // HashBits of the id's hash
    std::uint32_t id;
  };
  // The 32 bits of a hash that place and filter it: both of its halves take part.
  static std::uint32_t HashBits(std::uint64_t hash) { return static_cast<std::uint32_t>(hash ^ (hash >> 32)); }
  static void Place(const BlockOf<Slot>& slots, Slot slot) noexcept {
    const std::size_t mask = slots.size() - 1;
    std::size_t i = slot.hash & mask;
    while (slots[i].id != kNone) i = (i + 1) & mask;
    slots[i] = slot;
  }
  // Doubles the table (or makes the first one) and rehashes what it holds.
  void Grow();

  BlockOf<Slot> slots_;  // empty, or a power of two in size
  std::size_t used_ = 0;
};

// The 128-bit product of two words folded to 64 bits: the mixing step of the hashes here.
inline std::uint64_t FoldProduct(std::uint64_t a, std::uint64_t b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

// A 64-bit hash of UTF-16 text, continuing from `seed`; the text's length takes part, so
// hashing texts one after another separates them. Sixteen bytes a step, for short texts most.
std::uint64_t HashText(std::u16string_view text, std::uint64_t seed) noexcept;

}  // namespace host::detail
