// Reading the numeric start of a value text, the way the solid-flow merge adds two value texts.
#pragma once

#include <optional>
#include <string_view>

namespace corvane {

// The number that `text` begins with: leading blanks are skipped, then an optional sign, digits
// with an optional "." and fraction, and an optional exponent ("E" or "D", optional sign, digits).
// Whatever follows the longest such start is ignored; a text that begins with no digit gives 0,
// and so does a number too small for a double. "." is the decimal point whatever the locale.
// A number too large for a double gives no value.
std::optional<double> LeadingNumber(std::string_view text);

}  // namespace corvane
