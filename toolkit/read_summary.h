// Reading a summary file (docs/summary-format.md) into a Summary.
#pragma once

#include <string_view>

#include "toolkit/json_reader.h"
#include "toolkit/settings.h"
#include "toolkit/summary.h"

namespace corvane::toolkit {

// Reads the whole of `text` into `out`: every field checked for its type and width, every list for
// its length, every ID for being listed once, every reference for naming something the run has;
// the indexes and the derived data (stream ends, substream counts, flowsheet count) are built.
// `missing` is stored for every real left out or null. A stream's property value that names a
// property set must name one of `property_sets` that lists its property. On failure `failure` holds
// the byte offset and the reason, and `out` must not be used.
[[nodiscard]] bool ReadSummary(std::string_view text, double missing, const PropertySettings& property_sets,
                               Summary& out, TextFailure& failure);
// The same, reading `text` in place: it is given back as it was; one with JsonReader::kPadding
// bytes of spare capacity is not copied.
[[nodiscard]] bool ReadSummaryInPlace(std::string& text, double missing, const PropertySettings& property_sets,
                                      Summary& out, TextFailure& failure);

}  // namespace corvane::toolkit
