// One flowsheet of the import document drawn as an SVG picture: each block as the shape of its
// host icon, placed, scaled, mirrored and turned as the reader answered; each stream as a line
// with an arrow head at its end and its ID at its label position.
#pragma once

#include <map>
#include <string>

#include "cli/json.h"

namespace corvane::cli {

// Stream IDs and their kinds ("MATERIAL", "HEAT", "WORK"): heat and work streams are drawn dashed.
// A stream not listed is a material stream.
using StreamKinds = std::map<std::string, std::string>;

// How the picture is written.
struct SvgOptions {
  bool standalone = true;  // an SVG file (with its XML declaration), else an element for a page
  std::string id_prefix;   // put before the IDs the picture defines, unique per picture on a page
};

// `flowsheet` is one entry of the document's "flowsheets" ({"name", "blocks", "streams"}, as
// `corvane import --drawing` writes it); members missing or of the wrong type are taken as empty
// or zero. Returns a complete SVG document (UTF-8), or the <svg> element alone.
std::string FlowsheetSvg(const Json& flowsheet, const StreamKinds& kinds, const SvgOptions& options = {});

}  // namespace corvane::cli
