// Runs the built corvane program as a user would, capturing its output and exit status.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace corvane::testing {

struct ProgramResult {
  int exit_status = -1;  // the exit status, or -1 when it did not exit normally (a crash)
  std::string out;
  std::string err;
};

// Runs the built program build/bin/`program` with `arguments`, the current environment with
// `environment` applied on top (an empty value unsets a variable), standard input closed.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment = {});

// Runs build/bin/corvane with `arguments`, the current environment with `environment` applied on
// top (an empty value unsets a variable), standard input closed.
ProgramResult RunCorvane(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment = {});

// Every symbol the shared library defines in its dynamic symbol table (what a loader can find).
std::set<std::string> ExportedSymbols(const std::filesystem::path& library);

}  // namespace corvane::testing
