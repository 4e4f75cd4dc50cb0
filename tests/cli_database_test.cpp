// The runs database: its schema as docs/database.md shows it, the plans of the documented
// queries, what a run's rows hold, a run imported again, runs that fail, and every kind of
// database or output corvane must refuse, each leaving what was there as it was.
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <thread>

#include "cli/database_schema.h"
#include "tests/support/runs_fixture.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

// The text of each ```sql block of `markdown`, in order.
std::vector<std::string> SqlBlocks(const std::string& markdown) {
  std::vector<std::string> blocks;
  for (std::size_t at = 0; (at = markdown.find("```sql\n", at)) != std::string::npos;) {
    at += 7;
    std::size_t end = markdown.find("```", at);
    blocks.push_back(markdown.substr(at, end - at));
    at = end + 3;
  }
  return blocks;
}

// The plan texts of the "QUERY PLAN" block after the `n`th sql block of `markdown` (the tree
// drawing left out).
std::vector<std::string> DocumentedPlan(const std::string& markdown, std::size_t n) {
  std::size_t at = 0;
  for (std::size_t i = 0; i <= n; ++i) at = markdown.find("```sql\n", at) + 7;
  at = markdown.find("    QUERY PLAN\n", at) + 15;
  std::vector<std::string> plan;
  for (std::size_t end; (end = markdown.find('\n', at)) != std::string::npos && markdown.compare(at, 4, "    ") == 0;
       at = end + 1) {
    std::string line = markdown.substr(at + 4, end - at - 4);
    line.erase(0, line.find_first_not_of("|` -"));
    plan.push_back(line);
  }
  return plan;
}

// Runs SQL statements of fixed text on the database at `path`; answers SQLite's refusal, if any.
std::string Execute(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  char* message = nullptr;
  std::string refused;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) refused = message ? message : "refused";
  sqlite3_free(message);
  sqlite3_close(db);
  return refused;
}

// The processor time process `pid` has used so far, in seconds.
double CpuSeconds(int pid) {
  std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
  std::size_t end = stat.rfind(')');
  if (end == std::string::npos) return 0;
  std::istringstream fields(stat.substr(end + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::stol(field);
  return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::string Text(const DatabaseRows& rows, std::size_t row = 0, std::size_t column = 0) {
  if (row >= rows.size() || column >= rows[row].size()) return "(none)";
  return rows[row][column].value_or("NULL");
}

using DatabaseTest = RunsTest;

TEST_F(DatabaseTest, TheSchemaIsTheOneTheDocumentationShows) {
  const fs::path db = out_folder / "plant.db";
  ASSERT_EQ(Import({SampleCopy("a").string()}, db).exit_status, 0);
  const std::string markdown = ReadWholeFile(SourceDir() / "docs" / "database.md");
  std::vector<std::string> blocks = SqlBlocks(markdown);
  ASSERT_GE(blocks.size(), 4u);
  EXPECT_EQ(blocks[1], std::string(cli::SchemaSql())) << "the schema block of docs/database.md";
  // SQLite keeps each CREATE statement as it was given, without its ";".
  std::vector<std::string> entries = SchemaEntries(db);
  EXPECT_EQ(entries.size(), 19u);
  for (const std::string& entry : entries) {
    std::string sql = entry.substr(entry.find(": ") + 2);
    if (sql == "NULL") continue;  // the automatic index of UNIQUE (resolved_path)
    EXPECT_NE(std::string(cli::SchemaSql()).find(sql + ";"), std::string::npos) << entry;
  }
  EXPECT_EQ(QueryRows(db, "PRAGMA application_id"), (DatabaseRows{{"1129730628"}}));
  EXPECT_EQ(QueryRows(db, "PRAGMA user_version"), (DatabaseRows{{"1"}}));
  EXPECT_EQ(QueryRows(db, "PRAGMA journal_mode"), (DatabaseRows{{"delete"}})) << "a plain file once written";
  EXPECT_FALSE(fs::exists(db.string() + "-wal"));
  EXPECT_EQ(QueryRows(db, "PRAGMA integrity_check"), (DatabaseRows{{"ok"}}));
}

// The two questions the indexes are for: every value of a stream across all runs, and every run
// where a key of a block changed. SQLite answers each through the indexes, as the document says.
TEST_F(DatabaseTest, TheDocumentedQueriesAreIndexedAndAnswer) {
  const fs::path db = out_folder / "plant.db";
  ASSERT_EQ(Import({SampleCopy("a").string(), SampleCopy("b").string()}, db).exit_status, 0);
  const std::string markdown = ReadWholeFile(SourceDir() / "docs" / "database.md");
  std::vector<std::string> blocks = SqlBlocks(markdown);
  for (std::size_t query : {2u, 3u}) {
    SCOPED_TRACE(blocks[query]);
    std::vector<std::string> plan;
    for (const auto& row : QueryRows(db, "EXPLAIN QUERY PLAN " + blocks[query])) plan.push_back(Text({row}, 0, 3));
    EXPECT_EQ(plan, DocumentedPlan(markdown, query));
  }
  // Every value of FEED in both runs, in the host's order.
  DatabaseRows feed = QueryRows(db, blocks[2]);
  DatabaseRows per_run = QueryRows(db, "SELECT count(*) FROM result_values WHERE section = 'streams' AND id = 'FEED' AND run = 1");
  ASSERT_GT(std::stoi(Text(per_run)), 20);
  EXPECT_EQ(feed.size(), 2 * static_cast<std::size_t>(std::stoi(Text(per_run))));
  EXPECT_EQ(Text(feed, 0, 0), "1");
  EXPECT_EQ(Text(feed, 0, 1), "1");
  EXPECT_EQ(Text(feed, feed.size() - 1, 0), "2");
  // The reflux ratio is the same in both copies: no change; after b's is changed, run 2.
  EXPECT_TRUE(QueryRows(db, blocks[3]).empty());
  ASSERT_EQ(Execute(db, "UPDATE results SET value = '1.5' WHERE name = 'MOLE-RR' AND item IN "
                        "(SELECT item FROM items WHERE run = 2 AND id = 'COL1')"),
            "");
  EXPECT_EQ(QueryRows(db, blocks[3]), (DatabaseRows{{"2", "1.35", "1.5"}}));
}

TEST_F(DatabaseTest, ARunRowSaysWhatWasImportedFromWhereAndHowItWent) {
  const fs::path db = out_folder / "plant.db";
  const fs::path run = SampleCopy("plant");
  fs::create_directory_symlink(run.parent_path(), env.Folder() / "linked");
  const std::string given = (env.Folder() / "linked" / "plant.sum.json").string();
  ASSERT_EQ(Import({given}, db).exit_status, 0);
  struct stat info;
  ASSERT_EQ(::stat(run.c_str(), &info), 0);
  DatabaseRows rows = QueryRows(db, "SELECT run, path, resolved_path, file_size, drawing, name, date, description, "
                                    "scale_factor, status, exit_code, failure FROM runs");
  EXPECT_EQ(rows, (DatabaseRows{{"1", given, fs::canonical(run).string(), std::to_string(info.st_size),
                                 (env.Folder() / "linked" / "plant.drawing.json").string(), "MEOH1",
                                 "14-MAR-2024 10:22:05", "Methanol synthesis loop with crude methanol column", "0.001",
                                 "imported", "0", std::nullopt}}));
  const std::regex utc("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{9}Z");
  DatabaseRows times = QueryRows(db, "SELECT file_modified, imported_at FROM runs");
  EXPECT_TRUE(std::regex_match(Text(times, 0, 0), utc)) << Text(times, 0, 0);
  EXPECT_TRUE(std::regex_match(Text(times, 0, 1), utc)) << Text(times, 0, 1);
  char modified[40];
  struct tm parts;
  gmtime_r(&info.st_mtim.tv_sec, &parts);
  std::strftime(modified, sizeof modified, "%Y-%m-%dT%H:%M:%S", &parts);
  EXPECT_EQ(Text(times, 0, 0).substr(0, 19), modified);

  // Values as the reader wrote them (as the JSON document has them), in the host's order.
  DatabaseRows mixer = QueryRows(db, "SELECT name, value, units, component FROM result_values "
                                     "WHERE section = 'blocks' AND id = 'MIX1' ORDER BY seq");
  ProgramResult json = Corvane({"import", given});
  DatabaseRows from_json;
  std::regex entry("\\[\"([^\"]*)\", \"([^\"]*)\", \"([^\"]*)\", \"([^\"]*)\"\\]");
  std::size_t mix = json.out.find("\"id\": \"MIX1\"");
  std::string mixer_text = json.out.substr(mix, json.out.find("\"connectivity\"", mix) - mix);
  for (std::sregex_iterator it(mixer_text.begin(), mixer_text.end(), entry), end; it != end; ++it)
    from_json.push_back({(*it)[1].str(), (*it)[2].str(), (*it)[3].str(), (*it)[4].str()});
  EXPECT_EQ(mixer, from_json);
  EXPECT_EQ(QueryRows(db, "SELECT value, value_num FROM result_values WHERE id = 'MIX1' AND name = 'PRES'"),
            (DatabaseRows{{"7550000", "7550000"}}));
  // Numbers in every form the reader writes them, blanks around them aside; texts that only look
  // like numbers stay texts.
  EXPECT_EQ(QueryRows(db, "SELECT DISTINCT value, value_num FROM results WHERE value IN "
                          "('5E-05', '-6227888', ' 10000', '67-56-1', 'TOTAL') ORDER BY value"),
            (DatabaseRows{{" 10000", "10000"}, {"-6227888", "-6227888"}, {"5E-05", "5e-05"}, {"67-56-1", std::nullopt},
                          {"TOTAL", std::nullopt}}));
  EXPECT_EQ(QueryRows(db, "SELECT section, position, id, sub_id, type FROM items WHERE id IN ('H2', 'FEED', 'B1.R1') "
                          "ORDER BY item"),
            (DatabaseRows{{"components", "1", "H2", std::nullopt, std::nullopt},
                          {"streams", "1", "FEED", std::nullopt, std::nullopt},
                          {"blocks", QueryRows(db, "SELECT 1 + count(*) FROM items WHERE section = 'blocks' AND "
                                                   "item < (SELECT item FROM items WHERE id = 'B1.R1')").at(0).at(0),
                           "B1.R1", "1", "RSTOIC"}}));
  EXPECT_EQ(QueryRows(db, "SELECT c.position, c.stream, c.type, c.inlet, c.port FROM connectivity c "
                          "JOIN items i USING (item) WHERE i.id = 'MIX1' ORDER BY c.position"),
            (DatabaseRows{{"1", "FEED", "MATERIAL", "1", "F"},
                          {"2", "RECYCLE", "MATERIAL", "1", "F"},
                          {"3", "S2", "MATERIAL", "0", "P"}}));
  EXPECT_EQ(QueryRows(db, "SELECT name FROM flowsheets ORDER BY position"), (DatabaseRows{{"Main"}, {"B1"}}));
}

// The same file imported again replaces its run, which keeps its number; the other runs stay as
// they were.
TEST_F(DatabaseTest, ImportingARunAgainReplacesItAndKeepsItsNumber) {
  const fs::path db = out_folder / "plant.db";
  const fs::path a = SampleCopy("a"), b = SampleCopy("b");
  ASSERT_EQ(Import({a.string(), b.string()}, db).exit_status, 0);
  const std::string before = DatabaseContent(db, {"runs.imported_at"});
  DatabaseRows first_time = QueryRows(db, "SELECT imported_at FROM runs WHERE run = 1");
  ASSERT_EQ(Import({a.string()}, db).exit_status, 0);
  EXPECT_EQ(QueryRows(db, "SELECT run, path, status FROM runs ORDER BY run"),
            (DatabaseRows{{"1", a.string(), "imported"}, {"2", b.string(), "imported"}}));
  EXPECT_GT(Text(QueryRows(db, "SELECT imported_at FROM runs WHERE run = 1")), Text(first_time));
  // Run 1's items come anew (after run 2's), holding what they held.
  const std::string per_run = "SELECT section, position, id, sub_id, type, alias, result_count, connection_count, "
                              "(SELECT group_concat(name || '=' || value, ';') FROM results r WHERE r.item = i.item) "
                              "FROM items i WHERE run = ?? ORDER BY section, position";
  auto of_run = [&](const char* run) { return QueryRows(db, std::regex_replace(per_run, std::regex("\\?\\?"), run)); };
  EXPECT_EQ(of_run("1"), of_run("2"));
  EXPECT_EQ(QueryRows(db, "SELECT min(item) > (SELECT max(item) FROM items WHERE run = 2) FROM items WHERE run = 1"),
            (DatabaseRows{{"1"}}));
  EXPECT_EQ(QueryRows(db, "SELECT count(*) FROM results"), QueryRows(db, "SELECT 2 * count(*) FROM result_values WHERE run = 2"));
  // Through another spelling the same file is the same run.
  ASSERT_EQ(Import({(a.parent_path() / "." / "a.sum.json").string()}, db).exit_status, 0);
  EXPECT_EQ(QueryRows(db, "SELECT count(*) FROM runs"), (DatabaseRows{{"2"}}));
  EXPECT_NE(before, "");
}

// A run the component refuses is recorded as failed with what corvane said about it; the other
// runs are imported; a failed import never replaces an earlier good one.
TEST_F(DatabaseTest, FailedRunsAreRecordedAndNeverReplaceAnImportedOne) {
  const fs::path db = out_folder / "plant.db";
  const fs::path good = SampleCopy("good"), later_bad = SampleCopy("later-bad");
  const fs::path missing = env.Folder() / "runs" / "missing.sum.json";
  ProgramResult result = Import({good.string(), missing.string(), later_bad.string()}, db);
  EXPECT_EQ(result.exit_status, 1) << result.err;
  EXPECT_NE(result.err.find("corvane: " + missing.string() + ": Failed to retrieve results from " + missing.string() +
                            "\r\ncorvane: " + missing.string() + ": Please verify that this file contains converged results.\n"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("corvane: 1 of 3 runs could not be imported (recorded as failed in " + db.string() +
                            "): " + missing.string() + "\n"),
            std::string::npos)
      << result.err;
  DatabaseRows runs = QueryRows(db, "SELECT run, path, status, exit_code, name, file_size FROM runs ORDER BY run");
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1], (std::vector<DatabaseCell>{"2", missing.string(), "failed", "1", std::nullopt, std::nullopt}));
  std::string failure = Text(QueryRows(db, "SELECT failure FROM runs WHERE run = 2"));
  EXPECT_EQ(failure.rfind("Failed to retrieve results from " + missing.string() +
                              "\r\nPlease verify that this file contains converged results.\nthe toolkit logged, in ",
                          0),
            0u)
      << failure;
  EXPECT_NE(failure.find("cannot be read: No such file or directory"), std::string::npos) << failure;
  EXPECT_EQ(QueryRows(db, "SELECT count(*) FROM items WHERE run = 2"), (DatabaseRows{{"0"}}));

  // The file goes bad: its earlier import is kept, and corvane says so.
  const std::string before = DatabaseContent(db, {});
  env.WriteFile("runs/later-bad.sum.json", "{\"format\": \"not a summary\"");
  result = Import({later_bad.string()}, db);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_NE(result.err.find("corvane: not imported; " + db.string() + " keeps its earlier import of this file (run 3)\n"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(DatabaseContent(db, {}), before);
  // A failed run imported again is replaced by the good import.
  env.WriteFile("runs/missing.sum.json", ReadWholeFile(good));
  ASSERT_EQ(Import({missing.string()}, db).exit_status, 0);
  EXPECT_EQ(QueryRows(db, "SELECT run, status, failure FROM runs WHERE path = '" + missing.string() + "'"),
            (DatabaseRows{{"2", "imported", std::nullopt}}));
}

// Each output corvane must refuse: a clear error, the status, and the file as it was.
TEST_F(DatabaseTest, DatabasesAndOutputsThatCannotTakeRunsAreRefusedAndLeftAsTheyWere) {
  const fs::path run = SampleCopy("a");
  const fs::path folder = out_folder / "refused";
  fs::create_directories(folder);
  struct Case {
    std::string name;
    std::function<fs::path()> make;  // the output named, made as the case needs
    int status;
    std::function<std::string(const fs::path&)> err;
    std::vector<std::string> extra = {};
  };
  auto runs_database = [&](const std::string& name, const std::string& then) {
    fs::path db = folder / name;
    EXPECT_EQ(Import({SampleCopy("seed").string()}, db).exit_status, 0);
    if (!then.empty()) {
      EXPECT_EQ(Execute(db, then), "");
    }
    return db;
  };
  const Case cases[] = {
      {"a text file", [&] { return env.WriteFile("out/refused/notes.db", "my notes, not a database\n"); }, 2,
       [](const fs::path& p) {
         return "corvane: " + p.string() + " is not a database (SQLite says: file is not a database); name a runs "
                                           "database or a new file\n";
       }},
      {"another program's database", [&] { return runs_database("other.db", "PRAGMA application_id = 7"); }, 2,
       [](const fs::path& p) {
         return "corvane: " + p.string() + " is an SQLite database, but not a corvane runs database (it has tables "
                                           "of its own); name a runs database or a new file\n";
       }},
      {"a newer schema version", [&] { return runs_database("newer.db", "PRAGMA user_version = 2"); }, 2,
       [](const fs::path& p) {
         return "corvane: " + p.string() + " is a runs database of schema version 2, newer than this corvane's (1): "
                                           "use a newer corvane, or name another database\n";
       }},
      {"an older schema version", [&] { return runs_database("older.db", "PRAGMA user_version = 0"); }, 2,
       [](const fs::path& p) {
         return "corvane: " + p.string() + " is a runs database of schema version 0, which this corvane (schema "
                                           "version 1) does not read\n";
       }},
      {"a read-only database", [&] {
         fs::path db = runs_database("read-only.db", "");
         fs::permissions(db, fs::perms(0444));
         return db;
       }, 2,
       [](const fs::path& p) {
         return "corvane: the output " + p.string() + " cannot be written: Permission denied (it is read-only)\n";
       }},
      {"a folder", [&] { fs::create_directories(folder / "a-folder.db"); return folder / "a-folder.db"; }, 2,
       [](const fs::path& p) {
         return "corvane: the output " + p.string() + " is a folder; this format writes one file (name a file in it)\n";
       }},
      {"the run itself", [&] { return run; }, 2,
       [&](const fs::path& p) {
         return "corvane: the output " + p.string() + " is the run " + run.string() + " of this import; name another file\n";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path output = c.make();
    const std::string before = fs::is_regular_file(output) ? ReadWholeFile(output) : "";
    ProgramResult result = Import({run.string()}, output, c.extra);
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_EQ(result.err, c.err(output));
    if (fs::is_regular_file(output)) {
      EXPECT_EQ(ReadWholeFile(output), before);
    }
    for (const char* companion : {"-journal", "-wal", "-shm"}) EXPECT_FALSE(fs::exists(output.string() + companion));
  }
}

// Another program holds a write on the database: corvane waits as long as --wait says, then
// says so, and the database keeps what it had.
TEST_F(DatabaseTest, ADatabaseLockedByAnotherWriterIsReportedAfterTheWait) {
  const fs::path db = out_folder / "plant.db";
  ASSERT_EQ(Import({SampleCopy("a").string()}, db).exit_status, 0);
  const std::string before = DatabaseContent(db, {});
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO messages VALUES (99, 1, 'held', 'none')", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  auto start = std::chrono::steady_clock::now();
  ProgramResult result = Import({SampleCopy("b").string()}, db, {"--wait", "0.5"});
  double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(result.exit_status, 4);
  EXPECT_EQ(result.err, "corvane: the database " + db.string() +
                            " is locked by another program writing to it (waited 0.5 s; --wait sets how long)\n");
  EXPECT_GE(waited, 0.5);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(DatabaseContent(db, {}), before);
}

// Runs named twice, by any spelling or link, and drawing options that do not fit the runs.
TEST_F(DatabaseTest, ARunListedTwiceAndDrawingOptionsThatDoNotFitAreUsageErrors) {
  const fs::path a = SampleCopy("a"), b = SampleCopy("b");
  fs::create_symlink(a, env.Folder() / "runs" / "link.sum.json");
  fs::create_hard_link(b, env.Folder() / "runs" / "hard.sum.json");
  const fs::path db = out_folder / "plant.db";
  const std::string link = (env.Folder() / "runs" / "link.sum.json").string();
  const std::string hard = (env.Folder() / "runs" / "hard.sum.json").string();
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  };
  const Case cases[] = {
      {{"import", a.string(), b.string(), a.string(), "--format", "sqlite", "-o", db.string()},
       "corvane: the run " + a.string() + " is listed twice; name each run once\n"},
      {{"import", a.string(), link, "--format", "sqlite", "-o", db.string()},
       "corvane: the run " + link + " is listed twice (also as " + a.string() + "); name each run once\n"},
      {{"import", b.string(), hard, "--format", "sqlite", "-o", db.string()},
       "corvane: the run " + hard + " is listed twice (also as " + b.string() + "); name each run once\n"},
      {{"import", a.string(), b.string()}, "corvane: several runs are imported into one database: add --format sqlite -o FILE\n"},
      {{"import", a.string(), b.string(), "--drawing", "x.json", "--format", "sqlite", "-o", db.string()},
       "corvane: --drawing names the drawing of one run; with several runs, --drawings takes each run's drawing from "
       "beside it\n"},
      {{"import", a.string(), "--drawing", "x.json", "--drawings", "--format", "sqlite", "-o", db.string()},
       "corvane: --drawing and --drawings exclude each other\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    ProgramResult result = Corvane(c.arguments);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.err, c.err);
    EXPECT_FALSE(fs::exists(db));
  }
  EXPECT_EQ(Corvane({"import", a.string(), "--format", "sqlite", "-o", db.string(), "--jobs", "0"}).exit_status, 2);
}

// A write the system refuses: a new database is not left behind; an existing one keeps its runs,
// and a run committed to the database's log stays there when the log cannot be folded in.
TEST_F(DatabaseTest, ADatabaseThatCannotGrowLeavesNothingAndKeepsWhatItHad) {
  const fs::path db = out_folder / "plant.db";
  const fs::path run = SampleCopy("a");
  ProgramSetup limited;
  limited.file_size_limit = 60000;
  ProgramResult result = Import({run.string()}, db, {}, {}, limited);
  EXPECT_EQ(result.exit_status, 4) << result.err;
  EXPECT_EQ(result.err, "corvane: cannot write " + db.string() + ": File too large\n");
  EXPECT_TRUE(OutputFolderEntries().empty());

  ASSERT_EQ(Import({run.string()}, db).exit_status, 0);
  const std::string before = DatabaseContent(db, {});
  // Beyond the limit from the start: the run cannot be written into the log.
  limited.file_size_limit = 100000;
  result = Import({SampleCopy("b").string()}, db, {}, {}, limited);
  EXPECT_EQ(result.exit_status, 4) << result.err;
  EXPECT_EQ(result.err, "corvane: cannot write " + db.string() + ": File too large\n");
  EXPECT_EQ(DatabaseContent(db, {}), before);
  EXPECT_EQ(OutputFolderEntries(), std::vector<std::string>{"plant.db"});

  // Room for the log but not for the database to take it in: the run is in, and corvane says
  // where it is.
  limited.file_size_limit = static_cast<long long>(fs::file_size(db)) + 20000;
  result = Import({SampleCopy("c").string()}, db, {}, {}, limited);
  EXPECT_EQ(result.exit_status, 4) << result.err;
  EXPECT_EQ(result.err, "corvane: " + db.string() + " holds every run written, but its log " + db.string() +
                            "-wal could not be folded into it (File too large); the log stays beside it until the "
                            "database is next opened for writing\n");
  EXPECT_EQ(Execute(db, "PRAGMA journal_mode = DELETE"), "");
  EXPECT_EQ(QueryRows(db, "SELECT run, status FROM runs ORDER BY run"), (DatabaseRows{{"1", "imported"}, {"2", "imported"}}));
  EXPECT_EQ(OutputFolderEntries(), std::vector<std::string>{"plant.db"});
}

// `-o -`: a new database, built in the temporary folder, then sent to standard output.
TEST_F(DatabaseTest, ADatabaseGoesToStandardOutputBuiltInTheTemporaryFolder) {
  const fs::path temporary = env.Folder() / "tmpdir";
  fs::create_directories(temporary);
  const fs::path sent = out_folder / "sent.db";
  ProgramSetup to_file;
  to_file.out_file = sent.string();
  ProgramResult result = Import({SampleCopy("a").string()}, "-", {}, {{"TMPDIR", temporary.string()}}, to_file);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(ReadWholeFile(sent).compare(0, 16, std::string("SQLite format 3\0", 16)), 0);
  EXPECT_EQ(QueryRows(sent, "SELECT name, status FROM runs"), (DatabaseRows{{"MEOH1", "imported"}}));
  EXPECT_TRUE(fs::is_empty(temporary)) << "the database built for the stream is removed";
}

// Stopped while a run is being written: the database keeps the runs written before, and nothing
// of the run it was writing.
TEST_F(DatabaseTest, AnImportStoppedWhileWritingLeavesTheDatabaseAsItWas) {
  const fs::path db = out_folder / "plant.db";
  ASSERT_EQ(Import({SampleCopy("a").string()}, db).exit_status, 0);
  const std::string before = DatabaseContent(db, {});
  const fs::path large = LargeRun("large");
  for (int stop : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(stop));
    ProgramSetup setup;
    setup.while_running = [&](int pid) {
      // corvane itself waits while its worker imports, and works once the rows come: a quarter
      // of a second of its time is well inside the second or more that writing them takes.
      for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
           std::chrono::steady_clock::now() < deadline && CpuSeconds(pid) < 0.25;)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      ::kill(pid, stop);
    };
    ProgramResult result = Import({large.string()}, db, {}, {}, setup);
    EXPECT_EQ(result.signal, stop) << result.err;
    // The next program that opens it finds the runs it had.
    EXPECT_EQ(Execute(db, "SELECT count(*) FROM runs"), "");
    EXPECT_EQ(DatabaseContent(db, {}), before);
  }
}

}  // namespace
}  // namespace corvane::testing
