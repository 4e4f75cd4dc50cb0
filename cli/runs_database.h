// The runs database as `corvane import` and `corvane merge` write it (docs/database.md).
//
// Each run is written in one transaction: its rows and its runs row together, or nothing. A run
// whose file (by resolved path) is in the database already replaces it and keeps its run number;
// a run that could not be imported is recorded as failed, except that it never replaces an
// earlier import of the same file. Every value is bound as a parameter. While a RunsDatabase is
// open, it holds the file exclusively (other programs wait); once closed, the file is a plain
// SQLite database again, with no journal or log beside it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cli/run_file.h"
#include "cli/run_rows.h"
#include "cli/sqlite.h"
#include "cli/tables.h"

namespace corvane::cli {

// What stops a database command: its message (without "corvane: ") and exit status.
struct DatabaseProblem {
  int status = 0;
  std::string message;
};

class RunsDatabase {
 public:
  // Opens the database file `path` (named `shown` in messages), creating the schema when the file
  // is new or holds no tables; another program's write is waited for up to `wait_seconds`. Answers
  // null with `problem` set: status 2 for a file that is no runs database of this schema version
  // (or not a database at all), status 4 for one that cannot be written or stays locked.
  static std::unique_ptr<RunsDatabase> Open(const std::string& path, const std::string& shown, double wait_seconds,
                                            DatabaseProblem& problem);
  ~RunsDatabase();
  RunsDatabase(const RunsDatabase&) = delete;
  RunsDatabase& operator=(const RunsDatabase&) = delete;

  // Starts the transaction of one run: the rows of an earlier import of the same file are
  // deleted, and the sink takes the run's tables. Throws SqliteError.
  TableSink& BeginRun(const RunFile& file);
  // The sink of the run begun last.
  TableSink& CurrentRun() { return *rows_; }
  // Writes the runs row (exit code 0: imported, 3: imported with errors) and commits. Throws
  // SqliteError; the run's transaction is then rolled back.
  void CommitRun(int exit_code);
  // Rolls the run's transaction back, if one is open.
  void AbandonRun() noexcept;
  // Records, in a transaction of its own, a run that could not be imported with `exit_code` and
  // the lines that say why. Answers the run number of an earlier import of the same file that is
  // kept instead (nothing written then), or none. Throws SqliteError.
  std::optional<std::int64_t> RecordFailedRun(const RunFile& file, int exit_code, const std::string& failure);

  // Deletes every row of run `run`, its runs row too (inside the caller's transaction).
  void DeleteRun(std::int64_t run);
  // The message and status for a write the database refused.
  DatabaseProblem WriteProblem(const SqliteError& error) const;
  // Result rows written by committed runs.
  std::int64_t result_rows() const { return result_rows_; }
  // Whether this created the file's schema (the file was new or empty).
  bool created() const { return created_; }
  const SqliteConnection& connection() const { return db_; }
  const std::string& path() const { return path_; }
  // Folds the write-ahead log into the file and closes it. Answers what went wrong (a log that
  // could not be folded in stays beside the file, and loses nothing), or an empty text.
  std::string Close();

 private:
  RunsDatabase(SqliteConnection db, std::string path, std::string shown, double wait_seconds);
  // The run number of `file` in the database (an earlier import), with its status, or none.
  std::optional<std::pair<std::int64_t, std::string>> Existing(const RunFile& file);
  std::int64_t NextNumber(SqliteStatement& max);
  void WriteRunsRow(const RunFile& file, std::int64_t run, const RunTexts& texts, int exit_code,
                    const std::string& failure);

  SqliteConnection db_;
  std::string path_, shown_;
  double wait_seconds_;
  bool created_ = false;
  bool in_run_ = false;
  std::int64_t result_rows_ = 0;
  const RunFile* run_file_ = nullptr;
  std::int64_t run_ = 0;
  struct Statements;
  std::unique_ptr<Statements> statements_;
  std::unique_ptr<RunRows> rows_;
};

}  // namespace corvane::cli
