#include "cli/svg_text.h"

#include <charconv>
#include <cmath>

namespace corvane::cli {

std::string XmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
          out += "\xEF\xBF\xBD";
        else
          out += static_cast<char>(c);
    }
  }
  return out;
}

std::string SvgNumber(double value) {
  if (!std::isfinite(value)) return "0";
  double rounded = std::round(value * 1000.0) / 1000.0;
  if (rounded == 0) return "0";
  char text[64];
  auto written = std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, 3);
  std::string number(text, written.ptr);
  while (number.back() == '0') number.pop_back();
  if (number.back() == '.') number.pop_back();
  return number;
}

}  // namespace corvane::cli
