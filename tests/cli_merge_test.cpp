// corvane merge: runs databases joined into one, the same as importing their runs together; which
// of two imports of one file is kept; and the databases it refuses before writing anything.
#include <sqlite3.h>
#include <unistd.h>

#include <regex>

#include "tests/support/runs_fixture.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

void SetPragma(const fs::path& db, const std::string& pragma) {
  sqlite3* handle = nullptr;
  sqlite3_open(db.c_str(), &handle);
  sqlite3_exec(handle, pragma.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(handle);
}

using MergeTest = RunsTest;

// Runs imported in two parts and merged are the runs imported together, row for row (their times
// of import aside), with one run that failed among them.
TEST_F(MergeTest, MergedPartsAreTheRunsImportedTogether) {
  const std::string a = SampleCopy("a").string(), b = SampleCopy("b").string(), c = SampleCopy("c").string();
  const std::string missing = (env.Folder() / "runs" / "missing.sum.json").string();
  const fs::path part1 = out_folder / "part1.db", part2 = out_folder / "part2.db", all = out_folder / "all.db",
                 together = out_folder / "together.db";
  ASSERT_EQ(Import({a, missing}, part1).exit_status, 1);
  ASSERT_EQ(Import({b, c}, part2).exit_status, 0);
  ASSERT_EQ(Import({a, missing, b, c}, together).exit_status, 1);
  ProgramResult merged = Corvane({"merge", part1.string(), part2.string(), "-o", all.string()});
  EXPECT_EQ(merged.exit_status, 0) << merged.err;
  EXPECT_EQ(merged.out, "merged 4 runs of 2 databases into " + all.string() + "\n");
  EXPECT_EQ(merged.err, "");
  auto content = [](const fs::path& db) {
    return std::regex_replace(DatabaseContent(db, {"runs.imported_at"}), std::regex("CORVANE-[0-9]+-[0-9]+"), "CORVANE");
  };
  EXPECT_EQ(content(all), content(together));
  EXPECT_EQ(QueryRows(all, "PRAGMA integrity_check"), (DatabaseRows{{"ok"}}));
  EXPECT_EQ(QueryRows(all, "SELECT imported_at FROM runs ORDER BY run"),
            [&] {
              DatabaseRows times = QueryRows(part1, "SELECT imported_at FROM runs ORDER BY run");
              for (auto& row : QueryRows(part2, "SELECT imported_at FROM runs ORDER BY run")) times.push_back(row);
              return times;
            }())
      << "each run keeps the time it was imported";
  // Merging again changes nothing: each run is there, imported as late.
  const std::string once = DatabaseContent(all);
  merged = Corvane({"merge", part2.string(), part1.string(), "-o", all.string()});
  EXPECT_EQ(merged.exit_status, 0);
  EXPECT_EQ(merged.out, "merged 0 runs of 2 databases into " + all.string() + "; 4 left out (" + all.string() +
                            " already holds an import of the same file as late, or one that did not fail)\n");
  EXPECT_EQ(DatabaseContent(all), once);
}

// Of two imports of one file, the database keeps the later one (in the run's number it had), and
// never a failed one in place of an imported one.
TEST_F(MergeTest, OfTwoImportsOfOneFileTheLaterIsKeptAndAFailedOneNeverReplacesAnImportedOne) {
  const fs::path run = SampleCopy("a");
  const fs::path early = out_folder / "early.db", late = out_folder / "late.db", failed = out_folder / "failed.db",
                 all = out_folder / "all.db";
  ASSERT_EQ(Import({run.string()}, early).exit_status, 0);
  ASSERT_EQ(Import({SampleCopy("other").string(), run.string()}, late).exit_status, 0);
  const std::string good = ReadWholeFile(run);
  env.WriteFile("runs/a.sum.json", "not a summary");
  ASSERT_EQ(Import({run.string()}, failed).exit_status, 1);
  env.WriteFile("runs/a.sum.json", good);

  ProgramResult merged = Corvane({"merge", early.string(), failed.string(), late.string(), "-o", all.string()});
  EXPECT_EQ(merged.exit_status, 0) << merged.err;
  EXPECT_EQ(merged.out, "merged 3 runs of 3 databases into " + all.string() +
                            " (1 replacing an earlier import of the same file); 1 left out (" + all.string() +
                            " already holds an import of the same file as late, or one that did not fail)\n");
  EXPECT_EQ(QueryRows(all, "SELECT run, path, status, imported_at FROM runs ORDER BY run"),
            (DatabaseRows{{"1", run.string(), "imported",
                           QueryRows(late, "SELECT imported_at FROM runs WHERE run = 2").at(0).at(0)},
                          {"2", (env.Folder() / "runs" / "other.sum.json").string(), "imported",
                           QueryRows(late, "SELECT imported_at FROM runs WHERE run = 1").at(0).at(0)}}));
  EXPECT_EQ(QueryRows(all, "SELECT count(*) FROM items"), QueryRows(late, "SELECT count(*) FROM items"));
}

// Every source is checked before anything is written: a refused merge leaves the output as it was
// (or not there at all).
TEST_F(MergeTest, SourcesThatAreNoRunsDatabaseOfThisVersionAreRefusedBeforeAnythingIsWritten) {
  const fs::path good = out_folder / "good.db", newer = out_folder / "newer.db", foreign = out_folder / "foreign.db",
                 all = out_folder / "all.db";
  ASSERT_EQ(Import({SampleCopy("a").string()}, good).exit_status, 0);
  ASSERT_EQ(Import({SampleCopy("b").string()}, newer).exit_status, 0);
  SetPragma(newer, "PRAGMA user_version = 2");
  SetPragma(foreign, "CREATE TABLE mine (x)");
  const fs::path text = env.WriteFile("out/notes.db", "notes");
  const std::string missing = (out_folder / "missing.db").string();
  struct Case {
    std::vector<std::string> sources;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {{good.string(), newer.string()}, 2,
       "corvane: " + newer.string() + " is a runs database of schema version 2, newer than this corvane's (1): use a "
                                      "newer corvane, or name another database; nothing was merged\n"},
      {{good.string(), foreign.string()}, 2,
       "corvane: " + foreign.string() + " is an SQLite database, but not a corvane runs database (it has tables of its "
                                        "own); name a runs database or a new file; nothing was merged\n"},
      {{good.string(), text.string()}, 2,
       "corvane: " + text.string() + " is not a database (SQLite says: file is not a database); nothing was merged\n"},
      {{good.string(), missing}, 1,
       "corvane: cannot open the database " + missing + ": No such file or directory; nothing was merged\n"},
      {{good.string(), (out_folder / "." / "good.db").string()}, 2,
       "corvane: the database " + (out_folder / "." / "good.db").string() + " is named twice (also as " +
           good.string() + "); name each database once\n"},
      {{good.string(), all.string()}, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    std::vector<std::string> arguments{"merge"};
    arguments.insert(arguments.end(), c.sources.begin(), c.sources.end());
    arguments.insert(arguments.end(), {"-o", all.string()});
    if (c.err.empty()) {
      // The output named among the sources.
      ASSERT_EQ(Import({SampleCopy("c").string()}, all).exit_status, 0);
      const std::string before = ReadWholeFile(all);
      ProgramResult result = Corvane(arguments);
      EXPECT_EQ(result.exit_status, 2);
      EXPECT_EQ(result.err, "corvane: the output " + all.string() + " is also a database to merge; name another file\n");
      EXPECT_EQ(ReadWholeFile(all), before);
      continue;
    }
    ProgramResult result = Corvane(arguments);
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_EQ(result.err, c.err);
    EXPECT_FALSE(fs::exists(all));
  }
  EXPECT_EQ(ReadWholeFile(text), "notes");
  EXPECT_EQ(QueryRows(newer, "PRAGMA user_version"), (DatabaseRows{{"2"}}));
}

}  // namespace
}  // namespace corvane::testing
