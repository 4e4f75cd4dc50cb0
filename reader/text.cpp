// Fixed-width records to text and back, and the two text cleaners.
#include "reader/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "com/codepage.h"
#include "reader/identity.h"

namespace corvane {

namespace {

// A byte that neither trimming nor skipping removes.
constexpr bool Kept(char byte) { return byte != '\0' && byte != ' '; }

constexpr unsigned char kFirstNonAscii = 0x80;

// Records are looked at eight bytes at a time where they can be: most of a record is blanks.
using Word = std::uint64_t;
constexpr std::size_t kWordBytes = sizeof(Word);
constexpr Word kEveryByte = 0x0101010101010101ull;
constexpr Word kHighBits = 0x8080808080808080ull;
constexpr Word kBlanks = 0x2020202020202020ull;

Word WordAt(std::string_view text, std::size_t at) {
  Word word = 0;
  std::memcpy(&word, text.data() + at, kWordBytes);
  return word;
}

// Whether every byte of `word` is a blank or a zero byte (neither is kept at the ends).
constexpr bool OnlyRemoved(Word word) { return (word & ~kBlanks) == 0; }

// The offset of the first kept byte of `record`; its size when there is none.
std::size_t FirstKept(std::string_view record) {
  std::size_t at = 0;
  while (at + kWordBytes <= record.size() && OnlyRemoved(WordAt(record, at))) at += kWordBytes;
  while (at < record.size() && !Kept(record[at])) ++at;
  return at;
}

// The end of the last kept byte of `record`, no earlier than `first`.
std::size_t EndOfKept(std::string_view record, std::size_t first) {
  std::size_t end = record.size();
  while (end >= first + kWordBytes && OnlyRemoved(WordAt(record, end - kWordBytes))) end -= kWordBytes;
  while (end > first && !Kept(record[end - 1])) --end;
  return end;
}

// Whether `text` is ASCII without zero bytes: its own text then, byte for byte.
bool IsPlainAscii(std::string_view text) {
  std::size_t at = 0;
  for (; at + kWordBytes <= text.size(); at += kWordBytes) {
    const Word word = WordAt(text, at);
    const bool has_zero = ((word - kEveryByte) & ~word & kHighBits) != 0;
    if ((word & kHighBits) != 0 || has_zero) return false;
  }
  for (; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte == 0 || byte >= kFirstNonAscii) return false;
  }
  return true;
}

}  // namespace

std::string NameFromBytes(std::string_view record) {
  // Zero bytes vanish and blanks are then trimmed, so both ends are cut at the first byte that is
  // neither; inside, zero bytes are skipped and blanks kept.
  const std::size_t first = FirstKept(record);
  const std::size_t last = EndOfKept(record, first);
  const std::string_view kept = record.substr(first, last - first);
  if (IsPlainAscii(kept)) return std::string(kept);  // most records: the code page's ASCII half

  std::string text;
  text.reserve(kept.size());
  for (char c : kept) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) continue;
    if (byte < kFirstNonAscii) {
      text.push_back(static_cast<char>(byte));  // the code page's lower half is ASCII
    } else {
      com::AppendFromCodePage(text, byte);
    }
  }
  return text;
}

Str16 ToStr16(std::string_view text) noexcept {
  Str16 record;
  std::memset(record.s16, 0, sizeof record.s16);
  try {
    const std::string bytes = com::ToCodePage(text);
    std::memcpy(record.s16, bytes.data(), std::min(bytes.size(), sizeof record.s16));
  } catch (...) {
    // Out of memory: the record stays all zero.
  }
  return record;
}

std::string StripNull(std::string_view text) {
  return std::string(text.substr(0, text.find('\0')));
}

std::string StripHyphen(std::string_view text) noexcept {
  try {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
      if (c != '-') kept.push_back(c);
    }
    return kept;
  } catch (...) {
    return {};
  }
}

}  // namespace corvane
