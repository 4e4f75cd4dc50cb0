// Automation strings: a 4-byte byte length, the UTF-16 text, one zero character.
#include "com/bstr.h"

#include <cstdlib>
#include <limits>

#include "com/detail_utf8.h"

namespace {

using Prefix = std::uint32_t;
constexpr std::size_t kPrefixBytes = sizeof(Prefix);
// The largest length whose byte count still fits the prefix.
constexpr std::size_t kMaxLength = std::numeric_limits<Prefix>::max() / sizeof(OLECHAR) - 1;

Prefix* PrefixOf(BSTR text) { return reinterpret_cast<Prefix*>(reinterpret_cast<char*>(text) - kPrefixBytes); }

std::size_t BlockBytes(std::size_t length) { return kPrefixBytes + (length + 1) * sizeof(OLECHAR); }

// Writes the prefix of `length` characters and the terminator into `block`; answers the BSTR.
BSTR Frame(char* block, std::size_t length) {
  const Prefix prefix = static_cast<Prefix>(length * sizeof(OLECHAR));
  std::memcpy(block, &prefix, kPrefixBytes);
  BSTR text = reinterpret_cast<BSTR>(block + kPrefixBytes);
  text[length] = u'\0';
  return text;
}

// A new BSTR of `length` characters (at most kMaxLength) whose text the caller writes; null when
// out of memory.
BSTR AllocUnwritten(std::size_t length) {
  char* block = static_cast<char*>(std::malloc(BlockBytes(length)));
  return block ? Frame(block, length) : nullptr;
}

// The number of UTF-16 characters `utf8` converts to; the first `ascii` bytes are known to be ASCII.
std::size_t Utf16Length(std::string_view utf8, std::size_t ascii) {
  std::size_t length = ascii;
  std::size_t pos = ascii;
  while (pos < utf8.size()) {
    if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
      ++length;
      ++pos;
      continue;
    }
    const char32_t code = com::detail::DecodeUtf8(utf8, pos);
    length += code != com::detail::kInvalid && code >= 0x10000 ? 2 : 1;
  }
  return length;
}

// Writes the UTF-16 form of `utf8` (its first `ascii` bytes ASCII) to `out`, which has room for
// Utf16Length(utf8, ascii) characters; answers that number.
std::size_t WriteUtf16(std::string_view utf8, std::size_t ascii, char16_t* out) {
  char16_t* const start = out;
  com::detail::WidenAscii(utf8.data(), ascii, out);
  out += ascii;
  std::size_t pos = ascii;
  while (pos < utf8.size()) {
    const unsigned char lead = static_cast<unsigned char>(utf8[pos]);
    if (lead < 0x80) {
      *out++ = lead;
      ++pos;
      continue;
    }
    char32_t code = com::detail::DecodeUtf8(utf8, pos);
    if (code == com::detail::kInvalid) code = com::detail::kReplacement;
    if (code >= 0x10000) {
      code -= 0x10000;
      *out++ = static_cast<char16_t>(0xD800 + (code >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      *out++ = static_cast<char16_t>(code);
    }
  }
  return static_cast<std::size_t>(out - start);
}

// The UTF-16 length of `utf8` with its ASCII prefix, so that a text is scanned once when it is
// all ASCII (the common case) and decoded twice only when it is not.
struct Utf16Form {
  std::size_t ascii;
  std::size_t length;
};
Utf16Form MeasureUtf16(std::string_view utf8) {
  const std::size_t ascii = com::detail::AsciiPrefix(utf8);
  return {ascii, ascii == utf8.size() ? ascii : Utf16Length(utf8, ascii)};
}

}  // namespace

extern "C" {

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  if (length > kMaxLength) return nullptr;
  BSTR result = AllocUnwritten(length);
  if (!result) return nullptr;
  const std::size_t bytes = std::size_t{length} * sizeof(OLECHAR);
  if (text) {
    std::memcpy(result, text, bytes);
  } else {
    std::memset(result, 0, bytes);
  }
  return result;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  std::size_t length = 0;
  while (text[length] != u'\0') ++length;
  if (length > kMaxLength) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(length));
}

void SysFreeString(BSTR text) {
  if (text) std::free(PrefixOf(text));
}

UINT SysStringLen(BSTR text) {
  if (!text) return 0;
  Prefix bytes;
  std::memcpy(&bytes, PrefixOf(text), kPrefixBytes);
  return bytes / sizeof(OLECHAR);
}

}  // extern "C"

namespace com {

std::size_t FirstInvalidUtf8(std::string_view text) {
  std::size_t pos = detail::AsciiPrefix(text);
  while (pos < text.size()) {
    const std::size_t start = pos;
    if (detail::DecodeUtf8(text, pos) == detail::kInvalid) return start;
  }
  return text.size();
}

std::u16string Utf16FromUtf8(std::string_view utf8) {
  // Every byte gives at most one UTF-16 character: converted in one pass into room for as many.
  std::u16string out(utf8.size(), u'\0');
  out.resize(WriteUtf16(utf8, com::detail::AsciiPrefix(utf8), out.data()));
  return out;
}

std::string Utf8FromUtf16(std::u16string_view utf16) {
  std::size_t i = 0;
  while (i < utf16.size() && utf16[i] < 0x80) ++i;
  // Every character beyond the ASCII ones gives at most three bytes (a pair, four).
  std::string out(i + 3 * (utf16.size() - i), '\0');
  char* to = out.data();
  for (std::size_t k = 0; k < i; ++k) *to++ = static_cast<char>(utf16[k]);
  for (; i < utf16.size(); ++i) {
    char32_t code = utf16[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = detail::kReplacement;
    }
    to = detail::PutUtf8(to, code);
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return out;
}

std::string FromBstr(BSTR text) { return Utf8FromUtf16(BstrView(text)); }

BSTR AllocBstr(std::string_view utf8) {
  const Utf16Form form = MeasureUtf16(utf8);
  if (form.length > kMaxLength) return nullptr;
  BSTR text = AllocUnwritten(form.length);
  if (text) WriteUtf16(utf8, form.ascii, text);
  return text;
}

Bstr::Bstr(std::string_view utf8) : text_(AllocBstr(utf8)) {}

BSTR BstrBuffer::Set(std::string_view utf8) {
  // Every byte of UTF-8 gives at most one UTF-16 character, so room for as many characters as
  // bytes always suffices, and the text is converted in one pass without measuring it first.
  std::size_t room = utf8.size();
  if (room > kMaxLength) room = MeasureUtf16(utf8).length;
  if (room > kMaxLength) return nullptr;
  if (!text_ || room > capacity_) {
    std::size_t grown = capacity_ * 2;
    if (grown < room) grown = room;
    if (grown < kFirstCapacity) grown = kFirstCapacity;
    if (grown > kMaxLength) grown = kMaxLength;
    char* block = static_cast<char*>(std::malloc(BlockBytes(grown)));
    if (!block) return nullptr;
    SysFreeString(text_);
    text_ = Frame(block, 0);
    capacity_ = grown;
  }
  const std::size_t ascii = com::detail::WidenAsciiPrefix(utf8, text_);
  std::size_t length = ascii;
  if (ascii < utf8.size()) {
    length = Utf16Length(utf8, ascii);
    WriteUtf16(utf8, ascii, text_);
  }
  return Frame(reinterpret_cast<char*>(PrefixOf(text_)), length);
}

}  // namespace com
