// `corvane import`: runs imported the way a host does. One run is written as JSON or CSV from this
// process; any number of runs go into a runs database (cli/import_runs.h).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli/formats.h"

namespace corvane::cli {

struct ImportOptions {
  std::vector<std::string> runs;  // the summary files
  std::string drawing;            // the drawing file of the one run, or empty
  bool drawings_beside = false;   // each run's drawing is the file beside it (DrawingBeside)
  std::string units;              // the units setting file, or empty for the bundled one
  std::string properties;         // the properties setting file, or empty for the bundled one
  std::string output;             // -o (cli/output_target.h), or empty for standard output
  OutputFormat format = OutputFormat::Json;  // sqlite needs -o; several runs need sqlite
  unsigned jobs = 0;              // worker processes for a database; 0: one per processor
  double wait_seconds = 10;       // how long to wait for another program writing the database
  bool quiet = false;             // no status line
  bool verbose = false;           // each reader call named on standard error
};

// Runs the import. Messages go to `errors` (and into the output); the output to -o. Returns the
// exit status (cli/exit_status.h).
int RunImport(const ImportOptions& options, std::ostream& errors);

// The drawing beside the run at `run`: "NAME.drawing.json" for "NAME.sum.json" (for any other
// name, its last extension replaced by ".drawing.json"), when that file is there; else empty.
std::string DrawingBeside(const std::string& run);

// The number of processors this process may run on.
unsigned ProcessorCount();

}  // namespace corvane::cli
