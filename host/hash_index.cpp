#include "host/detail_hash_index.h"

#include <cstring>
#include <string_view>

namespace host::detail {

namespace {

constexpr std::size_t kFirstSize = 16;

// The finaliser of a well-mixed 64-bit hash: every input bit reaches every output bit.
constexpr std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDull;
  x ^= x >> 33;
  x *= 0xC4CEB9FE1A85EC53ull;
  x ^= x >> 33;
  return x;
}

}  // namespace

void HashIndex::Place(std::vector<Slot>& slots, Slot slot) noexcept {
  const std::size_t mask = slots.size() - 1;
  std::size_t i = static_cast<std::size_t>(slot.hash) & mask;
  while (slots[i].id != kNone) i = (i + 1) & mask;
  slots[i] = slot;
}

void HashIndex::ReserveOneMore() {
  const std::size_t wanted = used_ + 1;
  if (!slots_.empty() && wanted * 4 <= slots_.size() * 3) return;
  std::vector<Slot> grown(slots_.empty() ? kFirstSize : slots_.size() * 2, Slot{0, kNone});
  for (const Slot& slot : slots_) {
    if (slot.id != kNone) Place(grown, slot);
  }
  slots_.swap(grown);
}

void HashIndex::Insert(std::uint64_t hash, std::uint32_t id) noexcept {
  Place(slots_, Slot{hash, id});
  ++used_;
}

std::uint64_t HashText(std::u16string_view text, std::uint64_t seed) noexcept {
  constexpr std::uint64_t kStep = 0x9E3779B97F4A7C15ull;
  std::uint64_t h = Mix(seed ^ (text.size() * kStep));
  const char16_t* p = text.data();
  std::size_t left = text.size();
  while (left >= 4) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    h = (h ^ word) * kStep;
    h ^= h >> 29;
    p += 4;
    left -= 4;
  }
  std::uint64_t tail = 0;
  if (left) std::memcpy(&tail, p, left * sizeof(char16_t));
  return Mix(h ^ tail ^ (left << 56));
}

}  // namespace host::detail
