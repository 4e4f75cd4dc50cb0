#include "host/detail_hash_index.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace host::detail {

namespace {

constexpr std::size_t kFirstSize = 16;

// Odd constants with well-spread bits (the golden ratio and two well-tested 64-bit mixers').
constexpr std::uint64_t kLengthKey = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kWordKey = 0xFF51AFD7ED558CCDull;
constexpr std::uint64_t kTailKey = 0xC4CEB9FE1A85EC53ull;
constexpr std::uint64_t kFinalKey = 0x2545F4914F6CDD1Dull;

std::uint64_t Read64(const unsigned char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
std::uint64_t Read32(const unsigned char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
std::uint64_t Read16(const unsigned char* p) {
  std::uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

void HashIndex::Grow() {
  BlockOf<Slot> grown(slots_.size() == 0 ? kFirstSize : slots_.size() * 2);
  std::fill(grown.get(), grown.get() + grown.size(), Slot{0, kNone});
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].id != kNone) Place(grown, slots_[i]);
  }
  slots_ = std::move(grown);
}

std::uint64_t HashText(std::u16string_view text, std::uint64_t seed) noexcept {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t left = text.size() * sizeof(char16_t);
  std::uint64_t h = seed ^ FoldProduct(left ^ kLengthKey, kFinalKey);
  // Sixteen bytes a step; the last one to sixteen bytes read as two words that may overlap.
  for (; left > 16; p += 16, left -= 16) h = FoldProduct(Read64(p) ^ kWordKey, Read64(p + 8) ^ h);
  std::uint64_t a = 0, b = 0;
  if (left >= 8) {
    a = Read64(p);
    b = Read64(p + left - 8);
  } else if (left >= 4) {
    a = Read32(p);
    b = Read32(p + left - 4);
  } else if (left > 0) {
    a = Read16(p);
  }
  return FoldProduct(FoldProduct(a ^ kTailKey, b ^ h) ^ kWordKey, kFinalKey);
}

}  // namespace host::detail
