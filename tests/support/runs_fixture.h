// Tests of runs databases: copies of the sample run (each with its drawing beside it) and imports
// of them into a database, as a user runs corvane.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/corvane_fixture.h"
#include "tests/support/database_rows.h"

namespace corvane::testing {

class RunsTest : public CorvaneTest {
 protected:
  // A copy of the sample run as runs/<name>.sum.json, its drawing beside it as
  // runs/<name>.drawing.json.
  std::filesystem::path SampleCopy(const std::string& name) const;
  // `runs` imported into `database` with --drawings, --quiet and the `extra` arguments.
  ProgramResult Import(const std::vector<std::string>& runs, const std::filesystem::path& database,
                       const std::vector<std::string>& extra = {}, std::map<std::string, std::string> environment = {},
                       const ProgramSetup& setup = {});
  // A run made by make-plant (bench/README.md) as runs/<name>.sum.json, large enough that its
  // import takes a while (about a second).
  std::filesystem::path LargeRun(const std::string& name) const;
};

// The texts of column 0 of each row.
std::vector<std::string> FirstColumn(const DatabaseRows& rows);

}  // namespace corvane::testing
