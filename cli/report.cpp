#include "cli/report.h"

#include "cli/drawing_inventory.h"
#include "cli/exit_status.h"
#include "cli/installation.h"
#include "cli/output_file.h"
#include "cli/output_target.h"
#include "cli/report_page.h"
#include "cli/run_import.h"

namespace corvane::cli {

namespace {

// The page's output, checked before anything is read: a file, stream or descriptor, and none of
// the report's own inputs.
std::string CheckReportOutput(const ReportOptions& options, OutputTarget& target) {
  if (std::string problem = ResolveOutput(options.output, false, target); !problem.empty()) return problem;
  if (!target.IsFile()) return {};
  const std::pair<const char*, std::string> inputs[] = {
      {"run", options.run},
      {"drawing", options.drawing},
      {"units setting file", options.units.empty() ? BundledUnitsFile().string() : options.units},
      {"properties setting file", options.properties.empty() ? BundledPropertiesFile().string() : options.properties},
  };
  for (const auto& [what, path] : inputs) {
    if (SameNode(target.path, path)) return "the output " + target.Name() + " is the " + what + " of this report; name another file";
  }
  return {};
}

}  // namespace

int RunReport(const ReportOptions& options, std::ostream& errors) {
  OutputTarget target;
  if (std::string problem = CheckReportOutput(options, target); !problem.empty()) {
    errors << "corvane: " << problem << "\n";
    return kExitUsage;
  }
  Json document;
  int status = ImportRunHere("Report", {options.run, options.drawing, options.units, options.properties}, options.quiet,
                             options.verbose, errors, document);
  if (status != kExitSuccess && status != kExitWithErrors) return status;
  // Heat and work streams are drawn dashed, as the drawing says which they are.
  DrawingInventory drawn;
  std::string unread;
  if (!options.drawing.empty()) (void)ReadDrawingInventory(options.drawing, drawn, unread);
  return StatusAfterWriting(WriteOutput(target, ReportPage(document, drawn.kinds, {options.run, options.drawing, status})),
                            status, errors);
}

}  // namespace corvane::cli
