#include "cli/import.h"

#include <vector>

#include "cli/host_session.h"
#include "cli/import_context.h"
#include "cli/installation.h"
#include "cli/output_target.h"
#include "cli/sections.h"
#include "com/com.h"

namespace corvane::cli {

namespace {

// The output of the import, checked before anything is read: its kind must suit the format, and it
// must not be one of the import's own input files.
std::string CheckOutput(const ImportOptions& options, OutputTarget& target) {
  if (options.format == OutputFormat::Sqlite && options.output.empty())
    return "--format sqlite needs an output file (-o)";
  const bool folder = WritesFolder(options.format);
  if (folder && (options.output.empty() || options.output == "-"))
    return "--format csv writes a folder of tables, one file each: name the folder with -o";
  if (std::string problem = ResolveOutput(options.output, folder, target); !problem.empty()) return problem;
  // The files written: the output itself, or each table file of the folder.
  std::vector<OutputTarget> written;
  if (target.IsFile()) written.push_back(target);
  if (folder && target.exists) {
    for (const std::string& name : CsvFileNames()) {
      OutputTarget file;
      if (std::string problem = ResolveOutput(target.path + "/" + name, false, file); !problem.empty()) return problem;
      if (file.IsFile()) written.push_back(file);
    }
  }
  const std::pair<const char*, std::string> inputs[] = {
      {"run", options.run},
      {"drawing", options.drawing},
      {"units setting file", options.units.empty() ? BundledUnitsFile().string() : options.units},
      {"properties setting file", options.properties.empty() ? BundledPropertiesFile().string() : options.properties},
  };
  for (const OutputTarget& file : written) {
    for (const auto& [what, path] : inputs) {
      if (SameNode(file.path, path))
        return "the output " + file.Name() + " is the " + what + " of this import; name another file";
    }
  }
  return {};
}

}  // namespace

int RunImport(const ImportOptions& options, std::ostream& errors) {
  OutputTarget target;
  if (std::string problem = CheckOutput(options, target); !problem.empty()) {
    errors << "corvane: " << problem << "\n";
    return kExitUsage;
  }
  HostSession session("Import", errors);
  if (int status = session.Start(options.run, options.units, options.properties, options.drawing); status != kExitSuccess)
    return status;
  if (int status = session.OpenRun(); status != kExitSuccess) return status;
  IVQMapperReader* reader = session.reader();

  ImportContext context(reader);
  ImportRun(context);
  ImportInventory(context);
  ImportComponentResults(context);
  ImportStreamResults(context);
  ImportBlockResults(context);
  ImportConnectivity(context);
  ImportSheetConnections(context);
  if (!options.drawing.empty()) ImportFlowsheets(context, session.paths().drawing, options.drawing);
  VARIANT_BOOL closed = VARIANT_FALSE;
  context.Check(reader->CloseResultsFile(&closed), "CloseResultsFile");
  session.ReleaseReader();

  Json& document = context.document();
  document.Set("messages", session.TakeMessages());
  if (!document.Find("errors")) document.Set("errors", Json::MakeArray());
  WriteOutcome written = WriteDocument(document, options.format, target);
  switch (written.kind) {
    case WriteOutcome::Kind::kWritten: break;
    case WriteOutcome::Kind::kPipeClosed: return kExitPipeClosed;
    case WriteOutcome::Kind::kFailed: errors << "corvane: " << written.problem << "\n"; return kExitCannotWrite;
  }
  return context.AnyFailed() ? kExitWithErrors : kExitSuccess;
}

}  // namespace corvane::cli
