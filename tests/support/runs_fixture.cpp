#include "tests/support/runs_fixture.h"

#include "tests/support/bkpread_library.h"

namespace corvane::testing {

namespace fs = std::filesystem;

fs::path RunsTest::SampleCopy(const std::string& name) const {
  fs::path folder = env.Folder() / "runs";
  fs::create_directories(folder);
  fs::copy_file(SampleRun(), folder / (name + ".sum.json"), fs::copy_options::overwrite_existing);
  fs::copy_file(SampleDrawing(), folder / (name + ".drawing.json"), fs::copy_options::overwrite_existing);
  return folder / (name + ".sum.json");
}

ProgramResult RunsTest::Import(const std::vector<std::string>& runs, const fs::path& database,
                               const std::vector<std::string>& extra, std::map<std::string, std::string> environment,
                               const ProgramSetup& setup) {
  std::vector<std::string> arguments{"import"};
  arguments.insert(arguments.end(), runs.begin(), runs.end());
  arguments.insert(arguments.end(), {"--drawings", "--quiet", "--format", "sqlite", "-o", database.string()});
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return Corvane(arguments, std::move(environment), setup);
}

fs::path RunsTest::LargeRun(const std::string& name) const {
  fs::path folder = env.Folder() / "runs";
  fs::create_directories(folder);
  fs::path prefix = folder / name;
  RunProgram("make-plant", {"-o", prefix.string(), "--streams", "600", "--components", "20", "--blocks", "60",
                            "--columns", "4", "--hierarchies", "1", "--depth", "1"});
  return fs::path(prefix.string() + ".sum.json");
}

std::vector<std::string> FirstColumn(const DatabaseRows& rows) {
  std::vector<std::string> texts;
  for (const auto& row : rows) texts.push_back(row.empty() || !row[0] ? "NULL" : *row[0]);
  return texts;
}

}  // namespace corvane::testing
