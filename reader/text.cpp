// Fixed-width records to text and back, and the two text cleaners.
#include "reader/text.h"

#include <algorithm>
#include <cstring>

#include "com/codepage.h"
#include "reader/identity.h"

namespace corvane {

namespace {

// A byte that neither trimming nor skipping removes.
constexpr bool Kept(char byte) { return byte != '\0' && byte != ' '; }

constexpr unsigned char kFirstNonAscii = 0x80;

}  // namespace

std::string NameFromBytes(std::string_view record) {
  // Zero bytes vanish and blanks are then trimmed, so both ends are cut at the first byte that is
  // neither; inside, zero bytes are skipped and blanks kept.
  std::size_t first = 0;
  std::size_t last = record.size();
  while (first < last && !Kept(record[first])) ++first;
  while (last > first && !Kept(record[last - 1])) --last;

  std::string text;
  text.reserve(last - first);
  for (std::size_t i = first; i < last; ++i) {
    const auto byte = static_cast<unsigned char>(record[i]);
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
