#include "cli/tables.h"

#include <array>
#include <initializer_list>
#include <sstream>
#include <string>

namespace corvane::cli {

namespace {

constexpr ColumnType kText = ColumnType::kText;
constexpr ColumnType kInteger = ColumnType::kInteger;
constexpr ColumnType kReal = ColumnType::kReal;

constexpr Column kRunColumns[] = {{"name", kText, false}, {"date", kText, false}, {"description", kText, false},
                           {"scale_factor", kReal, false}};
constexpr Column kItemsColumns[] = {{"section", kText, true},        {"id", kText, true},
                             {"sub_id", kText, false},        {"type", kText, false},
                             {"alias", kText, false},         {"result_count", kInteger, false},
                             {"connection_count", kInteger, false}};
constexpr Column kResultsColumns[] = {{"section", kText, true}, {"id", kText, true},     {"position", kInteger, true},
                               {"name", kText, false},   {"value", kText, false}, {"units", kText, false},
                               {"component", kText, false}};
constexpr Column kConnectivityColumns[] = {{"block", kText, true},  {"position", kInteger, true}, {"stream", kText, false},
                                    {"type", kText, false},  {"inlet", kInteger, false},   {"port", kText, false}};
constexpr Column kSheetConnectionsColumns[] = {{"position", kInteger, true}, {"from_id", kText, false},
                                        {"to_id", kText, false},      {"direction", kInteger, false}};
constexpr Column kFlowsheetsColumns[] = {{"position", kInteger, true}, {"name", kText, false}};
constexpr Column kFlowsheetBlocksColumns[] = {{"flowsheet", kText, true}, {"id", kText, true},       {"icon", kText, false},
                                       {"x", kReal, false},        {"y", kReal, false},       {"scale", kReal, false},
                                       {"angle", kReal, false},    {"flag", kInteger, false}, {"offset_x", kReal, false},
                                       {"offset_y", kReal, false}};
constexpr Column kFlowsheetStreamsColumns[] = {{"flowsheet", kText, true}, {"id", kText, true}, {"x", kReal, false},
                                        {"y", kReal, false},        {"point_count", kInteger, false}};
constexpr Column kFlowsheetPointsColumns[] = {{"flowsheet", kText, true}, {"stream", kText, true}, {"position", kInteger, true},
                                       {"x", kReal, false},        {"y", kReal, false}};
constexpr Column kMessagesColumns[] = {{"position", kInteger, true}, {"text", kText, false}, {"icon", kText, false}};
constexpr Column kErrorsColumns[] = {{"position", kInteger, true}, {"call", kText, false}, {"id", kText, false},
                              {"description", kText, false}};

using enum TableId;

constexpr std::array<TableShape, kTableCount> kTables = {{
    {kRun, "run", kRunColumns},
    {kItems, "items", kItemsColumns},
    {kResults, "results", kResultsColumns},
    {kConnectivity, "connectivity", kConnectivityColumns},
    {kSheetConnections, "sheet_connections", kSheetConnectionsColumns},
    {kFlowsheets, "flowsheets", kFlowsheetsColumns},
    {kFlowsheetBlocks, "flowsheet_blocks", kFlowsheetBlocksColumns},
    {kFlowsheetStreams, "flowsheet_streams", kFlowsheetStreamsColumns},
    {kFlowsheetPoints, "flowsheet_points", kFlowsheetPointsColumns},
    {kMessages, "messages", kMessagesColumns},
    {kErrors, "errors", kErrorsColumns},
}};

constexpr std::size_t kMostColumns = 10;

static_assert([] {
  for (std::size_t i = 0; i < kTableCount; ++i)
    if (static_cast<std::size_t>(kTables[i].id) != i || kTables[i].columns.size() > kMostColumns) return false;
  return true;
}());

const Json::Array& ArrayOf(const Json& document, std::string_view key) {
  static const Json::Array kEmpty;
  const Json* value = document.Find(key);
  return value && value->IsArray() ? value->array() : kEmpty;
}

const Json* Element(const Json& row, std::size_t i) {
  return row.IsArray() && i < row.array().size() ? &row.array()[i] : nullptr;
}

// The number of entries of `key` of `item`, or null when it is not a list.
Json CountOf(const Json& item, std::string_view key) {
  const Json* list = item.Find(key);
  return list && list->IsArray() ? Json(static_cast<long>(list->array().size())) : Json();
}

// Adds one row of the table being handed to a sink, each value as the cell its column takes.
class RowAdder {
 public:
  RowAdder(TableSink& sink, const TableShape& table) : sink_(sink), columns_(table.columns) {}
  void operator()(std::initializer_list<const Json*> values) {
    std::size_t i = 0;
    for (const Json* value : values) {
      cells_[i] = CellOf(value, columns_[i].type, texts_[i]);
      ++i;
    }
    sink_.Row({cells_.data(), i});
  }

 private:
  static TableCell CellOf(const Json* value, ColumnType type, std::string& storage) {
    if (!value || value->IsNull()) return TableCell::Null();
    if (const std::string* text = value->AsString()) return TableCell::Text(*text);
    if (const bool* flag = value->AsBool()) return TableCell::Integer(*flag ? 1 : 0);
    if (const double* number = value->AsNumber()) {
      if (type == ColumnType::kInteger && *number == static_cast<double>(static_cast<std::int64_t>(*number)))
        return TableCell::Integer(static_cast<std::int64_t>(*number));
      return TableCell::Real(*number);
    }
    std::ostringstream text;
    value->Write(text);
    storage = text.str();
    return TableCell::Text(storage);
  }
  TableSink& sink_;
  std::span<const Column> columns_;
  std::array<TableCell, kMostColumns> cells_;
  std::array<std::string, kMostColumns> texts_;
};

// Hands table `table` to the sink: begun, the rows `rows` adds, ended.
template <class Rows>
void Hand(TableSink& sink, TableId table, Rows&& rows) {
  const TableShape& shape = kTables[static_cast<std::size_t>(table)];
  sink.BeginTable(shape);
  RowAdder adder(sink, shape);
  rows(adder);
  sink.EndTable();
}

void RunTable(const Json& document, TableSink& sink) {
  Hand(sink, kRun, [&](RowAdder& row) {
    if (const Json* run = document.Find("run"))
      row({run->Find("name"), run->Find("date"), run->Find("description"), run->Find("scale_factor")});
  });
}

constexpr const char* kSections[] = {"components", "streams", "blocks"};

void ItemsTable(const Json& document, TableSink& sink) {
  Hand(sink, kItems, [&](RowAdder& row) {
    for (const char* section : kSections) {
      Json section_name(section);
      for (const Json& item : ArrayOf(document, section)) {
        Json results = CountOf(item, "results"), connections = CountOf(item, "connectivity");
        row({&section_name, item.Find("id"), item.Find("sub_id"), item.Find("type"), item.Find("alias"), &results,
             &connections});
      }
    }
  });
}

void ResultsTable(const Json& document, TableSink& sink) {
  Hand(sink, kResults, [&](RowAdder& row) {
    for (const char* section : kSections) {
      Json section_name(section);
      for (const Json& item : ArrayOf(document, section)) {
        long position = 0;
        for (const Json& entry : ArrayOf(item, "results")) {
          Json at(++position);
          row({&section_name, item.Find("id"), &at, Element(entry, 0), Element(entry, 1), Element(entry, 2),
               Element(entry, 3)});
        }
      }
    }
  });
}

// 1 for true, 0 for false, null for anything else.
Json Flag(const Json* value) { return value && value->AsBool() ? Json(*value->AsBool() ? 1 : 0) : Json(); }

void ConnectivityTable(const Json& document, TableSink& sink) {
  Hand(sink, kConnectivity, [&](RowAdder& row) {
    for (const Json& block : ArrayOf(document, "blocks")) {
      long position = 0;
      for (const Json& connection : ArrayOf(block, "connectivity")) {
        Json at(++position), inlet = Flag(Element(connection, 2));
        row({block.Find("id"), &at, Element(connection, 0), Element(connection, 1), &inlet, Element(connection, 3)});
      }
    }
  });
}

void SheetConnectionsTable(const Json& document, TableSink& sink) {
  Hand(sink, kSheetConnections, [&](RowAdder& row) {
    long position = 0;
    for (const Json& connection : ArrayOf(document, "sheet_connections")) {
      Json at(++position);
      row({&at, Element(connection, 0), Element(connection, 1), Element(connection, 2)});
    }
  });
}

void FlowsheetTables(const Json& document, TableSink& sink) {
  const Json::Array& sheets = ArrayOf(document, "flowsheets");
  Hand(sink, kFlowsheets, [&](RowAdder& row) {
    long position = 0;
    for (const Json& sheet : sheets) {
      Json at(++position);
      row({&at, sheet.Find("name")});
    }
  });
  Hand(sink, kFlowsheetBlocks, [&](RowAdder& row) {
    for (const Json& sheet : sheets) {
      for (const Json& b : ArrayOf(sheet, "blocks")) {
        Json flag = Flag(b.Find("flag"));
        row({sheet.Find("name"), b.Find("id"), b.Find("icon"), b.Find("x"), b.Find("y"), b.Find("scale"),
             b.Find("angle"), &flag, b.Find("offset_x"), b.Find("offset_y")});
      }
    }
  });
  Hand(sink, kFlowsheetStreams, [&](RowAdder& row) {
    for (const Json& sheet : sheets) {
      for (const Json& s : ArrayOf(sheet, "streams")) {
        Json points = CountOf(s, "points");
        row({sheet.Find("name"), s.Find("id"), s.Find("x"), s.Find("y"), &points});
      }
    }
  });
  Hand(sink, kFlowsheetPoints, [&](RowAdder& row) {
    for (const Json& sheet : sheets) {
      for (const Json& s : ArrayOf(sheet, "streams")) {
        long position = 0;
        for (const Json& point : ArrayOf(s, "points")) {
          Json at(++position);
          row({sheet.Find("name"), s.Find("id"), &at, Element(point, 0), Element(point, 1)});
        }
      }
    }
  });
}

void MessagesTable(const Json& document, TableSink& sink) {
  Hand(sink, kMessages, [&](RowAdder& row) {
    long position = 0;
    for (const Json& m : ArrayOf(document, "messages")) {
      Json at(++position);
      row({&at, m.Find("text"), m.Find("icon")});
    }
  });
}

void ErrorsTable(const Json& document, TableSink& sink) {
  Hand(sink, kErrors, [&](RowAdder& row) {
    long position = 0;
    for (const Json& e : ArrayOf(document, "errors")) {
      Json at(++position);
      row({&at, e.Find("call"), e.Find("id"), e.Find("description")});
    }
  });
}

}  // namespace

std::span<const TableShape> Tables() { return kTables; }

void WriteTables(const Json& document, TableSink& sink) {
  RunTable(document, sink);
  ItemsTable(document, sink);
  ResultsTable(document, sink);
  ConnectivityTable(document, sink);
  SheetConnectionsTable(document, sink);
  FlowsheetTables(document, sink);
  MessagesTable(document, sink);
  ErrorsTable(document, sink);
}

}  // namespace corvane::cli
