// The document as tables: the one shape that both the CSV and the SQLite output write, so that
// each holds everything the JSON document holds, in columns that mean what their names say.
//
// run                (name, date, description, scale_factor)
// items              (section, id, sub_id, type, alias, result_count, connection_count): every listed
//                    component, stream and block; a count is NULL where the method answered no object
// results            (section, id, position, name, value, units, component): every result entry
// connectivity       (block, position, stream, type, inlet, port): inlet 1 for an inlet, 0 for an outlet
// sheet_connections  (position, from_id, to_id, direction)
// flowsheets         (position, name)
// flowsheet_blocks   (flowsheet, id, icon, x, y, scale, angle, flag, offset_x, offset_y)
// flowsheet_streams  (flowsheet, id, x, y, point_count)
// flowsheet_points   (flowsheet, stream, position, x, y): the points of each stream's line
// messages           (position, text, icon)
// errors             (position, call, id, description)
// Positions count from 1 in the document's order. A value the document holds as null is NULL.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "cli/json.h"

namespace corvane::cli {

enum class ColumnType { kText, kInteger, kReal };

struct Column {
  std::string_view name;
  ColumnType type;
  bool required;  // never NULL
};

// The tables in the order above; the value is the table's index in Tables().
enum class TableId : std::uint8_t {
  kRun, kItems, kResults, kConnectivity, kSheetConnections, kFlowsheets, kFlowsheetBlocks, kFlowsheetStreams,
  kFlowsheetPoints, kMessages, kErrors
};
inline constexpr std::size_t kTableCount = 11;

struct TableShape {
  TableId id;
  std::string_view name;
  std::span<const Column> columns;
};

// The tables in the order above.
std::span<const TableShape> Tables();

// One cell of a row: NULL, a text, a whole number or a real. A text views memory that lives as
// long as the call it is handed to.
struct TableCell {
  enum class Kind : std::uint8_t { kNull, kText, kInteger, kReal };
  Kind kind = Kind::kNull;
  std::string_view text;
  std::int64_t integer = 0;
  double real = 0;

  static TableCell Null() { return {}; }
  static TableCell Text(std::string_view text) { return {Kind::kText, text, 0, 0}; }
  static TableCell Integer(std::int64_t value) { return {Kind::kInteger, {}, value, 0}; }
  static TableCell Real(double value) { return {Kind::kReal, {}, 0, value}; }
};

// Receives the tables one after the other: BeginTable, its rows, EndTable. A sink may throw to
// stop; the exception leaves WriteTables.
class TableSink {
 public:
  virtual ~TableSink() = default;
  virtual void BeginTable(const TableShape& table) = 0;
  // One cell per column. A number of an integer column is a kInteger cell when it is whole, a
  // real one otherwise; a boolean is 1 or 0; a list or object is its JSON text.
  virtual void Row(std::span<const TableCell> cells) = 0;
  virtual void EndTable() = 0;
};

// Hands every table of `document` to `sink`, each table whole, even when it has no rows. The rows
// of results and connectivity come item by item, in the order of the items table (and each item's
// results with position 1 first), so a sink can tell the items apart by position alone even
// where two items share an ID.
void WriteTables(const Json& document, TableSink& sink);

}  // namespace corvane::cli
