#include "toolkit/text_table.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace corvane::toolkit {

namespace {

constexpr std::size_t kFirstSlots = 1024;

std::uint64_t Load(const char* p, std::size_t n) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, n);
  return word;
}

std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a ^ 0x9E3779B97F4A7C15ull) * (b ^ 0xD6E8FEB86659FD93ull);
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

}  // namespace

// The slots are made by the first Intern: a table that is never filled (that of a run refused or
// forgotten) costs one small allocation.
TextTable::TextTable() : spans_{Span{0, 0}} {}

std::uint64_t TextTable::Hash(std::string_view text) {
  const char* p = text.data();
  std::size_t left = text.size();
  std::uint64_t h = text.size();
  for (; left > 16; p += 16, left -= 16) h = Mix(h ^ Load(p, 8), Load(p + 8, 8));
  if (left > 8) return Mix(h ^ Load(p, 8), Load(p + left - 8, 8));
  return Mix(h, Load(p, left));
}

void TextTable::Grow() {
  std::vector<TextId> grown(slots_.size() * 2, kNoText);
  const std::size_t mask = grown.size() - 1;
  for (TextId id : slots_) {
    if (id == kNoText) continue;
    std::size_t i = Hash((*this)[id]) & mask;
    while (grown[i] != kNoText) i = (i + 1) & mask;
    grown[i] = id;
  }
  slots_.swap(grown);
}

TextId TextTable::Intern(std::string_view text) {
  if (text.empty()) return kNoText;
  if (slots_.empty()) slots_.assign(kFirstSlots, kNoText);
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = Hash(text) & mask;
  for (; slots_[i] != kNoText; i = (i + 1) & mask) {
    if ((*this)[slots_[i]] == text) return slots_[i];
  }
  if (spans_.size() == std::numeric_limits<TextId>::max()) throw std::length_error("too many distinct texts");
  // A failure before the slot is taken leaves only unused bytes behind.
  const auto id = static_cast<TextId>(spans_.size());
  const std::size_t offset = bytes_.size();
  bytes_.append(text);
  spans_.push_back(Span{offset, text.size()});
  slots_[i] = id;
  if (spans_.size() * 2 > slots_.size()) Grow();
  return id;
}

}  // namespace corvane::toolkit
