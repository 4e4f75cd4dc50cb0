// Automation strings (BSTR).
//
// A BSTR points at UTF-16 text that is preceded by its length in bytes (4 bytes, not counting the
// terminator) and followed by one zero character. A null BSTR is the empty text. The caller that
// receives a BSTR as an out-result owns it and frees it with SysFreeString; a BSTR passed in stays
// the caller's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "com/types.h"

extern "C" {
// A new BSTR holding the zero-terminated text (null gives null).
CORVANE_EXPORT BSTR SysAllocString(const OLECHAR* text);
// A new BSTR of `length` characters copied from `text`, or left zero when `text` is null.
CORVANE_EXPORT BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// Frees a BSTR made by the two above; null is allowed.
CORVANE_EXPORT void SysFreeString(BSTR text);
// The length in characters (the stored byte length / 2); 0 for null.
CORVANE_EXPORT UINT SysStringLen(BSTR text);
}

namespace com {

// The offset of the first byte of `text` that does not begin a well-formed UTF-8 sequence (a
// stray continuation byte, a truncated sequence, an overlong form, an encoded surrogate or a value
// above U+10FFFF); the size of the text when it is all well-formed UTF-8.
CORVANE_EXPORT std::size_t FirstInvalidUtf8(std::string_view text);

// UTF-8 <-> UTF-16. Invalid UTF-8 bytes become U+FFFD; unpaired surrogates become U+FFFD.
CORVANE_EXPORT std::u16string Utf16FromUtf8(std::string_view utf8);
CORVANE_EXPORT std::string Utf8FromUtf16(std::u16string_view utf16);

// The text of a BSTR as UTF-8 (null gives empty text).
CORVANE_EXPORT std::string FromBstr(BSTR text);
// A view of a BSTR's characters (null gives an empty view); the length is read from the prefix
// in place, as SysStringLen reads it.
inline std::u16string_view BstrView(BSTR text) {
  if (!text) return {};
  std::uint32_t bytes;
  std::memcpy(&bytes, reinterpret_cast<const char*>(text) - sizeof bytes, sizeof bytes);
  return std::u16string_view(text, bytes / sizeof(OLECHAR));
}

// Owns one BSTR; move-only, frees it on destruction.
class Bstr {
 public:
  Bstr() = default;
  CORVANE_EXPORT explicit Bstr(std::string_view utf8);  // allocates a copy of the text
  static Bstr Adopt(BSTR owned) { Bstr b; b.text_ = owned; return b; }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  Bstr(Bstr&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
  Bstr& operator=(Bstr&& other) noexcept {
    if (this != &other) { SysFreeString(text_); text_ = std::exchange(other.text_, nullptr); }
    return *this;
  }
  ~Bstr() { SysFreeString(text_); }

  BSTR get() const { return text_; }
  // For an out-result: frees what is held and gives the slot to write a new BSTR into.
  BSTR* out() { SysFreeString(text_); text_ = nullptr; return &text_; }
  // Gives up ownership.
  BSTR release() { return std::exchange(text_, nullptr); }
  std::string utf8() const { return FromBstr(text_); }
  UINT size() const { return SysStringLen(text_); }

 private:
  BSTR text_ = nullptr;
};

// A new BSTR (owned by the caller) with the UTF-8 text.
CORVANE_EXPORT BSTR AllocBstr(std::string_view utf8);

// One BSTR rewritten in place for text after text, for a caller that hands many short-lived texts
// in turn to callees that copy what they keep. It allocates only for a text longer than any it
// held before; move-only, frees its BSTR on destruction.
class BstrBuffer {
 public:
  BstrBuffer() = default;
  BstrBuffer(const BstrBuffer&) = delete;
  BstrBuffer& operator=(const BstrBuffer&) = delete;
  BstrBuffer(BstrBuffer&& other) noexcept
      : text_(std::exchange(other.text_, nullptr)), capacity_(std::exchange(other.capacity_, 0)) {}
  BstrBuffer& operator=(BstrBuffer&& other) noexcept {
    if (this != &other) {
      SysFreeString(text_);
      text_ = std::exchange(other.text_, nullptr);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }
  ~BstrBuffer() { SysFreeString(text_); }

  // Holds the UTF-8 text (converted as AllocBstr does; the empty text gives an empty, not a null,
  // BSTR) and answers the BSTR, which stays valid until the next Set or the buffer's end and must
  // not be freed by anyone else. Null when the text cannot be allocated; what was held is then
  // still held.
  CORVANE_EXPORT BSTR Set(std::string_view utf8);
  // The BSTR last answered by Set (null before the first).
  BSTR get() const { return text_; }

 private:
  static constexpr std::size_t kFirstCapacity = 32;
  BSTR text_ = nullptr;
  std::size_t capacity_ = 0;  // characters the held block has room for
};

}  // namespace com
