// Importing many runs with worker processes: the same database whatever their number, a worker
// that dies on one run while the others are imported, and what the import shows on a terminal.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <thread>

#include "tests/support/runs_fixture.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

// The processes whose parent is `pid`.
std::vector<int> ChildrenOf(int pid) {
  std::vector<int> children;
  DIR* proc = ::opendir("/proc");
  if (!proc) return children;
  while (dirent* entry = ::readdir(proc)) {
    int child = std::atoi(entry->d_name);
    if (child <= 0) continue;
    std::string stat = ReadWholeFile("/proc/" + std::to_string(child) + "/stat");
    std::size_t end = stat.rfind(')');
    if (end == std::string::npos) continue;
    int parent = 0;
    if (std::sscanf(stat.c_str() + end + 2, "%*c %d", &parent) == 1 && parent == pid) children.push_back(child);
  }
  ::closedir(proc);
  return children;
}

using ParallelImportTest = RunsTest;

// Twelve runs (two of which fail) into a database with one, three and twelve workers: the same
// rows, row for row, but for the times of import and where each failed run's log was kept.
TEST_F(ParallelImportTest, TheDatabaseIsTheSameWhateverTheNumberOfWorkers) {
  std::vector<std::string> runs;
  for (int i = 1; i <= 10; ++i) runs.push_back(SampleCopy("case" + std::to_string(i)).string());
  runs.insert(runs.begin() + 3, (env.Folder() / "runs" / "missing.sum.json").string());
  runs.insert(runs.begin() + 7, env.WriteFile("runs/broken.sum.json", "{\"format\": ").string());
  std::string first;
  for (const char* jobs : {"1", "3", "12"}) {
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    const fs::path db = out_folder / (std::string("jobs") + jobs + ".db");
    ProgramResult result = Import(runs, db, {"--jobs", jobs});
    EXPECT_EQ(result.exit_status, 1) << result.err;
    EXPECT_EQ(QueryRows(db, "SELECT count(*), sum(status = 'failed') FROM runs"), (DatabaseRows{{"12", "2"}}));
    std::string content = DatabaseContent(db, {"runs.imported_at"});
    content = std::regex_replace(content, std::regex("CORVANE-[0-9]+-[0-9]+"), "CORVANE-pid-n");
    if (first.empty()) {
      first = content;
    } else {
      EXPECT_EQ(content, first);
    }
  }
  EXPECT_EQ(QueryRows(out_folder / "jobs3.db", "SELECT run, path FROM runs WHERE status = 'failed' ORDER BY run"),
            (DatabaseRows{{"4", runs[3]}, {"8", runs[7]}}));
}

// A worker ends while it imports a run (here it is killed, as the system's memory killer ends a
// process, or stopped): that run is recorded as failed with the reason, a new worker imports the
// runs after it, and the exit status says that a run could not be imported.
TEST_F(ParallelImportTest, AWorkerThatDiesOnOneRunFailsThatRunAlone) {
  const fs::path large = LargeRun("large");
  const fs::path a = SampleCopy("a"), b = SampleCopy("b");
  const fs::path db = out_folder / "plant.db";
  for (int ending : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE(strsignal(ending));
    fs::remove(db);
    ProgramSetup setup;
    int killed = 0;
    setup.while_running = [&](int pid) {
      // With one worker, the first is the one importing the large run, the first given.
      for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
           !killed && std::chrono::steady_clock::now() < deadline;) {
        for (int child : ChildrenOf(pid)) {
          if (ReadWholeFile("/proc/" + std::to_string(child) + "/cmdline").find("import-worker") == std::string::npos)
            continue;
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          ::kill(child, ending);
          killed = child;
          break;
        }
        if (!killed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    };
    ProgramResult result = Import({large.string(), a.string(), b.string()}, db, {"--jobs", "1"}, {}, setup);
    ASSERT_NE(killed, 0);
    EXPECT_EQ(result.exit_status, 1) << result.err;
    const std::string reason = "the import of this run ended before it was done: its worker process was ended by signal " +
                               std::to_string(ending) + " (" + strsignal(ending) + ")";
    EXPECT_NE(result.err.find("corvane: " + large.string() + ": " + reason), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("corvane: 1 of 3 runs could not be imported (recorded as failed in " + db.string() +
                              "): " + large.string() + "\n"),
              std::string::npos)
        << result.err;
    DatabaseRows runs = QueryRows(db, "SELECT run, path, status, exit_code FROM runs ORDER BY run");
    EXPECT_EQ(runs, (DatabaseRows{{"1", large.string(), "failed", "1"},
                                  {"2", a.string(), "imported", "0"},
                                  {"3", b.string(), "imported", "0"}}));
    std::string failure = QueryRows(db, "SELECT failure FROM runs WHERE run = 1").at(0).at(0).value_or("");
    EXPECT_EQ(failure.rfind(reason, 0), 0u) << failure;
    EXPECT_EQ(QueryRows(db, "SELECT count(*) FROM items WHERE run = 1"), (DatabaseRows{{"0"}}));
    EXPECT_EQ(QueryRows(db, "SELECT count(*) FROM result_values WHERE run = 2"),
              QueryRows(db, "SELECT count(*) FROM result_values WHERE run = 3"));
  }
}

// On a terminal the import shows runs and items done, the time and the rates on one line
// rewritten in place, and nothing of it once done; --quiet and a standard error that is no
// terminal show none of it; --verbose names each call.
TEST_F(ParallelImportTest, ProgressIsShownOnATerminalOnlyAndVerboseNamesEachCall) {
  const std::string a = SampleCopy("a").string(), b = SampleCopy("b").string();
  const fs::path db = out_folder / "plant.db";
  ProgramSetup terminal;
  terminal.err_to_terminal = true;
  std::vector<std::string> loud = {"import", a, b, "--drawings", "--format", "sqlite", "-o", db.string()};
  ProgramResult shown = Corvane(loud, {}, terminal);
  EXPECT_EQ(shown.exit_status, 0) << shown.err;
  EXPECT_TRUE(std::regex_search(shown.err, std::regex("\rcorvane: runs 2/2, items [0-9]+/[0-9]+, [0-9.]+ s, [0-9.]+ "
                                                      "runs/s, [0-9.]+ items/s\x1b\\[K")))
      << shown.err;
  EXPECT_EQ(shown.err.substr(shown.err.size() - 4), "\r\x1b[K") << "the line is taken off at the end";
  EXPECT_EQ(shown.err.find('\n'), std::string::npos) << "nothing else is printed: " << shown.err;

  std::vector<std::string> one = {"import", a, "-o", (out_folder / "a.json").string()};
  ProgramResult single = Corvane(one, {}, terminal);
  EXPECT_EQ(single.exit_status, 0) << single.err;
  EXPECT_TRUE(std::regex_search(single.err, std::regex("\rcorvane: items ([0-9]+)/\\1, [0-9.]+ s, [0-9.]+ items/s\x1b\\[K")))
      << single.err;

  loud.push_back("--quiet");
  EXPECT_EQ(Corvane(loud, {}, terminal).err, "");
  loud.pop_back();
  EXPECT_EQ(Corvane(loud).err, "") << "standard error is no terminal";
  one.push_back("-q");
  EXPECT_EQ(Corvane(one, {}, terminal).err, "");

  loud.push_back("--verbose");
  ProgramResult verbose = Corvane(loud);
  EXPECT_EQ(verbose.exit_status, 0);
  for (const std::string& line : {"corvane: " + a + ": OpenResultsFile " + a + "\n", "corvane: " + a + ": RunName\n",
                                  "corvane: " + b + ": StreamResults FEED\n", "corvane: " + b + ": BlockResults COL1\n",
                                  "corvane: " + b + ": Connectivity B1.R1\n", "corvane: " + b + ": CloseResultsFile\n"})
    EXPECT_NE(verbose.err.find(line), std::string::npos) << line << verbose.err;
  one.back() = "--verbose";
  ProgramResult single_verbose = Corvane(one);
  EXPECT_EQ(single_verbose.err.rfind("corvane: OpenResultsFile " + a + "\ncorvane: RunName\ncorvane: RunDate\n", 0), 0u)
      << single_verbose.err;
  EXPECT_EQ(single_verbose.err.find("corvane: BlockGraphic"), std::string::npos) << "no drawing was named";
}

}  // namespace
}  // namespace corvane::testing
