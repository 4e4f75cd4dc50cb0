#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "cli/formats.h"

namespace corvane::cli {

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE run (name TEXT, date TEXT, description TEXT, scale_factor REAL);
CREATE TABLE items (section TEXT NOT NULL, id TEXT NOT NULL, sub_id TEXT, type TEXT, alias TEXT);
CREATE TABLE results (section TEXT NOT NULL, id TEXT NOT NULL, position INTEGER NOT NULL,
                      name TEXT, value TEXT, units TEXT, component TEXT);
CREATE TABLE connectivity (block TEXT NOT NULL, position INTEGER NOT NULL, stream TEXT, type TEXT,
                           inlet INTEGER, port TEXT);
CREATE TABLE sheet_connections (position INTEGER NOT NULL, from_id TEXT, to_id TEXT, direction INTEGER);
CREATE TABLE flowsheet_blocks (flowsheet TEXT NOT NULL, id TEXT NOT NULL, icon TEXT, x REAL, y REAL,
                               scale REAL, angle REAL, flag INTEGER, offset_x REAL, offset_y REAL);
CREATE TABLE flowsheet_streams (flowsheet TEXT NOT NULL, id TEXT NOT NULL, x REAL, y REAL, points TEXT);
CREATE TABLE messages (position INTEGER NOT NULL, text TEXT, icon TEXT);
CREATE TABLE errors (position INTEGER NOT NULL, call TEXT, id TEXT, description TEXT);
)sql";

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
  Insert(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) throw Problem(db);
    statement_.reset(statement);
    db_ = db;
  }
  // Binds each value in order (a null, missing or non-scalar value binds NULL) and runs the insert.
  void Run(std::initializer_list<const Json*> values) {
    int index = 1;
    for (const Json* value : values) Bind(index++, value);
    if (sqlite3_step(statement_.get()) != SQLITE_DONE) throw Problem(db_);
    sqlite3_reset(statement_.get());
    sqlite3_clear_bindings(statement_.get());
  }

 private:
  void Bind(int index, const Json* value) {
    sqlite3_stmt* s = statement_.get();
    if (!value || value->IsNull()) {
      sqlite3_bind_null(s, index);
    } else if (const std::string* text = value->AsString()) {
      sqlite3_bind_text(s, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    } else if (const double* number = value->AsNumber()) {
      sqlite3_bind_double(s, index, *number);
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

const Json* Element(const Json& row, std::size_t i) {
  return row.IsArray() && i < row.array().size() ? &row.array()[i] : nullptr;
}

const Json::Array& ArrayOf(const Json& document, std::string_view key) {
  static const Json::Array kEmpty;
  const Json* value = document.Find(key);
  return value && value->IsArray() ? value->array() : kEmpty;
}

void Fill(sqlite3* db, const Json& document) {
  if (const Json* run = document.Find("run")) {
    Insert(db, "INSERT INTO run VALUES (?, ?, ?, ?)")
        .Run({run->Find("name"), run->Find("date"), run->Find("description"), run->Find("scale_factor")});
  }
  Insert items(db, "INSERT INTO items VALUES (?, ?, ?, ?, ?)");
  Insert results(db, "INSERT INTO results VALUES (?, ?, ?, ?, ?, ?, ?)");
  Insert connectivity(db, "INSERT INTO connectivity VALUES (?, ?, ?, ?, ?, ?)");
  for (const char* section : {"components", "streams", "blocks"}) {
    Json section_name(section);
    for (const Json& item : ArrayOf(document, section)) {
      items.Run({&section_name, item.Find("id"), item.Find("sub_id"), item.Find("type"), item.Find("alias")});
      if (const Json* rows = item.Find("results"); rows && rows->IsArray()) {
        long position = 0;
        for (const Json& row : rows->array()) {
          Json at(++position);
          results.Run({&section_name, item.Find("id"), &at, Element(row, 0), Element(row, 1), Element(row, 2),
                       Element(row, 3)});
        }
      }
      if (const Json* rows = item.Find("connectivity"); rows && rows->IsArray()) {
        long position = 0;
        for (const Json& row : rows->array()) {
          Json at(++position);
          connectivity.Run({item.Find("id"), &at, Element(row, 0), Element(row, 1), Element(row, 2), Element(row, 3)});
        }
      }
    }
  }
  Insert sheets(db, "INSERT INTO sheet_connections VALUES (?, ?, ?, ?)");
  long position = 0;
  for (const Json& row : ArrayOf(document, "sheet_connections")) {
    Json at(++position);
    sheets.Run({&at, Element(row, 0), Element(row, 1), Element(row, 2)});
  }
  Insert blocks(db, "INSERT INTO flowsheet_blocks VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  Insert streams(db, "INSERT INTO flowsheet_streams VALUES (?, ?, ?, ?, ?)");
  for (const Json& sheet : ArrayOf(document, "flowsheets")) {
    for (const Json& b : ArrayOf(sheet, "blocks"))
      blocks.Run({sheet.Find("name"), b.Find("id"), b.Find("icon"), b.Find("x"), b.Find("y"), b.Find("scale"),
                  b.Find("angle"), b.Find("flag"), b.Find("offset_x"), b.Find("offset_y")});
    for (const Json& s : ArrayOf(sheet, "streams"))
      streams.Run({sheet.Find("name"), s.Find("id"), s.Find("x"), s.Find("y"), s.Find("points")});
  }
  Insert messages(db, "INSERT INTO messages VALUES (?, ?, ?)");
  position = 0;
  for (const Json& m : ArrayOf(document, "messages")) {
    Json at(++position);
    messages.Run({&at, m.Find("text"), m.Find("icon")});
  }
  Insert errors(db, "INSERT INTO errors VALUES (?, ?, ?, ?)");
  position = 0;
  for (const Json& e : ArrayOf(document, "errors")) {
    Json at(++position);
    errors.Run({&at, e.Find("call"), e.Find("id"), e.Find("description")});
  }
}

void Execute(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw Problem(db);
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
    Execute(db.get(), kSchema);
    Fill(db.get(), document);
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
