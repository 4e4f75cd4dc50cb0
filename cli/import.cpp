#include "cli/import.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <thread>
#include <vector>

#include "cli/host_session.h"
#include "cli/import_runs.h"
#include "cli/installation.h"
#include "cli/json_text.h"
#include "cli/output_file.h"
#include "cli/output_target.h"
#include "cli/run_file.h"
#include "cli/run_import.h"

namespace corvane::cli {

namespace {

struct Input {
  std::string what;  // "run", "drawing", ...
  std::string path;
};

// Every file the import reads.
std::vector<Input> InputsOf(const ImportOptions& options, const std::vector<std::string>& drawings) {
  std::vector<Input> inputs;
  for (const std::string& run : options.runs) inputs.push_back({"run", run});
  for (const std::string& drawing : drawings)
    if (!drawing.empty()) inputs.push_back({"drawing", drawing});
  inputs.push_back({"units setting file", options.units.empty() ? BundledUnitsFile().string() : options.units});
  inputs.push_back(
      {"properties setting file", options.properties.empty() ? BundledPropertiesFile().string() : options.properties});
  return inputs;
}

// The command line as a whole, checked before anything is read: the runs and their drawings.
std::string RunListProblem(const ImportOptions& options) {
  if (options.runs.size() > 1 && options.format != OutputFormat::Sqlite)
    return "several runs are imported into one database: add --format sqlite -o FILE";
  if (!options.drawing.empty() && options.runs.size() > 1)
    return "--drawing names the drawing of one run; with several runs, --drawings takes each run's drawing "
           "from beside it";
  if (!options.drawing.empty() && options.drawings_beside) return "--drawing and --drawings exclude each other";
  // A run named twice, by any spelling or link, would be imported twice into one row.
  std::map<std::pair<dev_t, ino_t>, const std::string*> seen_nodes;
  std::map<std::string, const std::string*> seen_paths;
  for (const std::string& run : options.runs) {
    const std::string* earlier = nullptr;
    struct stat info;
    if (::stat(run.c_str(), &info) == 0) {
      auto [at, added] = seen_nodes.emplace(std::make_pair(info.st_dev, info.st_ino), &run);
      if (!added) earlier = at->second;
    }
    auto [at, added] = seen_paths.emplace(DescribeRunFile(run, {}).resolved_path, &run);
    if (!added && !earlier) earlier = at->second;
    if (earlier) {
      if (*earlier == run) return "the run " + run + " is listed twice; name each run once";
      return "the run " + run + " is listed twice (also as " + *earlier + "); name each run once";
    }
  }
  return {};
}

// The output of the import, checked before anything is read: its kind must suit the format, and it
// must not be one of the import's own input files.
std::string CheckOutput(const ImportOptions& options, const std::vector<std::string>& drawings, OutputTarget& target) {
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
  const std::vector<Input> inputs = InputsOf(options, drawings);
  for (const OutputTarget& file : written) {
    for (const Input& input : inputs) {
      if (SameNode(file.path, input.path))
        return "the output " + file.Name() + " is the " + input.what + " " + input.path + " of this import; name another file";
    }
  }
  return {};
}

// One run imported in this process and written as JSON, while it is imported, or as CSV once it
// is in. JSON for a terminal is held until the import is done, so that it does not run through
// the status line.
int ImportOneRun(const ImportOptions& options, const OutputTarget& target, std::ostream& errors) {
  const RunFiles files{options.runs.front(), options.drawing, options.units, options.properties};
  if (options.format != OutputFormat::Json) {
    Json document;
    int status = ImportRunHere("Import", files, options.quiet, options.verbose, errors, document);
    if (status != kExitSuccess && status != kExitWithErrors) return status;
    return StatusAfterWriting(WriteDocument(document, options.format, target), status, errors);
  }
  OutputStream output(target);
  const bool terminal = target.kind == OutputTarget::Kind::kDescriptor && ::isatty(target.descriptor);
  JsonTextWriter writer([&output](std::string_view piece) { return output.Write(piece); },
                        terminal ? JsonTextWriter::kWhole : JsonTextWriter::kPieceBytes);
  int status = ImportRunHere("Import", files, options.quiet, options.verbose, errors, writer);
  if (status != kExitSuccess && status != kExitWithErrors) return status;
  writer.Finish("\n");
  return StatusAfterWriting(output.Finish(), status, errors);
}

}  // namespace

std::string DrawingBeside(const std::string& run) {
  std::string stem = run;
  constexpr std::string_view kSummary = ".sum.json";
  std::size_t slash = run.find_last_of('/');
  std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  if (stem.size() > kSummary.size() + name && stem.compare(stem.size() - kSummary.size(), kSummary.size(), kSummary) == 0) {
    stem.resize(stem.size() - kSummary.size());
  } else if (std::size_t dot = stem.find_last_of('.'); dot != std::string::npos && dot > name) {
    stem.resize(dot);
  }
  std::string drawing = stem + ".drawing.json";
  struct stat info;
  return ::stat(drawing.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? drawing : std::string();
}

unsigned ProcessorCount() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
  unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? count : 1;
}

int RunImport(const ImportOptions& options, std::ostream& errors) {
  if (std::string problem = RunListProblem(options); !problem.empty()) {
    errors << "corvane: " << problem << "\n";
    return kExitUsage;
  }
  std::vector<std::string> drawings;
  for (const std::string& run : options.runs)
    drawings.push_back(options.drawings_beside ? DrawingBeside(run) : options.drawing);
  OutputTarget target;
  if (std::string problem = CheckOutput(options, drawings, target); !problem.empty()) {
    errors << "corvane: " << problem << "\n";
    return kExitUsage;
  }
  if (options.format != OutputFormat::Sqlite) return ImportOneRun(options, target, errors);

  DatabaseImportOptions database;
  database.runs = options.runs;
  database.drawings = std::move(drawings);
  database.units = options.units;
  database.properties = options.properties;
  database.jobs = std::max(1u, std::min<unsigned>(options.jobs ? options.jobs : ProcessorCount(),
                                                  static_cast<unsigned>(options.runs.size())));
  database.wait_seconds = options.wait_seconds;
  database.show_progress = !options.quiet && ::isatty(2);
  database.verbose = options.verbose;
  return ImportIntoDatabase(database, target, errors);
}

}  // namespace corvane::cli
