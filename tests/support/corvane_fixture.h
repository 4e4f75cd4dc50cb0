// A test of the corvane program as a user runs it: a private registration store and TEMP folder,
// a folder for outputs, and the bundled sample run.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/bkpread_library.h"
#include "tests/support/file_text.h"
#include "tests/support/host_env.h"
#include "tests/support/program.h"

namespace corvane::testing {

// The bundled sample run (the drawing: tests/support/bkpread_library.h).
std::string SampleRun();

class CorvaneTest : public ::testing::Test {
 protected:
  // Runs corvane with the test's store and TEMP (unless `environment` sets them).
  ProgramResult Corvane(const std::vector<std::string>& arguments, std::map<std::string, std::string> environment = {},
                        const ProgramSetup& setup = {});
  // The names in the output folder, sorted.
  std::vector<std::string> OutputFolderEntries() const;

  HostEnvironment env{false};
  std::filesystem::path out_folder = [this] {
    std::filesystem::path p = env.Folder() / "out";
    std::filesystem::create_directories(p);
    return p;
  }();
};

}  // namespace corvane::testing
