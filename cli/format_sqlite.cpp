#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <vector>

#include "cli/formats.h"
#include "cli/tables.h"

namespace corvane::cli {

namespace {

struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// A failure while writing; carries SQLite's message.
struct SqliteError {
  std::string message;
};

// What SQLite says went wrong.
SqliteError Problem(sqlite3* db) { return {db ? sqlite3_errmsg(db) : "out of memory"}; }

// The system's reason for refusing to let the file `fd` grow, found by writing one more page at
// its end (SQLite's "disk I/O error" does not tell a full disk from a file-size limit); 0 when
// the write succeeds.
int GrowthRefusal(int fd) {
  struct stat info;
  if (fd < 0 || ::fstat(fd, &info) != 0) return 0;
  static const char kPage[4096] = {};
  ssize_t written = ::pwrite(fd, kPage, sizeof kPage, info.st_size);
  int error = written < 0 ? errno : 0;
  (void)!::ftruncate(fd, info.st_size);
  return error;
}

// One prepared INSERT whose values are always bound as parameters.
class Insert {
 public:
  Insert(sqlite3* db, const std::string& sql) : db_(db) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) throw Problem(db);
    statement_.reset(statement);
  }
  // Binds each value in order (a null or missing value binds NULL) and runs the insert.
  void Run(std::span<const Json* const> values, std::span<const Column> columns) {
    for (std::size_t i = 0; i < values.size(); ++i) Bind(static_cast<int>(i + 1), values[i], columns[i].type);
    if (sqlite3_step(statement_.get()) != SQLITE_DONE) throw Problem(db_);
    sqlite3_reset(statement_.get());
    sqlite3_clear_bindings(statement_.get());
  }

 private:
  void Bind(int index, const Json* value, ColumnType type) {
    sqlite3_stmt* s = statement_.get();
    if (!value || value->IsNull()) {
      sqlite3_bind_null(s, index);
    } else if (const std::string* text = value->AsString()) {
      sqlite3_bind_text(s, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    } else if (const double* number = value->AsNumber()) {
      if (type == ColumnType::kInteger) {
        sqlite3_bind_int64(s, index, static_cast<sqlite3_int64>(*number));
      } else {
        sqlite3_bind_double(s, index, *number);
      }
    } else if (const bool* flag = value->AsBool()) {
      sqlite3_bind_int(s, index, *flag ? 1 : 0);
    } else {
      std::ostringstream text;
      value->Write(text);
      std::string written = text.str();
      sqlite3_bind_text(s, index, written.data(), static_cast<int>(written.size()), SQLITE_TRANSIENT);
    }
  }
  std::unique_ptr<sqlite3_stmt, FinalizeStatement> statement_;
  sqlite3* db_ = nullptr;
};

void Execute(sqlite3* db, const std::string& sql);

// Each table becomes a database table of the same name and columns.
class SqliteSink final : public TableSink {
 public:
  explicit SqliteSink(sqlite3* db) : db_(db) {}
  void BeginTable(const TableShape& table) override {
    std::string create = "CREATE TABLE " + std::string(table.name) + " (";
    std::string insert = "INSERT INTO " + std::string(table.name) + " VALUES (";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      const Column& column = table.columns[i];
      create += (i ? ", " : "") + std::string(column.name) + " " + kTypeNames[static_cast<int>(column.type)] +
                (column.required ? " NOT NULL" : "");
      insert += i ? ", ?" : "?";
    }
    Execute(db_, create + ")");
    columns_ = table.columns;
    insert_.emplace(db_, insert + ")");
  }
  void Row(std::span<const Json* const> cells) override { insert_->Run(cells, columns_); }
  void EndTable() override { insert_.reset(); }

 private:
  static constexpr const char* kTypeNames[] = {"TEXT", "INTEGER", "REAL"};
  sqlite3* db_;
  std::span<const Column> columns_;
  std::optional<Insert> insert_;
};

void Execute(sqlite3* db, const std::string& sql) {
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) throw Problem(db);
}

// Builds the database in `file` (a new, empty file); an empty text, else SQLite's problem.
std::string BuildDatabase(const Json& document, const std::string& file) {
  sqlite3* raw = nullptr;
  int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  std::unique_ptr<sqlite3, CloseDatabase> db(raw);
  try {
    if (opened != SQLITE_OK) throw Problem(raw);
    // The file is a temporary one, renamed into place only when complete: no journal is needed.
    Execute(db.get(), "PRAGMA journal_mode = OFF");
    Execute(db.get(), "BEGIN");
    SqliteSink sink(db.get());
    WriteTables(document, sink);
    Execute(db.get(), "COMMIT");
  } catch (const SqliteError& error) {
    return error.message;
  }
  if (sqlite3_close(db.release()) != SQLITE_OK) return "the database could not be closed";
  return {};
}

// The whole content of the file at `path`; false when it cannot be read.
bool ReadBack(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

}  // namespace

WriteOutcome WriteSqlite(const Json& document, const OutputTarget& target) {
  const bool beside = target.IsFile();
  std::string place = beside ? target.path : (std::filesystem::temp_directory_path() / "corvane.db").string();
  TemporaryFile file(place, target.Name());
  if (!file.ok()) return WriteOutcome::Failed(file.problem());
  file.AlsoRemove("-journal");
  if (std::string problem = BuildDatabase(document, file.path()); !problem.empty()) {
    if (int error = GrowthRefusal(file.descriptor()); error != 0) problem = std::strerror(error);
    return WriteOutcome::Failed("cannot write " + target.Name() + ": " + problem);
  }
  if (beside) {
    if (!file.Commit(ModeFor(target))) return WriteOutcome::Failed(file.problem());
    return WriteOutcome::Written();
  }
  std::string bytes;
  if (!ReadBack(file.path(), bytes)) return WriteOutcome::Failed("cannot write " + target.Name() + ": the database built cannot be read back");
  return WriteOutput(target, bytes);
}

}  // namespace corvane::cli
