// Texts and numbers as SVG (XML) writes them.
#pragma once

#include <string>
#include <string_view>

namespace corvane::cli {

// `text` with the five XML specials as entity references, and every character XML 1.0 cannot
// hold (control characters other than tab, line feed and carriage return) as U+FFFD.
std::string XmlEscaped(std::string_view text);

// A number for an attribute: at most 3 decimals, no exponent, "-0" written as "0".
std::string SvgNumber(double value);

}  // namespace corvane::cli
