// Arbitrary input through the reader's text and value helpers: fixed-width names, Str16 records,
// text cleaning, the value text of numbers, texts and variants, typed toolkit values, coordinate
// scaling and the tests on hierarchical IDs.
//
// Each helper is compared with a plain statement of its promise (reader/text.h), on any bytes,
// any bit pattern of a real and any variant a host can pass.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "com/bstr.h"
#include "com/codepage.h"
#include "com/variant.h"
#include "fuzz/fuzz_common.h"
#include "reader/identity.h"
#include "reader/text.h"

namespace {

using corvane::fuzz::FuzzInput;
using corvane::fuzz::IsUtf8;

std::string Printed(const char* format, double value) {
  char text[64];
  const int length = std::snprintf(text, sizeof text, format, value);
  return std::string(text, static_cast<std::size_t>(length));
}

std::string RealText(double value) { return std::isfinite(value) ? Printed("%.15G", value) : std::string(); }
std::string SingleText(float value) {
  return std::isfinite(value) ? Printed("%.7G", static_cast<double>(value)) : std::string();
}

std::string WithoutBlanksAround(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

void CheckNames(std::string_view record, std::string_view text) {
  // NameFromBytes: the non-zero bytes, converted, blanks around removed.
  std::string kept;
  for (char byte : record)
    if (byte != '\0') kept.push_back(byte);
  const std::string name = corvane::NameFromBytes(record);
  FUZZ_CHECK(IsUtf8(name));
  FUZZ_CHECK(name == com::FromCodePage(WithoutBlanksAround(kept)));

  // ToStr16: the first 16 code-page bytes, the rest zero.
  const corvane::Str16 record16 = corvane::ToStr16(text);
  if (IsUtf8(text)) {
    std::string expected = com::ToCodePage(text).substr(0, 16);
    expected.resize(16, '\0');
    FUZZ_CHECK(std::memcmp(record16.s16, expected.data(), 16) == 0);
  }

  // StripNull and StripHyphen.
  FUZZ_CHECK(corvane::StripNull(text) == text.substr(0, text.find('\0')));
  std::string without_hyphens;
  for (char c : text)
    if (c != '-') without_hyphens.push_back(c);
  FUZZ_CHECK(corvane::StripHyphen(text) == without_hyphens);
  FUZZ_CHECK(corvane::ValueText(text) == WithoutBlanksAround(text));
}

void CheckNumbers(double real, float single, std::int32_t integer) {
  FUZZ_CHECK(corvane::ValueText(real) == RealText(real));
  FUZZ_CHECK(corvane::ValueText(single) == SingleText(single));
  FUZZ_CHECK(corvane::ValueText(static_cast<LONG>(integer)) == std::to_string(integer));
  const std::string form = corvane::NumberForm(real);
  const std::string text = RealText(real);
  if (text.empty()) FUZZ_CHECK(form.empty());
  else FUZZ_CHECK(form == (text[0] == '-' ? text : " " + text));
  if (!text.empty()) {
    // The text reads back as the value to 15 significant digits (in long double, where even the
    // rounded text of the largest double is finite).
    const long double back = std::strtold(text.c_str(), nullptr);
    const long double exact = real;
    FUZZ_CHECK(std::fabs(back - exact) <= std::fabs(exact) * 1e-14L || std::fabs(real) < 1e-300);
  }

  // ScaleCoordinate: x / 1000 rounded to 8 decimals, halfway to even.
  const double scaled = static_cast<double>(single) * 0.001 * 100000000.0;
  const float expected = static_cast<float>(std::nearbyint(scaled) / 100000000.0);
  const float actual = corvane::ScaleCoordinate(single);
  if (std::isnan(single)) FUZZ_CHECK(std::isnan(actual));
  else FUZZ_CHECK(std::memcmp(&actual, &expected, sizeof actual) == 0);
}

void CheckTypedValue(std::int32_t type_code, std::int32_t integer, double real, std::string_view text,
                     double threshold) {
  std::string result = "previous";
  corvane::FormatTypedValue(type_code, integer, real, text, result, threshold);
  std::string expected;
  if (type_code == 1) expected = std::to_string(integer);
  if (type_code == 2 && real < threshold) expected = RealText(real);
  if (type_code == 3) expected = WithoutBlanksAround(text);
  FUZZ_CHECK(result == expected);
  // The text may be the result itself.
  std::string aliased(text);
  corvane::FormatTypedValue(3, integer, real, aliased, aliased, threshold);
  FUZZ_CHECK(aliased == WithoutBlanksAround(text));
}

void CheckIds(std::string_view id, std::string_view flowsheet, std::string_view other) {
  bool in = false;
  if (flowsheet == "Main") {
    in = id.find('.') == std::string_view::npos;
  } else {
    const std::string prefix = std::string(flowsheet) + ".";
    in = id.substr(0, prefix.size()) == prefix && id.substr(prefix.size()).find('.') == std::string_view::npos;
  }
  FUZZ_CHECK(corvane::InFlowsheet(id, flowsheet) == in);

  const auto dots = [](std::string_view text) {
    long count = 0;
    for (char c : text) count += c == '.';
    return count;
  };
  FUZZ_CHECK(corvane::CompareDepth(id, other) == (dots(other) > dots(id) ? 2 : 1));

  long occurrences = 0;
  if (!other.empty())
    for (auto at = id.find(other); at != std::string_view::npos; at = id.find(other, at + 1)) ++occurrences;
  FUZZ_CHECK(corvane::CountOccurrences(id, other) == occurrences);
}

// A variant a host could pass, of any of the types the helpers know and some they do not.
void CheckVariant(FuzzInput& input, double real, float single, std::int32_t integer, std::string_view text) {
  com::Bstr bstr(text);
  BSTR bstr_slot = bstr.get();
  DOUBLE real_slot = real;
  FLOAT single_slot = single;
  LONG long_slot = integer;
  SHORT short_slot = static_cast<SHORT>(integer);
  VARIANT_BOOL bool_slot = (integer & 1) ? VARIANT_TRUE : VARIANT_FALSE;
  VARIANT inner;
  VariantInit(&inner);
  inner.vt = VT_R8;
  inner.dblVal = real;

  VARIANT value;
  VariantInit(&value);
  std::string expected;
  switch (input.Byte() % 16) {
    case 0: value.vt = VT_R8; value.dblVal = real; expected = RealText(real); break;
    case 1: value.vt = VT_R4; value.fltVal = single; expected = SingleText(single); break;
    case 2: value.vt = VT_I2; value.iVal = short_slot; expected = std::to_string(short_slot); break;
    case 3: value.vt = VT_I4; value.lVal = integer; expected = std::to_string(integer); break;
    case 4: value.vt = VT_INT; value.lVal = integer; expected = std::to_string(integer); break;
    case 5: {
      value.vt = VT_I8;
      value.llVal = (static_cast<std::int64_t>(integer) << 32) ^ static_cast<std::int64_t>(input.Integral<std::uint32_t>());
      expected = std::to_string(value.llVal);
      break;
    }
    case 6: value.vt = VT_UI1; value.bVal = static_cast<BYTE>(integer); expected = std::to_string(value.bVal); break;
    case 7: value.vt = VT_BOOL; value.boolVal = bool_slot; expected = bool_slot ? "-1" : "0"; break;
    case 8: value.vt = VT_BSTR; value.bstrVal = bstr_slot; expected = WithoutBlanksAround(bstr.utf8()); break;
    case 9: value.vt = VT_BYREF | VT_R8; value.pdblVal = &real_slot; expected = RealText(real); break;
    case 10: value.vt = VT_BYREF | VT_R4; value.pfltVal = &single_slot; expected = SingleText(single); break;
    case 11: value.vt = VT_BYREF | VT_I4; value.plVal = &long_slot; expected = std::to_string(integer); break;
    case 12: value.vt = VT_BYREF | VT_BSTR; value.pbstrVal = &bstr_slot; expected = WithoutBlanksAround(bstr.utf8()); break;
    case 13: value.vt = VT_BYREF | VT_VARIANT; value.pvarVal = &inner; expected = RealText(real); break;
    case 14: {
      // A reference to nothing, or a type without value text: empty text.
      const VARTYPE types[] = {VT_EMPTY, VT_NULL, VT_DISPATCH, VT_UNKNOWN, VT_ERROR, VT_BYREF | VT_R8,
                               VT_BYREF | VT_BSTR, VT_BYREF | VT_VARIANT, 0x0FFF};
      value.vt = types[input.Byte() % (sizeof types / sizeof types[0])];
      value.byref = nullptr;
      break;
    }
    default: {
      value.vt = VT_BYREF | VT_BOOL;
      value.pboolVal = &bool_slot;
      expected = bool_slot ? "-1" : "0";
      break;
    }
  }
  FUZZ_CHECK(corvane::ValueText(value) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const double real = input.Real();
  const float single = static_cast<float>(input.Real());
  const std::int32_t integer = input.Integral<std::int32_t>();
  const std::int32_t type_code = static_cast<std::int32_t>(input.Byte() % 6) - 1;
  const double threshold = input.Bool() ? 1e35 : input.Real();
  const std::string_view text = input.Text();
  const std::string_view flowsheet = input.Text();
  const std::string_view other = input.Text();
  CheckNumbers(real, single, integer);
  CheckTypedValue(type_code, integer, real, text, threshold);
  CheckTypedValue(integer, integer, real, text, threshold);
  CheckIds(text, flowsheet, other);
  CheckIds(text, "Main", other);
  CheckVariant(input, real, single, integer, text);
  CheckNames(input.Rest(), text);
  return 0;
}
