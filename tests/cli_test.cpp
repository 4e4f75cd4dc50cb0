// The corvane program as a user runs it: usage, exit statuses, the document it writes, and bad input.
#include <gtest/gtest.h>

#include <simdjson.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/corvane_fixture.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

std::string Sample() { return SampleRun(); }
std::string ReadFile(const fs::path& path) { return ReadWholeFile(path); }

using ProgramTest = CorvaneTest;

TEST_F(ProgramTest, UsageErrorsExitWithTwoAndHelpExplainsEveryOption) {
  EXPECT_EQ(Corvane({}).exit_status, 2);
  EXPECT_EQ(Corvane({"import"}).exit_status, 2) << "the run is required";
  EXPECT_EQ(Corvane({"import", Sample(), "--no-such-option"}).exit_status, 2);
  ProgramResult help = Corvane({"import", "--help"});
  EXPECT_EQ(help.exit_status, 0);
  for (const char* option : {"RUN", "--drawing", "--units", "--properties", "--output"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

// A store that names another installation's libraries (here files that are no libraries at all)
// is brought back to this installation's before anything is imported: the program never loads a
// component or host library of another version beside its own platform layer.
TEST_F(ProgramTest, AStoreNamingAnotherInstallationsLibrariesIsBroughtBackToThisOne) {
  const fs::path store = env.Folder() / "registry";
  ASSERT_EQ(Corvane({"register"}).exit_status, 0);
  const fs::path other = env.Folder() / "other" / "lib";
  fs::create_directories(other);
  std::string moved;
  int named = 0;
  std::istringstream lines(ReadWholeFile(store));
  for (std::string line; std::getline(lines, line);) {
    for (const char* library : {"/VQMapperUtils.so", "/VQCvnRead.so"}) {
      if (line.rfind("V\t\t/", 0) == 0 && line.size() > std::strlen(library) &&
          line.compare(line.size() - std::strlen(library), std::string::npos, library) == 0) {
        line = "V\t\t" + (other / (library + 1)).string();
        env.WriteFile("other/lib/" + std::string(library + 1), "no library\n");
        ++named;
      }
    }
    moved += line + "\n";
  }
  ASSERT_GE(named, 2);
  std::ofstream(store, std::ios::binary | std::ios::trunc) << moved;

  ProgramResult result = Corvane({"import", Sample(), "-o", (out_folder / "plant.json").string()});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(ReadWholeFile(store).find(other.string()), std::string::npos) << ReadWholeFile(store);
}

TEST_F(ProgramTest, ImportsTheSampleRun) {
  fs::path out = out_folder / "plant.json";
  ProgramResult result = Corvane({"import", Sample(), "-o", out.string()});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(OutputFolderEntries(), std::vector<std::string>{"plant.json"}) << "no temporary file is left";

  simdjson::dom::parser parser;
  simdjson::padded_string text(ReadFile(out));
  simdjson::dom::element document;
  ASSERT_EQ(parser.parse(text).get(document), simdjson::SUCCESS);
  std::string_view name, date, description;
  double scale = 0;
  ASSERT_EQ(document["run"]["name"].get(name), simdjson::SUCCESS);
  EXPECT_EQ(name, "MEOH1");
  EXPECT_EQ(document["run"]["date"].get(date), simdjson::SUCCESS);
  EXPECT_FALSE(date.empty());
  EXPECT_EQ(document["run"]["description"].get(description), simdjson::SUCCESS);
  EXPECT_FALSE(description.empty());
  EXPECT_EQ(document["run"]["scale_factor"].get(scale), simdjson::SUCCESS);
  EXPECT_EQ(scale, 0.001);
  simdjson::dom::array messages, errors;
  ASSERT_EQ(document["messages"].get(messages), simdjson::SUCCESS);
  EXPECT_EQ(messages.size(), 0u);
  ASSERT_EQ(document["errors"].get(errors), simdjson::SUCCESS);
  EXPECT_EQ(errors.size(), 0u) << ReadFile(out);
}

// The members of the document come in one order, "messages" and "errors" last, whether calls
// failed or not (here the drawing cannot be loaded, after the run's results are in).
TEST_F(ProgramTest, TheDocumentsMembersComeInOneOrderWithOrWithoutErrors) {
  const fs::path bad_drawing = env.WriteFile("bad.drawing.json", "{}");
  const std::vector<std::string> with_drawing = {"run", "components", "streams", "blocks", "sheet_connections",
                                                 "flowsheets", "messages", "errors"};
  std::vector<std::string> without_drawing = with_drawing;
  without_drawing.erase(std::find(without_drawing.begin(), without_drawing.end(), "flowsheets"));
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const std::vector<std::string>& members;
  };
  const Case cases[] = {
      {"with the drawing", {"import", Sample(), "--drawing", SampleDrawing().string()}, 0, with_drawing},
      {"without a drawing", {"import", Sample()}, 0, without_drawing},
      {"with a drawing that cannot be loaded", {"import", Sample(), "--drawing", bad_drawing.string()}, 3,
       without_drawing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramResult result = Corvane(c.arguments);
    ASSERT_EQ(result.exit_status, c.status) << result.err;
    simdjson::dom::parser parser;
    simdjson::dom::object document;
    ASSERT_EQ(parser.parse(simdjson::padded_string(result.out)).get(document), simdjson::SUCCESS);
    std::vector<std::string> members;
    for (auto field : document) members.emplace_back(field.key);
    EXPECT_EQ(members, c.members);
  }
}

TEST_F(ProgramTest, WithoutAnOutputFileTheDocumentGoesToStandardOutput) {
  ProgramResult result = Corvane({"import", Sample()});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  simdjson::dom::parser parser;
  simdjson::dom::element document;
  EXPECT_EQ(parser.parse(simdjson::padded_string(result.out)).get(document), simdjson::SUCCESS);
}

TEST_F(ProgramTest, BadRunsExitWithOneAndLeaveNoOutput) {
  std::string sample = ReadFile(Sample());
  ASSERT_FALSE(sample.empty());
  struct Case {
    const char* name;
    std::string content;  // written as the run; "<missing>" for no file at all
  };
  const Case cases[] = {
      {"missing", "<missing>"},
      {"empty", ""},
      {"not JSON", "this is not a summary file\n"},
      {"truncated", sample.substr(0, sample.size() / 2)},
      {"wrong type", "{\"format\": \"corvane-summary\", \"run\": 12}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path run = env.Folder() / "bad.sum.json";
    fs::remove(run);
    if (c.content != "<missing>") env.WriteFile("bad.sum.json", c.content);
    fs::path out = out_folder / "bad.json";
    ProgramResult result = Corvane({"import", run.string(), "-o", out.string()});
    EXPECT_EQ(result.exit_status, 1) << result.err;
    EXPECT_NE(result.err.find(run.string()), std::string::npos) << "the component's message names the run: " << result.err;
    EXPECT_TRUE(OutputFolderEntries().empty());
  }
}

TEST_F(ProgramTest, ASymbolicLinkInPlaceOfTheLogIsRefused) {
  fs::path target = env.Folder() / "elsewhere";
  env.WriteFile("elsewhere", "precious");
  fs::create_symlink(target, env.TempFolder() / "SFT.LOG");
  fs::path out = out_folder / "plant.json";
  ProgramResult result = Corvane({"import", Sample(), "-o", out.string()});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_NE(result.err.find("Error opening log file"), std::string::npos) << result.err;
  EXPECT_EQ(ReadFile(target), "precious") << "the link's target is untouched";
  EXPECT_TRUE(OutputFolderEntries().empty());
}

}  // namespace
}  // namespace corvane::testing
