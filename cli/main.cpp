// corvane: imports simulation runs through the reader component, the way a host does.
#include <CLI/CLI.hpp>

#include <signal.h>

#include <iostream>
#include <map>

#include "cli/draw.h"
#include "cli/exit_status.h"
#include "cli/import.h"
#include "cli/import_worker.h"
#include "cli/installation.h"
#include "cli/merge.h"
#include "cli/report.h"
#include "cli/signal_cleanup.h"

namespace {

using namespace corvane::cli;

int Register(bool register_it) {
  if (std::string problem = RegistrationStoreProblem(); !problem.empty()) {
    std::cerr << "corvane: " << problem << "\n";
    return kExitRegistration;
  }
  for (const char* library : {"VQMapperUtils.so", "VQCvnRead.so"}) {
    std::string problem = CallRegistrationEntry(LibraryFolder() / library, register_it);
    if (!problem.empty()) {
      std::cerr << "corvane: " << problem << "\n";
      return kExitRegistration;
    }
  }
  return kExitSuccess;
}

// --units and --properties: the setting files a command's reader is given.
void AddSettingFiles(CLI::App* command, std::string& units, std::string& properties) {
  command->add_option("--units", units, "Units setting file (default: the bundled one)");
  command->add_option("--properties", properties, "Properties setting file (default: the bundled one)");
}

// --quiet and --verbose of a command that imports.
void AddProgressFlags(CLI::App* command, bool& quiet, bool& verbose) {
  command->add_flag("-q,--quiet", quiet, "No progress line on the terminal");
  command->add_flag("-v,--verbose", verbose, "Name each call to the reader as it is made");
}

// Ends the program with `status`; a closed pipe ends it as SIGPIPE would have.
int Finish(int status) {
  if (status == kExitPipeClosed) {
    ::signal(SIGPIPE, SIG_DFL);
    ::raise(SIGPIPE);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  InstallSignalHandling();
  CLI::App app{"corvane: imports the converged results of simulation runs through the reader component, the way\n"
               "an engineering data application does: one run as JSON or CSV tables, any number into one runs\n"
               "database, one as an HTML report."};
  app.require_subcommand(1);

  ImportOptions import;
  CLI::App* import_command = app.add_subcommand(
      "import", "Import runs: run texts, ID lists, every component, stream and block result, the connectivity\n"
                "of every block, the sheet connections and, with a drawing, its flowsheets. One run goes to JSON\n"
                "or CSV; any number of runs go into one runs database (--format sqlite -o FILE).");
  import_command->add_option("RUN", import.runs, "The runs' summary files")->required();
  import_command->add_option("--drawing", import.drawing, "The run's drawing file: adds the flowsheets (one run)");
  import_command->add_flag("--drawings", import.drawings_beside,
                           "Each run's drawing is the file beside it: NAME.drawing.json for NAME.sum.json");
  AddSettingFiles(import_command, import.units, import.properties);
  import_command->add_option("-o,--output", import.output,
                             "Write the output here instead of standard output (\"-\"): a file is replaced only once\n"
                             "the output is complete; a FIFO or device is written through; csv needs a folder");
  std::map<std::string, OutputFormat> formats{
      {"json", OutputFormat::Json}, {"csv", OutputFormat::Csv}, {"sqlite", OutputFormat::Sqlite}};
  import_command
      ->add_option("--format", import.format,
                   "json (default): one document; csv: a folder of tables, one file each (needs -o DIR);\nsqlite: the runs database of docs/database.md, any number of runs (needs -o)")
      ->transform(CLI::CheckedTransformer(formats, CLI::ignore_case));
  import_command
      ->add_option("-j,--jobs", import.jobs,
                   "Import into a database with this many worker processes (default: one per processor)")
      ->check(CLI::PositiveNumber);
  import_command
      ->add_option("--wait", import.wait_seconds,
                   "Wait this many seconds for another program writing the database (default 10)")
      ->check(CLI::NonNegativeNumber);
  AddProgressFlags(import_command, import.quiet, import.verbose);

  WorkerOptions worker;
  CLI::App* worker_command =
      app.add_subcommand("import-worker", "A worker process of an import into a database (started by import)");
  worker_command->group("");
  worker_command->add_option("--units", worker.units);
  worker_command->add_option("--properties", worker.properties);

  DrawOptions draw;
  CLI::App* draw_command = app.add_subcommand(
      "draw", "Draw the flowsheets of a drawing file as SVG, from what the reader answers: \"Main\" to OUT,\n"
              "each hierarchy flowsheet beside it as OUT's name with -NAME added, or only --flowsheet NAME.");
  draw_command->add_option("DRAWING", draw.drawing, "The drawing file")->required();
  draw_command->add_option("--run", draw.run, "The run's summary file: draw its blocks and streams (default: the drawing's own)");
  draw_command->add_option("--flowsheet", draw.flowsheet, "Draw only this flowsheet, to OUT");
  draw_command->add_option("-o,--output", draw.output, "The SVG file to write")->required();
  AddSettingFiles(draw_command, draw.units, draw.properties);

  ReportOptions report;
  CLI::App* report_command = app.add_subcommand(
      "report", "Import one run and write it as one self-contained HTML page: its flowsheets drawn, each block,\n"
                "stream and component's results and connections on a click, a search over keys and IDs.");
  report_command->add_option("RUN", report.run, "The run's summary file")->required();
  report_command->add_option("--drawing", report.drawing, "The run's drawing file (without it, the page lists blocks and streams)");
  AddSettingFiles(report_command, report.units, report.properties);
  report_command->add_option("-o,--output", report.output, "The HTML file to write (default: standard output)");
  AddProgressFlags(report_command, report.quiet, report.verbose);

  MergeOptions merge;
  CLI::App* merge_command = app.add_subcommand(
      "merge", "Join runs databases into one: every run of each, in order; a run imported in several is kept\n"
               "as imported last. Databases of another schema version are refused.");
  merge_command->add_option("DATABASE", merge.sources, "The runs databases to merge")->required();
  merge_command->add_option("-o,--output", merge.output, "The runs database to merge into (created when new)")->required();
  merge_command->add_option("--wait", merge.wait_seconds, "Wait this many seconds for another program writing it (default 10)")
      ->check(CLI::NonNegativeNumber);

  CLI::App* register_command = app.add_subcommand("register", "Register the reader and the host library of this installation");
  CLI::App* unregister_command = app.add_subcommand("unregister", "Remove their registration");

  // A first word that is no option and no subcommand is named as the unknown subcommand it is.
  if (argc > 1 && argv[1][0] != '-') {
    std::string names;
    bool known = false;
    for (const CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
      known = known || command->get_name() == argv[1];
      if (!command->get_group().empty()) names += (names.empty() ? "" : ", ") + command->get_name();
    }
    if (!known) {
      std::cerr << "corvane: unknown subcommand \"" << argv[1] << "\" (the subcommands are " << names
                << "; corvane --help explains them)\n";
      return kExitUsage;
    }
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForAllHelp& help) {
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    app.exit(error);
    return kExitUsage;
  }

  if (*import_command) return Finish(RunImport(import, std::cerr));
  if (*worker_command) return RunImportWorker(worker);
  if (*draw_command) return Finish(RunDraw(draw, std::cout, std::cerr));
  if (*report_command) return Finish(RunReport(report, std::cerr));
  if (*merge_command) return Finish(RunMerge(merge, std::cout, std::cerr));
  if (*register_command) return Register(true);
  if (*unregister_command) return Register(false);
  return kExitUsage;
}
