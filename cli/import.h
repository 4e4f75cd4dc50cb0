// `corvane import`: one run imported the way a host does, written as one JSON document.
#pragma once

#include <ostream>
#include <string>

#include "cli/formats.h"

namespace corvane::cli {

struct ImportOptions {
  std::string run;          // the summary file
  std::string drawing;      // the drawing file, or empty
  std::string units;        // the units setting file, or empty for the bundled one
  std::string properties;   // the properties setting file, or empty for the bundled one
  std::string output;       // the output file, or empty for standard output
  OutputFormat format = OutputFormat::Json;  // sqlite needs an output file
};

// Exit statuses of the program.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitCannotOpen = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitWithErrors = 3;

// Runs the import. Messages go to `errors` (and into the document); the document to the output
// file or `out`. Returns the exit status.
int RunImport(const ImportOptions& options, std::ostream& out, std::ostream& errors);

}  // namespace corvane::cli
