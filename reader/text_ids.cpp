// The tests on hierarchical IDs: which flowsheet an ID lies in, and which of two lies deeper.
#include "reader/text.h"

namespace corvane {

namespace {

constexpr std::string_view kTopFlowsheet = "Main";
constexpr char kLevelSeparator = '.';

}  // namespace

bool InFlowsheet(std::string_view ItemID, std::string_view FlowsheetName) {
  if (FlowsheetName == kTopFlowsheet) return ItemID.find(kLevelSeparator) == std::string_view::npos;
  // The ID must begin with the flowsheet name and "." and have no further level after it.
  if (ItemID.size() <= FlowsheetName.size() || !ItemID.starts_with(FlowsheetName) ||
      ItemID[FlowsheetName.size()] != kLevelSeparator) {
    return false;
  }
  return ItemID.find(kLevelSeparator, FlowsheetName.size() + 1) == std::string_view::npos;
}

LONG CompareDepth(std::string_view FirstID, std::string_view SecondID) {
  constexpr std::string_view kSeparator(&kLevelSeparator, 1);
  return CountOccurrences(SecondID, kSeparator) > CountOccurrences(FirstID, kSeparator) ? 2 : 1;
}

LONG CountOccurrences(std::string_view text, std::string_view searched) {
  if (searched.empty()) return 0;
  LONG count = 0;
  for (std::size_t at = text.find(searched); at != std::string_view::npos; at = text.find(searched, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace corvane
