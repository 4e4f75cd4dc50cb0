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

struct TableShape {
  std::string_view name;
  std::span<const Column> columns;
};

// The tables in the order above.
std::span<const TableShape> Tables();

// Receives the tables one after the other: BeginTable, its rows, EndTable. A sink may throw to
// stop; the exception leaves WriteTables.
class TableSink {
 public:
  virtual ~TableSink() = default;
  virtual void BeginTable(const TableShape& table) = 0;
  // One cell per column; a null pointer or a null value is NULL. Numbers of an integer column
  // are whole.
  virtual void Row(std::span<const Json* const> cells) = 0;
  virtual void EndTable() = 0;
};

// Hands every table of `document` to `sink`, each table whole, even when it has no rows.
void WriteTables(const Json& document, TableSink& sink);

}  // namespace corvane::cli
