#include "cli/tables.h"

#include <array>
#include <initializer_list>

namespace corvane::cli {

namespace {

constexpr ColumnType kText = ColumnType::kText;
constexpr ColumnType kInteger = ColumnType::kInteger;
constexpr ColumnType kReal = ColumnType::kReal;

constexpr Column kRun[] = {{"name", kText, false}, {"date", kText, false}, {"description", kText, false},
                           {"scale_factor", kReal, false}};
constexpr Column kItems[] = {{"section", kText, true},        {"id", kText, true},
                             {"sub_id", kText, false},        {"type", kText, false},
                             {"alias", kText, false},         {"result_count", kInteger, false},
                             {"connection_count", kInteger, false}};
constexpr Column kResults[] = {{"section", kText, true}, {"id", kText, true},     {"position", kInteger, true},
                               {"name", kText, false},   {"value", kText, false}, {"units", kText, false},
                               {"component", kText, false}};
constexpr Column kConnectivity[] = {{"block", kText, true},  {"position", kInteger, true}, {"stream", kText, false},
                                    {"type", kText, false},  {"inlet", kInteger, false},   {"port", kText, false}};
constexpr Column kSheetConnections[] = {{"position", kInteger, true}, {"from_id", kText, false},
                                        {"to_id", kText, false},      {"direction", kInteger, false}};
constexpr Column kFlowsheets[] = {{"position", kInteger, true}, {"name", kText, false}};
constexpr Column kFlowsheetBlocks[] = {{"flowsheet", kText, true}, {"id", kText, true},       {"icon", kText, false},
                                       {"x", kReal, false},        {"y", kReal, false},       {"scale", kReal, false},
                                       {"angle", kReal, false},    {"flag", kInteger, false}, {"offset_x", kReal, false},
                                       {"offset_y", kReal, false}};
constexpr Column kFlowsheetStreams[] = {{"flowsheet", kText, true}, {"id", kText, true}, {"x", kReal, false},
                                        {"y", kReal, false},        {"point_count", kInteger, false}};
constexpr Column kFlowsheetPoints[] = {{"flowsheet", kText, true}, {"stream", kText, true}, {"position", kInteger, true},
                                       {"x", kReal, false},        {"y", kReal, false}};
constexpr Column kMessages[] = {{"position", kInteger, true}, {"text", kText, false}, {"icon", kText, false}};
constexpr Column kErrors[] = {{"position", kInteger, true}, {"call", kText, false}, {"id", kText, false},
                              {"description", kText, false}};

enum Table {
  kRunTable, kItemsTable, kResultsTable, kConnectivityTable, kSheetConnectionsTable, kFlowsheetsTable,
  kFlowsheetBlocksTable, kFlowsheetStreamsTable, kFlowsheetPointsTable, kMessagesTable, kErrorsTable, kTableCount
};

constexpr std::array<TableShape, kTableCount> kTables = {{
    {"run", kRun},
    {"items", kItems},
    {"results", kResults},
    {"connectivity", kConnectivity},
    {"sheet_connections", kSheetConnections},
    {"flowsheets", kFlowsheets},
    {"flowsheet_blocks", kFlowsheetBlocks},
    {"flowsheet_streams", kFlowsheetStreams},
    {"flowsheet_points", kFlowsheetPoints},
    {"messages", kMessages},
    {"errors", kErrors},
}};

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

// Adds one row of the table being handed to a sink.
class RowAdder {
 public:
  explicit RowAdder(TableSink& sink) : sink_(sink) {}
  void operator()(std::initializer_list<const Json*> cells) { sink_.Row({cells.begin(), cells.size()}); }

 private:
  TableSink& sink_;
};

// Hands table `table` to the sink: begun, the rows `rows` adds, ended.
template <class Rows>
void Hand(TableSink& sink, Table table, Rows&& rows) {
  sink.BeginTable(kTables[table]);
  RowAdder adder(sink);
  rows(adder);
  sink.EndTable();
}

void RunTable(const Json& document, TableSink& sink) {
  Hand(sink, kRunTable, [&](RowAdder& row) {
    if (const Json* run = document.Find("run"))
      row({run->Find("name"), run->Find("date"), run->Find("description"), run->Find("scale_factor")});
  });
}

constexpr const char* kSections[] = {"components", "streams", "blocks"};

void ItemsTable(const Json& document, TableSink& sink) {
  Hand(sink, kItemsTable, [&](RowAdder& row) {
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
  Hand(sink, kResultsTable, [&](RowAdder& row) {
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
  Hand(sink, kConnectivityTable, [&](RowAdder& row) {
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
  Hand(sink, kSheetConnectionsTable, [&](RowAdder& row) {
    long position = 0;
    for (const Json& connection : ArrayOf(document, "sheet_connections")) {
      Json at(++position);
      row({&at, Element(connection, 0), Element(connection, 1), Element(connection, 2)});
    }
  });
}

void FlowsheetTables(const Json& document, TableSink& sink) {
  const Json::Array& sheets = ArrayOf(document, "flowsheets");
  Hand(sink, kFlowsheetsTable, [&](RowAdder& row) {
    long position = 0;
    for (const Json& sheet : sheets) {
      Json at(++position);
      row({&at, sheet.Find("name")});
    }
  });
  Hand(sink, kFlowsheetBlocksTable, [&](RowAdder& row) {
    for (const Json& sheet : sheets) {
      for (const Json& b : ArrayOf(sheet, "blocks")) {
        Json flag = Flag(b.Find("flag"));
        row({sheet.Find("name"), b.Find("id"), b.Find("icon"), b.Find("x"), b.Find("y"), b.Find("scale"),
             b.Find("angle"), &flag, b.Find("offset_x"), b.Find("offset_y")});
      }
    }
  });
  Hand(sink, kFlowsheetStreamsTable, [&](RowAdder& row) {
    for (const Json& sheet : sheets) {
      for (const Json& s : ArrayOf(sheet, "streams")) {
        Json points = CountOf(s, "points");
        row({sheet.Find("name"), s.Find("id"), s.Find("x"), s.Find("y"), &points});
      }
    }
  });
  Hand(sink, kFlowsheetPointsTable, [&](RowAdder& row) {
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
  Hand(sink, kMessagesTable, [&](RowAdder& row) {
    long position = 0;
    for (const Json& m : ArrayOf(document, "messages")) {
      Json at(++position);
      row({&at, m.Find("text"), m.Find("icon")});
    }
  });
}

void ErrorsTable(const Json& document, TableSink& sink) {
  Hand(sink, kErrorsTable, [&](RowAdder& row) {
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
