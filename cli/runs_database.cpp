#include "cli/runs_database.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "cli/database_schema.h"
#include "cli/exit_status.h"

namespace corvane::cli {

namespace {

// The tables keyed by run, and those keyed by an item of the run, emptied when a run is replaced.
constexpr const char* kDeletes[] = {
    "DELETE FROM results WHERE item IN (SELECT item FROM items WHERE run = ?1)",
    "DELETE FROM connectivity WHERE item IN (SELECT item FROM items WHERE run = ?1)",
    "DELETE FROM items WHERE run = ?1",
    "DELETE FROM sheet_connections WHERE run = ?1",
    "DELETE FROM flowsheets WHERE run = ?1",
    "DELETE FROM flowsheet_blocks WHERE run = ?1",
    "DELETE FROM flowsheet_streams WHERE run = ?1",
    "DELETE FROM flowsheet_points WHERE run = ?1",
    "DELETE FROM messages WHERE run = ?1",
    "DELETE FROM errors WHERE run = ?1",
};

const char* StatusText(int exit_code) {
  if (exit_code == kExitSuccess) return "imported";
  if (exit_code == kExitWithErrors) return "imported with errors";
  return "failed";
}

// The system's reason for refusing to let the database at `path` grow, when there is one:
// EFBIG when it or its log has reached the file-size limit, ENOSPC when its file system is full
// (SQLite's "disk I/O error" tells neither); 0 otherwise.
int GrowthRefusal(const std::string& path) {
  off_t largest = 0;
  for (const char* suffix : {"", "-wal", "-journal"}) {
    struct stat info;
    if (::stat((path + suffix).c_str(), &info) == 0) largest = std::max(largest, info.st_size);
  }
  constexpr off_t kRoom = 1 << 16;  // what one more write may need
  struct rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<rlim_t>(largest + kRoom) >= limit.rlim_cur)
    return EFBIG;
  std::size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  struct statvfs space;
  if (::statvfs(folder.c_str(), &space) == 0 && space.f_bavail * space.f_frsize < static_cast<unsigned long>(kRoom))
    return ENOSPC;
  return 0;
}

}  // namespace

struct RunsDatabase::Statements {
  explicit Statements(const SqliteConnection& db)
      : begin(db, "BEGIN IMMEDIATE"),
        commit(db, "COMMIT"),
        existing(db, "SELECT run, status FROM runs WHERE resolved_path = ?1"),
        max_run(db, "SELECT coalesce(max(run), 0) FROM runs"),
        max_item(db, "SELECT coalesce(max(item), 0) FROM items"),
        delete_run(db, "DELETE FROM runs WHERE run = ?1"),
        insert_run(db,
                   "INSERT INTO runs (run, path, resolved_path, file_size, file_modified, drawing, name, date, "
                   "description, scale_factor, imported_at, status, exit_code, failure) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)") {
    for (const char* sql : kDeletes) deletes.emplace_back(db, sql);
  }
  SqliteStatement begin, commit, existing, max_run, max_item, delete_run, insert_run;
  std::vector<SqliteStatement> deletes;
};

std::unique_ptr<RunsDatabase> RunsDatabase::Open(const std::string& path, const std::string& shown,
                                                 double wait_seconds, DatabaseProblem& problem) {
  std::unique_ptr<RunsDatabase> database;
  try {
    database.reset(new RunsDatabase(SqliteConnection(FileUri(path, false), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX), path, shown,
                                    wait_seconds));
  } catch (const SqliteError& error) {
    problem = {kExitCannotWrite, "cannot open the database " + shown + ": " + error.message};
    return nullptr;
  }
  const SqliteConnection& db = database->db_;
  try {
    sqlite3_busy_timeout(db.get(), static_cast<int>(std::lround(wait_seconds * 1000)));
    // While it writes, the database is this program's alone and commits go to a write-ahead log
    // (no shared memory is needed for that, so it works on any file system): a run's commit then
    // costs one append, not a journal and several syncs. Close makes it a plain file again. The
    // lock is taken first, before anything is read, so that another writer is waited for.
    db.Execute("PRAGMA locking_mode = EXCLUSIVE");
    db.Execute("BEGIN IMMEDIATE");
    DatabaseKind kind = InspectDatabase(db);
    db.Execute("COMMIT");
    if (std::string refused = DatabaseKindProblem(kind, shown, true); !refused.empty()) {
      problem = {kExitUsage, refused};
      return nullptr;
    }
    db.Execute("PRAGMA journal_mode = WAL");
    db.Execute("PRAGMA synchronous = NORMAL");
    // A larger page cache than SQLite's default keeps a large run's index pages in memory.
    db.Execute("PRAGMA cache_size = -65536");
    if (kind.kind == DatabaseKind::Kind::kEmpty) {
      CreateSchema(db);
      database->created_ = true;
    }
    database->statements_ = std::make_unique<Statements>(db);
    database->rows_ = std::make_unique<RunRows>(db);
  } catch (const SqliteError& error) {
    if (error.primary() == SQLITE_NOTADB) {
      problem = {kExitUsage, shown + " is not a database (SQLite says: " + error.message +
                                 "); name a runs database or a new file"};
    } else {
      problem = database->WriteProblem(error);
    }
    return nullptr;
  }
  return database;
}

RunsDatabase::RunsDatabase(SqliteConnection db, std::string path, std::string shown, double wait_seconds)
    : db_(std::move(db)), path_(std::move(path)), shown_(std::move(shown)), wait_seconds_(wait_seconds) {}

RunsDatabase::~RunsDatabase() {
  AbandonRun();
  rows_.reset();
  statements_.reset();
}

DatabaseProblem RunsDatabase::WriteProblem(const SqliteError& error) const {
  if (error.primary() == SQLITE_BUSY || error.primary() == SQLITE_LOCKED) {
    char waited[32];
    std::snprintf(waited, sizeof waited, "%g", wait_seconds_);
    return {kExitCannotWrite, "the database " + shown_ + " is locked by another program writing to it (waited " +
                                  waited + " s; --wait sets how long)"};
  }
  std::string reason = error.message;
  if (error.primary() == SQLITE_IOERR || error.primary() == SQLITE_FULL) {
    if (int refusal = GrowthRefusal(path_); refusal != 0) reason = std::strerror(refusal);
  }
  if (error.primary() == SQLITE_READONLY || error.primary() == SQLITE_CANTOPEN || error.primary() == SQLITE_PERM) {
    if (::access(path_.c_str(), W_OK) != 0 || ::access((path_ + "/..").c_str(), W_OK) != 0) {
      reason += " (the database or its folder cannot be written: " + std::string(std::strerror(errno)) + ")";
    }
  }
  return {kExitCannotWrite, "cannot write " + shown_ + ": " + reason};
}

std::optional<std::pair<std::int64_t, std::string>> RunsDatabase::Existing(const RunFile& file) {
  SqliteStatement& existing = statements_->existing;
  existing.Text(1, file.resolved_path);
  std::optional<std::pair<std::int64_t, std::string>> found;
  if (existing.Step()) found.emplace(existing.ColumnInteger(0), existing.ColumnText(1));
  existing.Reset();
  return found;
}

std::int64_t RunsDatabase::NextNumber(SqliteStatement& max) {
  max.Step();
  std::int64_t next = max.ColumnInteger(0) + 1;
  max.Reset();
  return next;
}

void RunsDatabase::DeleteRun(std::int64_t run) {
  for (SqliteStatement& remove : statements_->deletes) remove.Integer(1, run).Run();
  statements_->delete_run.Integer(1, run).Run();
}

TableSink& RunsDatabase::BeginRun(const RunFile& file) {
  AbandonRun();
  statements_->begin.Run();
  in_run_ = true;
  try {
    std::optional<std::pair<std::int64_t, std::string>> earlier = Existing(file);
    run_ = earlier ? earlier->first : NextNumber(statements_->max_run);
    if (earlier) DeleteRun(run_);
    rows_->Start(run_, NextNumber(statements_->max_item));
  } catch (const SqliteError&) {
    AbandonRun();
    throw;
  }
  run_file_ = &file;
  return *rows_;
}

void RunsDatabase::WriteRunsRow(const RunFile& file, std::int64_t run, const RunTexts& texts, int exit_code,
                                const std::string& failure) {
  SqliteStatement& insert = statements_->insert_run;
  std::string now = UtcNow();
  insert.Integer(1, run).Text(2, file.path).Text(3, file.resolved_path);
  file.size ? insert.Integer(4, *file.size) : insert.Null(4);
  file.modified.empty() ? insert.Null(5) : insert.Text(5, file.modified);
  file.drawing.empty() ? insert.Null(6) : insert.Text(6, file.drawing);
  texts.name ? insert.Text(7, *texts.name) : insert.Null(7);
  texts.date ? insert.Text(8, *texts.date) : insert.Null(8);
  texts.description ? insert.Text(9, *texts.description) : insert.Null(9);
  texts.scale_factor ? insert.Real(10, *texts.scale_factor) : insert.Null(10);
  insert.Text(11, now).Text(12, StatusText(exit_code)).Integer(13, exit_code);
  failure.empty() ? insert.Null(14) : insert.Text(14, failure);
  insert.Run();
}

void RunsDatabase::CommitRun(int exit_code) {
  try {
    WriteRunsRow(*run_file_, run_, rows_->texts(), exit_code, {});
    statements_->commit.Run();
  } catch (const SqliteError&) {
    AbandonRun();
    throw;
  }
  in_run_ = false;
  result_rows_ += rows_->result_rows();
}

void RunsDatabase::AbandonRun() noexcept {
  if (!in_run_) return;
  in_run_ = false;
  if (!sqlite3_get_autocommit(db_.get())) (void)sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

std::optional<std::int64_t> RunsDatabase::RecordFailedRun(const RunFile& file, int exit_code, const std::string& failure) {
  AbandonRun();
  statements_->begin.Run();
  in_run_ = true;
  try {
    std::optional<std::pair<std::int64_t, std::string>> earlier = Existing(file);
    if (earlier && earlier->second != StatusText(kExitCannotOpen)) {
      AbandonRun();
      return earlier->first;
    }
    std::int64_t run = earlier ? earlier->first : NextNumber(statements_->max_run);
    if (earlier) DeleteRun(run);
    WriteRunsRow(file, run, {}, exit_code, failure);
    statements_->commit.Run();
  } catch (const SqliteError&) {
    AbandonRun();
    throw;
  }
  in_run_ = false;
  return std::nullopt;
}

std::string RunsDatabase::Close() {
  AbandonRun();
  rows_.reset();
  statements_.reset();
  // A log that cannot be folded in now stays beside the file, holding the runs committed to it;
  // the next program to open the database for writing folds it in.
  std::string problem;
  if (sqlite3_exec(db_.get(), "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    DatabaseProblem refused = WriteProblem(db_.LastError());
    std::string reason = refused.message.substr(refused.message.find(": ") + 2);
    problem = shown_ + " holds every run written, but its log " + shown_ + "-wal could not be folded into it (" +
              reason + "); the log stays beside it until the database is next opened for writing";
  }
  try {
    db_.Close();
  } catch (const SqliteError& error) {
    if (problem.empty()) problem = "cannot close " + shown_ + ": " + error.message;
  }
  return problem;
}

}  // namespace corvane::cli
