// Arbitrary text through LeadingNumber, the reader of a value text's numeric start, compared with a
// plain statement of its promise (streams/leading_number.h); and every value text of a real read
// back as that real.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_common.h"
#include "reader/text.h"
#include "streams/leading_number.h"

namespace {

using corvane::fuzz::FuzzInput;

bool Digit(char c) { return c >= '0' && c <= '9'; }

// The numeric start of `text` in the form strtold reads ("e" for the exponent letter), or empty
// when the text begins with no digit after its blanks and sign.
std::string Start(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string out;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) out += text[i++];
  std::size_t digits = 0;
  while (i < text.size() && Digit(text[i])) out += text[i++], ++digits;
  if (i < text.size() && text[i] == '.') {
    out += text[i++];
    while (i < text.size() && Digit(text[i])) out += text[i++], ++digits;
  }
  if (digits == 0) return {};
  if (i < text.size() && std::string_view("eEdD").find(text[i]) != std::string_view::npos) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    if (j < text.size() && Digit(text[j])) {
      while (j < text.size() && Digit(text[j])) exponent += text[j++];
      out += exponent;
    }
  }
  return out;
}

void CheckText(std::string_view text) {
  const std::optional<double> value = corvane::LeadingNumber(text);
  const std::string start = Start(text);
  if (start.empty()) {
    FUZZ_CHECK(value && *value == 0);
    return;
  }
  // strtod in the C locale (the fuzz programs never set another one) is the reference.
  const double expected = std::strtod(start.c_str(), nullptr);
  if (std::isinf(expected)) {
    FUZZ_CHECK(!value);
  } else {
    FUZZ_CHECK(value);
    FUZZ_CHECK(*value == expected || (std::fabs(*value) == 0 && std::fabs(expected) < 1e-307));
  }
}

void CheckValueText(double real) {
  const std::string text = corvane::ValueText(real);
  if (text.empty()) return;  // NaN and the infinities have no value text
  const std::optional<double> back = corvane::LeadingNumber(text);
  if (std::fabs(real) > 1.7976931348623e308) return;  // rounded past the largest double
  FUZZ_CHECK(back);
  FUZZ_CHECK(std::fabs(*back - real) <= std::fabs(real) * 1e-14 || std::fabs(real) < 1e-300);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  CheckValueText(input.Real());
  CheckText(input.Rest());
  return 0;
}
