// Arbitrary bytes through every text conversion of the platform layer: UTF-8 and UTF-16, BSTR
// allocation and reading, and the system code page.
//
// Promises checked: the first invalid UTF-8 byte is found where it is; every output is well
// formed; well-formed input survives a round trip exactly; ill-formed input is repaired once and
// then stable; a BSTR holds exactly the characters asked for, its byte length before them and a
// zero after them.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "com/bstr.h"
#include "com/codepage.h"
#include "fuzz/fuzz_common.h"

namespace {

using corvane::fuzz::CodePoints;
using corvane::fuzz::FuzzInput;
using corvane::fuzz::IsUtf8;

bool IsUtf16(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

std::u16string UnitsOf(std::string_view bytes) {
  std::u16string units(bytes.size() / 2, u'\0');
  std::memcpy(units.data(), bytes.data(), units.size() * sizeof(char16_t));
  return units;
}

// The input's bytes in each form the checks compare with: each conversion made once per input.
struct Forms {
  bool utf8;               // the bytes are well-formed UTF-8
  std::u16string wide;     // the bytes read as UTF-8, in UTF-16
  std::string narrow;      // that back in UTF-8
  std::u16string units;    // the bytes read as UTF-16 code units
  std::string from_units;  // those in UTF-8
};

Forms CheckUtf(std::string_view bytes) {
  Forms forms;
  forms.utf8 = IsUtf8(bytes);
  // The first invalid byte: everything before it is well formed, and no well-formed sequence
  // begins at it.
  const std::size_t bad = com::FirstInvalidUtf8(bytes);
  FUZZ_CHECK(bad <= bytes.size());
  FUZZ_CHECK((bad == bytes.size()) == forms.utf8);
  FUZZ_CHECK(IsUtf8(bytes.substr(0, bad)));
  for (std::size_t length = 1; length <= 4 && bad + length <= bytes.size(); ++length)
    FUZZ_CHECK(!IsUtf8(bytes.substr(bad, length)));

  // Bytes read as UTF-8.
  forms.wide = com::Utf16FromUtf8(bytes);
  FUZZ_CHECK(IsUtf16(forms.wide));
  forms.narrow = com::Utf8FromUtf16(forms.wide);
  FUZZ_CHECK(IsUtf8(forms.narrow));
  if (forms.utf8) FUZZ_CHECK(forms.narrow == bytes);
  FUZZ_CHECK(com::Utf16FromUtf8(forms.narrow) == forms.wide);

  // Bytes read as UTF-16 code units.
  forms.units = UnitsOf(bytes);
  forms.from_units = com::Utf8FromUtf16(forms.units);
  FUZZ_CHECK(IsUtf8(forms.from_units));
  const std::u16string back = com::Utf16FromUtf8(forms.from_units);
  FUZZ_CHECK(back.size() <= forms.units.size());
  if (IsUtf16(forms.units)) FUZZ_CHECK(back == forms.units);
  FUZZ_CHECK(com::Utf8FromUtf16(back) == forms.from_units);
  return forms;
}

void CheckBstr(std::string_view bytes, const Forms& forms) {
  const std::u16string& units = forms.units;
  BSTR copy = SysAllocStringLen(units.data(), static_cast<UINT>(units.size()));
  FUZZ_CHECK(copy != nullptr);
  FUZZ_CHECK(SysStringLen(copy) == units.size());
  FUZZ_CHECK(std::memcmp(copy, units.data(), units.size() * sizeof(char16_t)) == 0);
  FUZZ_CHECK(copy[units.size()] == u'\0');
  std::uint32_t prefix;
  std::memcpy(&prefix, reinterpret_cast<const char*>(copy) - sizeof prefix, sizeof prefix);
  FUZZ_CHECK(prefix == units.size() * sizeof(char16_t));
  FUZZ_CHECK(com::BstrView(copy) == units);
  FUZZ_CHECK(com::FromBstr(copy) == forms.from_units);

  // SysAllocString stops at the first zero character.
  BSTR until_zero = SysAllocString(copy);
  FUZZ_CHECK(until_zero != nullptr);
  FUZZ_CHECK(com::BstrView(until_zero) == std::u16string_view(units.c_str()));
  SysFreeString(until_zero);
  SysFreeString(copy);

  // A blank BSTR of the same length is all zero characters.
  BSTR zeros = SysAllocStringLen(nullptr, static_cast<UINT>(units.size()));
  FUZZ_CHECK(zeros != nullptr && SysStringLen(zeros) == units.size());
  for (std::size_t i = 0; i <= units.size(); ++i) FUZZ_CHECK(zeros[i] == u'\0');
  SysFreeString(zeros);

  // The owner and AllocBstr hold the UTF-16 form of the UTF-8 text.
  com::Bstr owned(bytes);
  FUZZ_CHECK(com::BstrView(owned.get()) == forms.wide);
  FUZZ_CHECK(owned.utf8() == forms.narrow);
  com::Bstr moved(std::move(owned));
  FUZZ_CHECK(owned.get() == nullptr && owned.size() == 0);
  FUZZ_CHECK(moved.size() == forms.wide.size());
  SysFreeString(nullptr);
  FUZZ_CHECK(SysStringLen(nullptr) == 0 && com::FromBstr(nullptr).empty());
}

void CheckCodePage(std::string_view bytes, bool utf8) {
  // Every code-page byte is one character and comes back unchanged.
  const std::string text = com::FromCodePage(bytes);
  FUZZ_CHECK(IsUtf8(text));
  FUZZ_CHECK(CodePoints(text) == bytes.size());
  FUZZ_CHECK(com::ToCodePage(text) == bytes);
  std::string appended;
  for (char byte : bytes) com::AppendFromCodePage(appended, static_cast<unsigned char>(byte));
  FUZZ_CHECK(appended == text);

  // Any UTF-8 text goes to one byte per character; what comes back converts the same again.
  const std::string single = com::ToCodePage(bytes);
  if (utf8) FUZZ_CHECK(single.size() == CodePoints(bytes));
  const std::string again = com::FromCodePage(single);
  FUZZ_CHECK(com::ToCodePage(again) == single);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::string_view bytes = input.Rest();
  const Forms forms = CheckUtf(bytes);
  CheckBstr(bytes, forms);
  CheckCodePage(bytes, forms.utf8);
  return 0;
}
