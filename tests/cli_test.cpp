// The corvane program as a user runs it: usage, exit statuses, the document it writes, and bad input.
#include <gtest/gtest.h>

#include <simdjson.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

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

// The same import in the three formats holds the same result entries.
TEST_F(ProgramTest, CsvAndSqliteHoldEveryResultEntryOfTheDocument) {
  fs::path json = out_folder / "plant.json", csv = out_folder / "plant.csv", db = out_folder / "plant.db";
  ASSERT_EQ(Corvane({"import", Sample(), "-o", json.string()}).exit_status, 0);
  ASSERT_EQ(Corvane({"import", Sample(), "--format", "csv", "-o", csv.string()}).exit_status, 0);
  ASSERT_EQ(Corvane({"import", Sample(), "--format", "SQLite", "-o", db.string()}).exit_status, 0);
  EXPECT_EQ(Corvane({"import", Sample(), "--format", "sqlite"}).exit_status, 2) << "a database needs a file";
  EXPECT_EQ(Corvane({"import", Sample(), "--format", "xml"}).exit_status, 2);

  simdjson::dom::parser parser;
  simdjson::padded_string text(ReadFile(json));
  simdjson::dom::element document;
  ASSERT_EQ(parser.parse(text).get(document), simdjson::SUCCESS);
  std::size_t entries = 0;
  for (const char* section : {"components", "streams", "blocks"}) {
    simdjson::dom::array items;
    if (document[section].get(items) != simdjson::SUCCESS) continue;
    for (simdjson::dom::element item : items) {
      simdjson::dom::array results;
      if (item["results"].get(results) == simdjson::SUCCESS) entries += results.size();
    }
  }
  ASSERT_GT(entries, 0u);

  std::string rows = ReadFile(csv);
  EXPECT_EQ(rows.rfind("section,id,name,value,units,component\r\n", 0), 0u);
  std::size_t result_rows = 0;
  for (std::size_t at = 0; (at = rows.find("\r\n", at)) != std::string::npos; at += 2) {
    std::size_t next = at + 2;
    for (const char* section : {"components,", "streams,", "blocks,"})
      if (rows.compare(next, std::strlen(section), section) == 0) ++result_rows;
  }
  EXPECT_EQ(result_rows, entries);

  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(handle, "SELECT count(*) FROM results", -1, &count, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(static_cast<std::size_t>(sqlite3_column_int64(count, 0)), entries);
  sqlite3_finalize(count);
  sqlite3_close(handle);
  std::vector<std::string> files = OutputFolderEntries();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"plant.csv", "plant.db", "plant.json"})) << "no temporary file is left";
}

}  // namespace
}  // namespace corvane::testing
