#include "cli/sqlite.h"

namespace corvane::cli {

namespace {

SqliteError ErrorOf(sqlite3* db, int code) {
  if (!db) return {code, sqlite3_errstr(code)};
  return {sqlite3_extended_errcode(db), sqlite3_errmsg(db)};
}

}  // namespace

std::string FileUri(const std::string& path, bool read_only) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // An absolute path gets an empty authority ("file:///..."), so that "//x" is no host name.
  std::string uri = path.empty() || path.front() != '/' ? "file:" : "file://";
  for (unsigned char c : path) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
                 c == '-' || c == '_' || c == '~';
    if (plain) {
      uri.push_back(static_cast<char>(c));
    } else {
      uri.push_back('%');
      uri.push_back(kHex[c >> 4]);
      uri.push_back(kHex[c & 15]);
    }
  }
  return read_only ? uri + "?mode=ro" : uri;
}

SqliteConnection::SqliteConnection(const std::string& uri, int flags) {
  // The program keeps no count of SQLite's memory: counting costs a lock on every allocation.
  // (Taken only when SQLite is not set up yet; otherwise it keeps its settings.)
  static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)configured;
  sqlite3* raw = nullptr;
  int opened = sqlite3_open_v2(uri.c_str(), &raw, flags | SQLITE_OPEN_URI, nullptr);
  db_.reset(raw);
  if (opened != SQLITE_OK) throw ErrorOf(raw, opened);
  sqlite3_extended_result_codes(raw, 1);
}

void SqliteConnection::Execute(const char* sql) const {
  if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw LastError();
}

SqliteError SqliteConnection::LastError() const { return ErrorOf(db_.get(), SQLITE_ERROR); }

void SqliteConnection::Close() {
  sqlite3* db = db_.release();
  if (db && sqlite3_close(db) != SQLITE_OK) {
    SqliteError error = ErrorOf(db, SQLITE_BUSY);
    sqlite3_close_v2(db);
    throw error;
  }
}

SqliteStatement::SqliteStatement(const SqliteConnection& db, std::string_view sql) : db_(db.get()) {
  sqlite3_stmt* statement = nullptr;
  int prepared = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                    &statement, nullptr);
  statement_.reset(statement);
  if (prepared != SQLITE_OK) throw ErrorOf(db_, prepared);
}

SqliteStatement& SqliteStatement::Null(int index) {
  sqlite3_bind_null(statement_.get(), index);
  return *this;
}

SqliteStatement& SqliteStatement::Integer(int index, std::int64_t value) {
  sqlite3_bind_int64(statement_.get(), index, value);
  return *this;
}

SqliteStatement& SqliteStatement::Real(int index, double value) {
  sqlite3_bind_double(statement_.get(), index, value);
  return *this;
}

SqliteStatement& SqliteStatement::Text(int index, std::string_view text, bool transient) {
  sqlite3_bind_text64(statement_.get(), index, text.data(), text.size(), transient ? SQLITE_TRANSIENT : SQLITE_STATIC,
                      SQLITE_UTF8);
  return *this;
}

SqliteStatement& SqliteStatement::Cell(int index, const TableCell& cell) {
  switch (cell.kind) {
    case TableCell::Kind::kNull: return Null(index);
    case TableCell::Kind::kText: return Text(index, cell.text);
    case TableCell::Kind::kInteger: return Integer(index, cell.integer);
    case TableCell::Kind::kReal: return Real(index, cell.real);
  }
  return Null(index);
}

bool SqliteStatement::Step() {
  int stepped = sqlite3_step(statement_.get());
  if (stepped == SQLITE_ROW) return true;
  if (stepped == SQLITE_DONE) return false;
  SqliteError error = ErrorOf(db_, stepped);
  sqlite3_reset(statement_.get());
  throw error;
}

void SqliteStatement::Run() {
  while (Step()) {
  }
  Reset();
}

void SqliteStatement::Reset() { sqlite3_reset(statement_.get()); }

bool SqliteStatement::IsNull(int column) const { return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL; }

std::int64_t SqliteStatement::ColumnInteger(int column) const { return sqlite3_column_int64(statement_.get(), column); }

std::string SqliteStatement::ColumnText(int column) const {
  const unsigned char* text = sqlite3_column_text(statement_.get(), column);
  int size = sqlite3_column_bytes(statement_.get(), column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : std::string();
}

}  // namespace corvane::cli
