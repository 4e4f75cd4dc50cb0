// `corvane import`: one run imported the way a host does, written in one of the output formats.
#pragma once

#include <ostream>
#include <string>

#include "cli/exit_status.h"
#include "cli/formats.h"

namespace corvane::cli {

struct ImportOptions {
  std::string run;          // the summary file
  std::string drawing;      // the drawing file, or empty
  std::string units;        // the units setting file, or empty for the bundled one
  std::string properties;   // the properties setting file, or empty for the bundled one
  std::string output;       // -o (cli/output_target.h), or empty for standard output
  OutputFormat format = OutputFormat::Json;  // sqlite needs -o
};

// Runs the import. Messages go to `errors` (and into the document); the document to the output.
// Returns the exit status (cli/exit_status.h).
int RunImport(const ImportOptions& options, std::ostream& errors);

}  // namespace corvane::cli
