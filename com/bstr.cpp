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

}  // namespace

extern "C" {

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  if (length > kMaxLength) return nullptr;
  const std::size_t bytes = std::size_t{length} * sizeof(OLECHAR);
  char* block = static_cast<char*>(std::malloc(kPrefixBytes + bytes + sizeof(OLECHAR)));
  if (!block) return nullptr;
  const Prefix prefix = static_cast<Prefix>(bytes);
  std::memcpy(block, &prefix, kPrefixBytes);
  BSTR result = reinterpret_cast<BSTR>(block + kPrefixBytes);
  if (text) {
    std::memcpy(result, text, bytes);
  } else {
    std::memset(result, 0, bytes);
  }
  result[length] = u'\0';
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

std::u16string Utf16FromUtf8(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const unsigned char lead = static_cast<unsigned char>(utf8[pos]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++pos;
      continue;
    }
    char32_t code = detail::DecodeUtf8(utf8, pos);
    if (code == detail::kInvalid) code = detail::kReplacement;
    if (code >= 0x10000) {
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
  }
  return out;
}

std::string Utf8FromUtf16(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t code = utf16[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = detail::kReplacement;
    }
    detail::AppendUtf8(out, code);
  }
  return out;
}

std::string FromBstr(BSTR text) { return Utf8FromUtf16(BstrView(text)); }

BSTR AllocBstr(std::string_view utf8) {
  const std::u16string text = Utf16FromUtf8(utf8);
  if (text.size() > kMaxLength) return nullptr;
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

Bstr::Bstr(std::string_view utf8) : text_(AllocBstr(utf8)) {}

}  // namespace com
