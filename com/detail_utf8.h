// UTF-8 decoding and encoding shared by the text conversions of this folder (not installed).
//
// DecodeUtf8 reads one code point and follows the usual replacement practice: each maximal
// ill-formed subsequence (a stray continuation byte, a truncated sequence, an overlong form, an
// encoded surrogate or a value above U+10FFFF) is consumed as one unit and reported as invalid.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace com::detail {

inline constexpr char32_t kReplacement = U'\uFFFD';
inline constexpr char32_t kInvalid = 0xFFFFFFFFu;

// The length of the leading run of ASCII bytes (below 0x80) of `text`, read a word at a time.
inline std::size_t AsciiPrefix(std::string_view text) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  const char* p = text.data();
  std::size_t i = 0;
  for (; i + sizeof(std::uint64_t) <= text.size(); i += sizeof(std::uint64_t)) {
    std::uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    if (word & kHighBits) break;
  }
  while (i < text.size() && static_cast<unsigned char>(p[i]) < 0x80) ++i;
  return i;
}

// Widens `count` ASCII bytes into UTF-16 characters of the same code.
inline void WidenAscii(const char* from, std::size_t count, char16_t* to) {
  for (std::size_t i = 0; i < count; ++i) to[i] = static_cast<unsigned char>(from[i]);
}

// The four bytes of `quad` spread into the four 16-bit lanes of a word, in memory order (each
// byte becomes the character of the same code where words are little-endian).
inline std::uint64_t SpreadBytes(std::uint32_t quad) {
  std::uint64_t x = quad;
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
  x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
  return x;
}

// Widens the bytes of `text` into `to` (room for text.size() characters) a word at a time, as
// long as they are ASCII; answers how many were widened (text.size() when all were ASCII). The
// characters written beyond that count, up to text.size(), are not meaningful.
inline std::size_t WidenAsciiPrefix(std::string_view text, char16_t* to) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  const char* from = text.data();
  const std::size_t size = text.size();
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    const auto widen4 = [&](std::size_t at) {  // false when one of the four bytes is not ASCII
      std::uint32_t quad;
      std::memcpy(&quad, from + at, 4);
      if (quad & static_cast<std::uint32_t>(kHighBits)) return false;
      const std::uint64_t wide = SpreadBytes(quad);
      std::memcpy(to + at, &wide, 8);
      return true;
    };
    if (size >= 4) {
      // Four bytes a step; the last step may overlap the one before (rewriting the same characters).
      for (; i + 4 <= size; i += 4)
        if (!widen4(i)) return i;
      if (i < size && widen4(size - 4)) i = size;
      if (i == size) return size;
    }
  }
  for (; i < size; ++i) {
    const unsigned char byte = static_cast<unsigned char>(from[i]);
    if (byte >= 0x80) break;
    to[i] = byte;
  }
  return i;
}

// Decodes the code point starting at `text[pos]` (pos < text.size()), advances `pos` past it and
// returns it, or kInvalid after consuming one ill-formed subsequence (at least one byte).
inline char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t length;
  char32_t value;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    ++pos;  // a continuation byte without a lead, or a byte that never occurs
    return kInvalid;
  }
  std::size_t i = pos + 1;
  for (std::size_t n = 1; n < length; ++n, ++i) {
    if (i >= text.size()) {
      pos = i;
      return kInvalid;
    }
    const unsigned char next = byte(i);
    const unsigned char min = n == 1 ? low : 0x80, max = n == 1 ? high : 0xBF;
    if (next < min || next > max) {
      pos = i;  // the offending byte starts the next unit
      return kInvalid;
    }
    value = (value << 6) | (next & 0x3F);
  }
  pos = i;
  return value;
}

// Writes the UTF-8 form of `code` (at most U+10FFFF, not a surrogate), one to four bytes, at `to`;
// answers the end of what it wrote.
inline char* PutUtf8(char* to, char32_t code) {
  if (code < 0x80) {
    *to++ = static_cast<char>(code);
  } else if (code < 0x800) {
    *to++ = static_cast<char>(0xC0 | (code >> 6));
    *to++ = static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *to++ = static_cast<char>(0xE0 | (code >> 12));
    *to++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *to++ = static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *to++ = static_cast<char>(0xF0 | (code >> 18));
    *to++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *to++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *to++ = static_cast<char>(0x80 | (code & 0x3F));
  }
  return to;
}

}  // namespace com::detail
