// `corvane report RUN [--drawing FILE] -o REPORT.html`: one run imported the way a host does and
// shown as one self-contained HTML page (cli/report_page.h).
#pragma once

#include <ostream>
#include <string>

namespace corvane::cli {

struct ReportOptions {
  std::string run;         // the summary file
  std::string drawing;     // the drawing file, or empty: the page lists blocks and streams
  std::string units;       // setting files, or empty for the bundled ones
  std::string properties;
  std::string output;      // -o (cli/output_target.h), or empty for standard output
  bool quiet = false;      // no status line
  bool verbose = false;    // each reader call named on standard error
};

// Writes the report. Exit statuses as for the import (cli/exit_status.h): 0, 1 the run cannot be
// opened, 2 usage, 3 some calls failed (the page lists them), 4 the page cannot be written.
int RunReport(const ReportOptions& options, std::ostream& errors);

}  // namespace corvane::cli
