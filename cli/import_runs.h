// `corvane import RUN... --format sqlite -o DB`: runs imported by worker processes
// (cli/import_worker.h), one reader each, and written by this process alone into one runs
// database (cli/runs_database.h).
//
// Runs are handed out in the order given and written in that order, each in one transaction, as
// soon as every run before it is written: so the database is the same row for row whatever the
// number of workers. A worker's run that it could not import, and the run of a worker that ended
// without finishing it (a crash), is recorded as failed with the reason; the other runs go on. A
// write the database refuses stops the import: the runs written until then stay, the run being
// written is rolled back.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/output_target.h"

namespace corvane::cli {

struct DatabaseImportOptions {
  std::vector<std::string> runs;      // as given, each listed once
  std::vector<std::string> drawings;  // one per run, empty for none
  std::string units, properties;      // the setting files, or empty for the bundled ones
  unsigned jobs = 1;                  // worker processes at most
  double wait_seconds = 10;           // how long to wait for another program's write
  bool show_progress = false;         // the status line on standard error
  bool verbose = false;               // name each reader call
};

// Imports into the database `target` (a file, a new one or a runs database; or a stream or
// descriptor, which gets a new database). Messages go to `errors`. Answers the exit status: the
// most serious of the runs' (0, 3 with errors, 1 or 5 could not be imported), 4 when the database
// could not be written, 2 when it is no runs database of this version.
int ImportIntoDatabase(const DatabaseImportOptions& options, const OutputTarget& target, std::ostream& errors);

}  // namespace corvane::cli
