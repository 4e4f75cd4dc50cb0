// The HTML page of one run that `corvane report` writes: one self-contained file (its style,
// script, data and pictures inside it; the page fetches nothing, and its security policy forbids
// it to), showing the run, its flowsheets drawn as `corvane draw` draws them, and each item's
// results and connectivity on a click.
//
// Every text of the run reaches the page as text: in the markup escaped for HTML, in the data as
// JSON inside the page's data script with "<", ">", "&" and the line and paragraph separators
// written as escapes (so no text can end the script), and the script builds the page from the
// data as text nodes only.
#pragma once

#include <string>

#include "cli/flowsheet_svg.h"
#include "cli/json.h"

namespace corvane::cli {

// What the page says about where the run came from.
struct ReportSource {
  std::string run;      // the summary file as given
  std::string drawing;  // the drawing file as given, or empty
  int status = 0;       // the import's exit status (0 or 3)
};

// The page of `document` (as `corvane import` builds it; "flowsheets" drawn when present, their
// streams dashed by `kinds`).
std::string ReportPage(const Json& document, const StreamKinds& kinds, const ReportSource& source);

// `document` as JSON text that can stand inside an HTML <script> element as it is.
std::string JsonForScript(const Json& document);

}  // namespace corvane::cli
