// The value text of integers and texts, and of the toolkit's typed entries.
#include <charconv>

#include "reader/text.h"

namespace corvane {

std::string ValueText(LONG value) noexcept {
  char text[16];
  const auto result = std::to_chars(text, text + sizeof text, value);
  try {
    return std::string(text, result.ptr);
  } catch (...) {
    return {};
  }
}

std::string ValueText(std::string_view text) noexcept {
  try {
    return std::string(TrimBlanks(text));
  } catch (...) {
    return {};
  }
}

void FormatTypedValue(LONG TypeCode, LONG IntValue, DOUBLE RealValue, std::string_view TextValue,
                      std::string& Result, DOUBLE MissingThreshold) {
  switch (TypeCode) {
    case kIntegerType:
      Result = ValueText(IntValue);
      break;
    case kRealType:
      if (RealValue < MissingThreshold) {
        Result = ValueText(RealValue);
      } else {
        Result.clear();
      }
      break;
    case kTextType:
      Result.assign(TrimBlanks(TextValue));  // safe when TextValue views Result itself
      break;
    default:
      Result.clear();
      break;
  }
}

}  // namespace corvane
