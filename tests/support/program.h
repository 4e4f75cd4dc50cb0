// Runs the built corvane program as a user would, capturing its output and exit status.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace corvane::testing {

struct ProgramResult {
  int exit_status = -1;  // the exit status, or -1 when it did not exit normally
  int signal = 0;        // the signal that ended it, or 0
  std::string out;
  std::string err;
};

// How the program's standard output and limits are set up (by default: output captured).
struct ProgramSetup {
  std::string out_file;            // standard output opened on this path (created, emptied), not captured
  bool out_to_closed_pipe = false; // standard output a pipe whose reading end is already closed
  long long file_size_limit = -1;  // RLIMIT_FSIZE in bytes, or -1 for none
  std::vector<std::string> empty_variables;  // set, but to the empty text
  bool err_to_terminal = false;    // standard error a terminal (a pseudo-terminal), read into err
  // Called in the parent once the child runs, with its process id (to signal it); the result is
  // collected after it returns.
  std::function<void(int pid)> while_running;
};

// Runs the built program build/bin/`program` with `arguments`, the current environment with
// `environment` applied on top (an empty value unsets a variable), standard input closed. Unless
// `environment` names TMPDIR, the program's TMPDIR is the test's HostEnvironment's
// ProgramTempFolder(), so that nothing it leaves there outlives the test.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment = {},
                         const ProgramSetup& setup = {});

// Runs build/bin/corvane with `arguments`, the current environment with `environment` applied on
// top (an empty value unsets a variable), standard input closed, TMPDIR as RunProgram sets it.
ProgramResult RunCorvane(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment = {},
                         const ProgramSetup& setup = {});

// Every symbol the shared library defines in its dynamic symbol table (what a loader can find).
std::set<std::string> ExportedSymbols(const std::filesystem::path& library);

}  // namespace corvane::testing
