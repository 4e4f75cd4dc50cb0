#include "streams/leading_number.h"

#include <charconv>
#include <string>

namespace corvane {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a number from_chars found out of range is too large (rather than too small): the decimal
// position of its first non-zero digit, shifted by the exponent, lies above the decimal point.
bool TooLarge(std::string_view mantissa, long long exponent) {
  std::size_t point = mantissa.find('.');
  if (point == std::string_view::npos) point = mantissa.size();
  std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return false;
  long long position = first < point ? static_cast<long long>(point - first) : -static_cast<long long>(first - point) + 1;
  return position + exponent > 0;
}

}  // namespace

std::optional<double> LeadingNumber(std::string_view text) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return 0.0;

  // The numeric start, rewritten in the form from_chars reads: sign, digits, ".", digits, "e", digits.
  std::string number;
  bool negative = false;
  if (text[at] == '+' || text[at] == '-') negative = text[at++] == '-';
  bool digits = false;
  while (at < text.size() && IsDigit(text[at])) { number += text[at++]; digits = true; }
  if (at < text.size() && text[at] == '.') {
    number += text[at++];
    while (at < text.size() && IsDigit(text[at])) { number += text[at++]; digits = true; }
  }
  if (!digits) return 0.0;
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
    std::size_t exponent = at + 1;
    std::string part = "e";
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) part += text[exponent++];
    if (exponent < text.size() && IsDigit(text[exponent])) {
      while (exponent < text.size() && IsDigit(text[exponent])) part += text[exponent++];
      number += part;
    }
  }
  std::size_t mantissa_end = number.find('e');

  double value = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too small rounds to zero; too large has no value.
    long long exponent = 0;
    if (mantissa_end != std::string::npos) {
      std::string_view digits_of_exponent = std::string_view(number).substr(mantissa_end + 1);
      bool minus = !digits_of_exponent.empty() && digits_of_exponent[0] == '-';
      if (!digits_of_exponent.empty() && (digits_of_exponent[0] == '-' || digits_of_exponent[0] == '+'))
        digits_of_exponent.remove_prefix(1);
      // Leading zeros say nothing of the size: only the digits after them can make it huge.
      while (digits_of_exponent.size() > 1 && digits_of_exponent[0] == '0') digits_of_exponent.remove_prefix(1);
      if (digits_of_exponent.size() > 9) digits_of_exponent = "999999999";
      std::from_chars(digits_of_exponent.data(), digits_of_exponent.data() + digits_of_exponent.size(), exponent);
      if (minus) exponent = -exponent;
    }
    if (TooLarge(std::string_view(number).substr(0, mantissa_end), exponent)) return std::nullopt;
    return negative ? -0.0 : 0.0;
  }
  if (error != std::errc() || end != number.data() + number.size()) return 0.0;
  return negative ? -value : value;
}

}  // namespace corvane
