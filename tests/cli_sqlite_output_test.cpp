// A database output that fails or is stopped leaves nothing behind, and a database it would
// replace stays as it was.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "cli/formats.h"
#include "cli/signal_cleanup.h"
#include "tests/support/corvane_fixture.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;
using cli::Json;

// A document with `count` stream result entries: enough to keep SQLite busy for a while.
Json LargeDocument(int count) {
  Json document = Json::MakeObject();
  Json& streams = document.Set("streams", Json::MakeArray());
  Json stream = Json::MakeObject();
  stream.Set("id", "S1");
  Json& results = stream.Set("results", Json::MakeArray());
  for (int i = 0; i < count; ++i) {
    Json row = Json::MakeArray();
    row.Append("MASSFLMX_" + std::to_string(i));
    row.Append(std::to_string(i * 0.5));
    row.Append("kg/s");
    row.Append("");
    results.Append(std::move(row));
  }
  streams.Append(std::move(stream));
  return document;
}

TEST_F(CorvaneTest, ADatabaseThatCannotBeWrittenLeavesNothingAndKeepsTheOldOne) {
  const fs::path database = out_folder / "plant.db";
  struct Case {
    const char* name;
    bool existing;
  };
  for (const Case& c : {Case{"a new database", false}, Case{"replacing a database", true}}) {
    SCOPED_TRACE(c.name);
    fs::remove(database);
    if (c.existing) env.WriteFile("out/plant.db", "the previous database");
    ProgramSetup limited;
    limited.file_size_limit = 20000;
    ProgramResult result = Corvane({"import", SampleRun(), "--format", "sqlite", "-o", database.string()}, {}, limited);
    EXPECT_EQ(result.exit_status, 4) << result.err;
    EXPECT_EQ(result.err, "corvane: cannot write " + database.string() + ": File too large\n");
    EXPECT_EQ(OutputFolderEntries(), c.existing ? std::vector<std::string>{"plant.db"} : std::vector<std::string>{});
    if (c.existing) {
      EXPECT_EQ(ReadWholeFile(database), "the previous database");
    }
  }
}

TEST_F(CorvaneTest, ADatabaseGoesToStandardOutputBuiltInTheTemporaryFolder) {
  const fs::path temporary = env.Folder() / "tmpdir";
  fs::create_directories(temporary);
  ProgramResult result = Corvane({"import", SampleRun(), "--format", "sqlite", "-o", "-"}, {{"TMPDIR", temporary.string()}});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out.compare(0, 16, std::string("SQLite format 3\0", 16)), 0);
  EXPECT_TRUE(fs::is_empty(temporary)) << "the database built for the stream is removed";
}

// The signal comes while the database is being built (its temporary file is there).
TEST_F(CorvaneTest, ADatabaseOutputStoppedBySigintOrSigtermLeavesNothingBehind) {
  const fs::path database = out_folder / "plant.db";
  env.WriteFile("out/plant.db", "the previous database");
  const Json document = LargeDocument(400000);
  for (int stop : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(stop));
    pid_t child = fork();
    if (child == 0) {
      cli::InstallSignalHandling();
      cli::OutputTarget target;
      if (!cli::ResolveOutput(database.string(), false, target).empty()) _exit(100);
      cli::WriteSqlite(document, target);
      _exit(101);
    }
    bool seen = false;
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         !seen && std::chrono::steady_clock::now() < deadline;) {
      for (const std::string& name : OutputFolderEntries()) seen = seen || name.rfind(".plant.db.", 0) == 0;
      if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(seen) << "the temporary database never appeared";
    kill(child, stop);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the database was complete before the signal came (status " << status << ")";
    EXPECT_EQ(WTERMSIG(status), stop);
    EXPECT_EQ(OutputFolderEntries(), std::vector<std::string>{"plant.db"});
    EXPECT_EQ(ReadWholeFile(database), "the previous database");
  }
}

}  // namespace
}  // namespace corvane::testing
