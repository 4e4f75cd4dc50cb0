#include "tests/support/database_rows.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>

namespace corvane::testing {

std::string ShortestNumber(double value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

DatabaseRows QueryRows(const std::filesystem::path& path, const std::string& sql) {
  DatabaseRows rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    rows.push_back({std::string("cannot open: ") + sqlite3_errmsg(db)});
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    rows.push_back({std::string("refused: ") + sqlite3_errmsg(db)});
    sqlite3_close(db);
    return rows;
  }
  int stepped;
  while ((stepped = sqlite3_step(statement)) == SQLITE_ROW) {
    std::vector<DatabaseCell> row;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      switch (sqlite3_column_type(statement, i)) {
        case SQLITE_NULL: row.emplace_back(); break;
        case SQLITE_INTEGER: row.emplace_back(std::to_string(sqlite3_column_int64(statement, i))); break;
        case SQLITE_FLOAT: row.emplace_back(ShortestNumber(sqlite3_column_double(statement, i))); break;
        default:
          row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                                       static_cast<std::size_t>(sqlite3_column_bytes(statement, i))));
      }
    }
    rows.push_back(std::move(row));
  }
  if (stepped != SQLITE_DONE) rows.push_back({std::string("failed: ") + sqlite3_errmsg(db)});
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

std::vector<std::string> SchemaEntries(const std::filesystem::path& path) {
  std::vector<std::string> entries;
  for (const auto& row : QueryRows(path, "SELECT type, name, sql FROM sqlite_master ORDER BY name"))
    entries.push_back(row.at(0).value_or("") + " " + row.at(1).value_or("") + ": " + row.at(2).value_or("NULL"));
  return entries;
}

std::string DatabaseContent(const std::filesystem::path& path, const std::vector<std::string>& left_out) {
  std::string content;
  for (const auto& table : QueryRows(path, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
    const std::string name = table.at(0).value_or("");
    std::vector<std::string> columns;
    for (const auto& column : QueryRows(path, "SELECT name FROM pragma_table_info('" + name + "') ORDER BY cid"))
      columns.push_back(column.at(0).value_or(""));
    std::string select, order;
    for (const std::string& column : columns) {
      bool hidden = std::find(left_out.begin(), left_out.end(), name + "." + column) != left_out.end();
      select += (select.empty() ? "" : ", ") + (hidden ? std::string("'-'") : "\"" + column + "\"");
      order += (order.empty() ? "" : ", ") + ("\"" + column + "\"");
    }
    content += "== " + name + "\n";
    for (const auto& row : QueryRows(path, "SELECT " + select + " FROM \"" + name + "\" ORDER BY " + order)) {
      for (const DatabaseCell& cell : row) content += (cell ? "'" + *cell + "'" : std::string("NULL")) + "|";
      content += "\n";
    }
  }
  return content;
}

}  // namespace corvane::testing
