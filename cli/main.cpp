// corvane: imports simulation runs through the reader component, the way a host does.
#include <CLI/CLI.hpp>

#include <signal.h>

#include <iostream>
#include <map>

#include "cli/draw.h"
#include "cli/exit_status.h"
#include "cli/import.h"
#include "cli/installation.h"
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
  CLI::App app{"corvane: imports the converged results of a simulation run through the reader component,\n"
               "the way an engineering data application does, and writes them as JSON."};
  app.require_subcommand(1);

  ImportOptions import;
  CLI::App* import_command = app.add_subcommand(
      "import", "Import one run: run texts, ID lists, every component, stream and block result, the\n"
                "connectivity of every block, the sheet connections and, with a drawing, its flowsheets.");
  import_command->add_option("RUN", import.run, "The run's summary file")->required();
  import_command->add_option("--drawing", import.drawing, "The run's drawing file: adds the flowsheets");
  import_command->add_option("--units", import.units, "Units setting file (default: the bundled one)");
  import_command->add_option("--properties", import.properties, "Properties setting file (default: the bundled one)");
  import_command->add_option("-o,--output", import.output,
                             "Write the output here instead of standard output (\"-\"): a file is replaced only once\n"
                             "the output is complete; a FIFO or device is written through; csv needs a folder");
  std::map<std::string, OutputFormat> formats{
      {"json", OutputFormat::Json}, {"csv", OutputFormat::Csv}, {"sqlite", OutputFormat::Sqlite}};
  import_command
      ->add_option("--format", import.format,
                   "json (default): one document; csv: a folder of tables, one file each (needs -o DIR);\nsqlite: a database of the same tables (needs -o)")
      ->transform(CLI::CheckedTransformer(formats, CLI::ignore_case));

  DrawOptions draw;
  CLI::App* draw_command = app.add_subcommand(
      "draw", "Draw the flowsheets of a drawing file as SVG, from what the reader answers: \"Main\" to OUT,\n"
              "each hierarchy flowsheet beside it as OUT's name with -NAME added, or only --flowsheet NAME.");
  draw_command->add_option("DRAWING", draw.drawing, "The drawing file")->required();
  draw_command->add_option("--run", draw.run, "The run's summary file: draw its blocks and streams (default: the drawing's own)");
  draw_command->add_option("--flowsheet", draw.flowsheet, "Draw only this flowsheet, to OUT");
  draw_command->add_option("-o,--output", draw.output, "The SVG file to write")->required();
  draw_command->add_option("--units", draw.units, "Units setting file for the run (default: the bundled one)");
  draw_command->add_option("--properties", draw.properties, "Properties setting file for the run (default: the bundled one)");

  CLI::App* register_command = app.add_subcommand("register", "Register the reader and the host library of this installation");
  CLI::App* unregister_command = app.add_subcommand("unregister", "Remove their registration");

  // A first word that is no option and no subcommand is named as the unknown subcommand it is.
  if (argc > 1 && argv[1][0] != '-') {
    std::string names;
    bool known = false;
    for (const CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
      known = known || command->get_name() == argv[1];
      names += (names.empty() ? "" : ", ") + command->get_name();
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
  if (*draw_command) return Finish(RunDraw(draw, std::cout, std::cerr));
  if (*register_command) return Register(true);
  if (*unregister_command) return Register(false);
  return kExitUsage;
}
