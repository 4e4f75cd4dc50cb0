// The kinds of a column's tray and packing sections, and the ordinal each section takes among the
// sections of its kind in one column.
#pragma once

#include <string>
#include <string_view>

#include "com/com.h"

namespace corvane {

// The four kind counters of one column's sections, all 0 before its first section.
struct SectionCounters {
  SHORT tray_sizing = 0;
  SHORT tray_rating = 0;
  SHORT pack_sizing = 0;
  SHORT pack_rating = 0;
};

// ClassifySection: the trimmed `section_type` compared exactly with "TRAY-SIZE", "TRAY-RATE",
// "PACK-SIZE" and "PACK-RATE", in that order. For one of them, its kind's counter goes up by one,
// `key_word` becomes "TRAYSIZING", "TRAYRATING", "PACKSIZING" or "PACKRATING", and the new counter
// is returned: the section's ordinal among its kind. For any other type 0 is returned and neither
// the counters nor `key_word` change.
SHORT ClassifySection(std::string_view section_type, SectionCounters& counters, std::string& key_word);

}  // namespace corvane
