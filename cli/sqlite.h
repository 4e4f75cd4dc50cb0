// A thin checked layer over SQLite for the runs database: one connection type, prepared
// statements whose values are always bound as parameters (no value is ever part of SQL text),
// and one failure type that carries SQLite's code and message.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "cli/tables.h"

namespace corvane::cli {

// A failed SQLite call: `code` is SQLite's extended result code, `message` its text.
struct SqliteError {
  int code = SQLITE_ERROR;
  std::string message;
  int primary() const { return code & 0xff; }
};

// The "file:" URI that names the file at `path` for SQLite whatever its characters (opened
// read-only when `read_only`). Connections open their files by URI, so that no path is read as
// anything but a path.
std::string FileUri(const std::string& path, bool read_only);

class SqliteConnection {
 public:
  // Opens `uri` (FileUri) with `flags` (SQLITE_OPEN_..., SQLITE_OPEN_URI added); throws SqliteError
  // when SQLite refuses.
  SqliteConnection(const std::string& uri, int flags);
  SqliteConnection(SqliteConnection&&) noexcept = default;
  SqliteConnection& operator=(SqliteConnection&&) noexcept = default;

  sqlite3* get() const { return db_.get(); }
  // Runs statements of fixed text (no values in them); throws SqliteError.
  void Execute(const char* sql) const;
  // The failure SQLite reports for the last call on this connection.
  SqliteError LastError() const;
  // Closes the connection; throws SqliteError when it cannot be closed cleanly.
  void Close();

 private:
  struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  std::unique_ptr<sqlite3, Closer> db_;
};

// One prepared statement. Parameters are numbered from 1, columns from 0.
class SqliteStatement {
 public:
  SqliteStatement(const SqliteConnection& db, std::string_view sql);

  SqliteStatement& Null(int index);
  SqliteStatement& Integer(int index, std::int64_t value);
  SqliteStatement& Real(int index, double value);
  // The text is copied only when `transient`; otherwise it must live until the statement is reset.
  SqliteStatement& Text(int index, std::string_view text, bool transient = false);
  SqliteStatement& Cell(int index, const TableCell& cell);

  // Steps once: true when a row is there, false when done; throws SqliteError.
  bool Step();
  // Steps until done, then resets the statement (bindings are kept until rebound).
  void Run();
  void Reset();

  bool IsNull(int column) const;
  std::int64_t ColumnInteger(int column) const;
  std::string ColumnText(int column) const;

 private:
  struct Finalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
  };
  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
};

}  // namespace corvane::cli
