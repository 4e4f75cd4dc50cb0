#include "tests/support/corvane_fixture.h"

#include <algorithm>

namespace corvane::testing {

namespace fs = std::filesystem;

std::string SampleRun() { return (SourceDir() / "samples" / "plant.sum.json").string(); }

ProgramResult CorvaneTest::Corvane(const std::vector<std::string>& arguments, std::map<std::string, std::string> environment,
                                   const ProgramSetup& setup) {
  environment.emplace("CORVANE_REGISTRY", (env.Folder() / "registry").string());
  environment.emplace("TEMP", env.TempFolder().string());
  return RunCorvane(arguments, environment, setup);
}

std::vector<std::string> CorvaneTest::OutputFolderEntries() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(out_folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace corvane::testing
