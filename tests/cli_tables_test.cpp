// CSV and the runs database hold everything the JSON document holds: every table, row by row,
// derived here from the document itself and compared with what each format wrote.
#include <simdjson.h>

#include <charconv>
#include <optional>

#include "tests/support/corvane_fixture.h"
#include "tests/support/database_rows.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;
using simdjson::dom::array;
using simdjson::dom::element;

using Cell = std::optional<std::string>;  // nullopt is NULL
using Rows = std::vector<std::vector<Cell>>;

std::string Number(double value) { return ShortestNumber(value); }

// A scalar of the document as a cell: texts as they are, numbers shortest, booleans 1 or 0.
Cell CellOf(simdjson::simdjson_result<element> found) {
  element value;
  if (found.get(value) != simdjson::SUCCESS || value.is_null()) return std::nullopt;
  if (value.is_string()) return std::string(std::string_view(value));
  if (value.is_bool()) return std::string(bool(value) ? "1" : "0");
  if (value.is_number()) return Number(double(value));
  return std::nullopt;
}
Cell Text(std::string_view text) { return std::string(text); }
Cell Count(std::size_t n) { return std::to_string(n); }

std::vector<element> ArrayOf(simdjson::simdjson_result<element> found) {
  array list;
  std::vector<element> elements;
  if (found.get(list) == simdjson::SUCCESS)
    for (element e : list) elements.push_back(e);
  return elements;
}
Cell CountOf(simdjson::simdjson_result<element> found) {
  array list;
  return found.get(list) == simdjson::SUCCESS ? Count(list.size()) : std::nullopt;
}

// Every table the document must give, by name.
std::map<std::string, Rows> ExpectedTables(element document) {
  std::map<std::string, Rows> tables;
  element run = document["run"];
  tables["run"] = {{CellOf(run["name"]), CellOf(run["date"]), CellOf(run["description"]), CellOf(run["scale_factor"])}};
  for (const char* section : {"components", "streams", "blocks"}) {
    for (element item : ArrayOf(document[section])) {
      tables["items"].push_back({Text(section), CellOf(item["id"]), CellOf(item["sub_id"]), CellOf(item["type"]),
                                 CellOf(item["alias"]), CountOf(item["results"]), CountOf(item["connectivity"])});
      std::size_t position = 0;
      for (element entry : ArrayOf(item["results"]))
        tables["results"].push_back({Text(section), CellOf(item["id"]), Count(++position), CellOf(entry.at(0)),
                                     CellOf(entry.at(1)), CellOf(entry.at(2)), CellOf(entry.at(3))});
    }
  }
  for (element block : ArrayOf(document["blocks"])) {
    std::size_t position = 0;
    for (element c : ArrayOf(block["connectivity"]))
      tables["connectivity"].push_back(
          {CellOf(block["id"]), Count(++position), CellOf(c.at(0)), CellOf(c.at(1)), CellOf(c.at(2)), CellOf(c.at(3))});
  }
  std::size_t position = 0;
  for (element c : ArrayOf(document["sheet_connections"]))
    tables["sheet_connections"].push_back({Count(++position), CellOf(c.at(0)), CellOf(c.at(1)), CellOf(c.at(2))});
  position = 0;
  for (element sheet : ArrayOf(document["flowsheets"])) {
    tables["flowsheets"].push_back({Count(++position), CellOf(sheet["name"])});
    for (element b : ArrayOf(sheet["blocks"]))
      tables["flowsheet_blocks"].push_back({CellOf(sheet["name"]), CellOf(b["id"]), CellOf(b["icon"]), CellOf(b["x"]),
                                            CellOf(b["y"]), CellOf(b["scale"]), CellOf(b["angle"]), CellOf(b["flag"]),
                                            CellOf(b["offset_x"]), CellOf(b["offset_y"])});
    for (element s : ArrayOf(sheet["streams"])) {
      tables["flowsheet_streams"].push_back(
          {CellOf(sheet["name"]), CellOf(s["id"]), CellOf(s["x"]), CellOf(s["y"]), CountOf(s["points"])});
      std::size_t point = 0;
      for (element p : ArrayOf(s["points"]))
        tables["flowsheet_points"].push_back(
            {CellOf(sheet["name"]), CellOf(s["id"]), Count(++point), CellOf(p.at(0)), CellOf(p.at(1))});
    }
  }
  position = 0;
  for (element m : ArrayOf(document["messages"]))
    tables["messages"].push_back({Count(++position), CellOf(m["text"]), CellOf(m["icon"])});
  position = 0;
  for (element e : ArrayOf(document["errors"]))
    tables["errors"].push_back({Count(++position), CellOf(e["call"]), CellOf(e["id"]), CellOf(e["description"])});
  return tables;
}

// The rows of a CSV text (RFC 4180; an empty unquoted field is NULL); the header first.
Rows ParseCsv(std::string_view text) {
  Rows rows;
  std::vector<Cell> row;
  std::string field;
  bool quoted = false, was_quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = was_quoted = true;
    } else if (c == ',' || c == '\r') {
      row.push_back(field.empty() && !was_quoted ? Cell() : Cell(field));
      field.clear();
      was_quoted = false;
      if (c == '\r') {
        ++i;  // the line feed
        rows.push_back(std::move(row));
        row.clear();
      }
    } else {
      field += c;
    }
  }
  return rows;
}

// Each table of one run as the runs database holds it, in the document's order.
const std::map<std::string, std::string> kDatabaseQueries = {
    {"run", "SELECT name, date, description, scale_factor FROM runs"},
    {"items", "SELECT section, id, sub_id, type, alias, result_count, connection_count FROM items ORDER BY item"},
    {"results",
     "SELECT i.section, i.id, r.seq, r.name, r.value, r.units, r.component FROM results r JOIN items i USING (item) "
     "ORDER BY r.item, r.seq"},
    {"connectivity",
     "SELECT i.id, c.position, c.stream, c.type, c.inlet, c.port FROM connectivity c JOIN items i USING (item) "
     "ORDER BY c.item, c.position"},
    {"sheet_connections", "SELECT position, from_id, to_id, direction FROM sheet_connections ORDER BY position"},
    {"flowsheets", "SELECT position, name FROM flowsheets ORDER BY position"},
    {"flowsheet_blocks",
     "SELECT flowsheet, id, icon, x, y, scale, angle, flag, offset_x, offset_y FROM flowsheet_blocks ORDER BY rowid"},
    {"flowsheet_streams", "SELECT flowsheet, id, x, y, point_count FROM flowsheet_streams ORDER BY rowid"},
    {"flowsheet_points", "SELECT flowsheet, stream, position, x, y FROM flowsheet_points ORDER BY rowid"},
    {"messages", "SELECT position, text, icon FROM messages ORDER BY position"},
    {"errors", "SELECT position, call, id, description FROM errors ORDER BY position"},
};

const char* const kTables[] = {"run",       "items",           "results",           "connectivity",
                               "sheet_connections", "flowsheets", "flowsheet_blocks", "flowsheet_streams",
                               "flowsheet_points",  "messages",   "errors"};

class TablesTest : public CorvaneTest {
 protected:
  // The sample imported with `drawing` (its own by default).
  std::vector<std::string> Import(std::vector<std::string> format, std::string drawing = SampleDrawing().string()) {
    std::vector<std::string> arguments{"import", SampleRun(), "--drawing", drawing};
    arguments.insert(arguments.end(), format.begin(), format.end());
    return arguments;
  }
  void ExpectEveryRowOfTheDocument(const std::string& drawing, int status);
};

// With the sample's drawing (every flowsheet table filled), and with a drawing that cannot be
// loaded (an error row).
TEST_F(TablesTest, CsvAndSqliteHoldEveryRowOfTheDocument) {
  {
    SCOPED_TRACE("the sample drawing");
    ExpectEveryRowOfTheDocument(SampleDrawing().string(), 0);
  }
  fs::remove_all(out_folder);
  fs::create_directories(out_folder);
  SCOPED_TRACE("a drawing that cannot be loaded");
  ExpectEveryRowOfTheDocument((env.Folder() / "no-such.drawing.json").string(), 3);
}

void TablesTest::ExpectEveryRowOfTheDocument(const std::string& drawing, int status) {
  ProgramResult json = Corvane(Import({}, drawing));
  ASSERT_EQ(json.exit_status, status) << json.err;
  const fs::path csv = out_folder / "tables", db = out_folder / "plant.db";
  ProgramResult csv_result = Corvane(Import({"--format", "csv", "-o", csv.string()}, drawing));
  ASSERT_EQ(csv_result.exit_status, status) << csv_result.err;
  ProgramResult db_result = Corvane(Import({"--format", "SQLite", "-o", db.string()}, drawing));
  ASSERT_EQ(db_result.exit_status, status) << db_result.err;

  simdjson::dom::parser parser;
  simdjson::padded_string text(json.out);
  element document;
  ASSERT_EQ(parser.parse(text).get(document), simdjson::SUCCESS);
  std::map<std::string, Rows> expected = ExpectedTables(document);
  ASSERT_GT(expected["results"].size(), 100u);
  ASSERT_GT(expected[status == 0 ? "flowsheet_points" : "errors"].size(), 0u);

  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(csv)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::vector<std::string> wanted;
  for (const char* table : kTables) wanted.push_back(std::string(table) + ".csv");
  std::sort(wanted.begin(), wanted.end());
  EXPECT_EQ(names, wanted);

  for (const char* table : kTables) {
    SCOPED_TRACE(table);
    Rows csv_rows = ParseCsv(ReadWholeFile(csv / (std::string(table) + ".csv")));
    ASSERT_FALSE(csv_rows.empty()) << "a header line";
    csv_rows.erase(csv_rows.begin());
    EXPECT_EQ(csv_rows, expected[table]) << "csv";
    EXPECT_EQ(QueryRows(db, kDatabaseQueries.at(table)), expected[table]) << "sqlite";
  }
  EXPECT_EQ(OutputFolderEntries(), (std::vector<std::string>{"plant.db", "tables"})) << "no temporary file is left";
}

TEST_F(TablesTest, CsvHeadersNameTheColumnsAndTextsAreQuotedOnlyWhereNeeded) {
  const fs::path csv = out_folder / "tables";
  ASSERT_EQ(Corvane(Import({"--format", "csv", "-o", csv.string()})).exit_status, 0);
  struct Case {
    const char* table;
    const char* header;
  };
  const Case cases[] = {
      {"run", "name,date,description,scale_factor"},
      {"items", "section,id,sub_id,type,alias,result_count,connection_count"},
      {"results", "section,id,position,name,value,units,component"},
      {"connectivity", "block,position,stream,type,inlet,port"},
      {"sheet_connections", "position,from_id,to_id,direction"},
      {"flowsheets", "position,name"},
      {"flowsheet_blocks", "flowsheet,id,icon,x,y,scale,angle,flag,offset_x,offset_y"},
      {"flowsheet_streams", "flowsheet,id,x,y,point_count"},
      {"flowsheet_points", "flowsheet,stream,position,x,y"},
      {"messages", "position,text,icon"},
      {"errors", "position,call,id,description"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    std::string text = ReadWholeFile(csv / (std::string(c.table) + ".csv"));
    EXPECT_EQ(text.substr(0, text.find("\r\n")), c.header);
  }
  std::string items = ReadWholeFile(csv / "items.csv");
  EXPECT_NE(items.find("\r\ncomponents,H2,,,H2,4,\r\n"), std::string::npos) << "absent values are NULL: " << items;
}

// A folder output replaces its table files together and leaves other files alone; the usage
// errors of the folder format.
TEST_F(TablesTest, AFolderOutputReplacesItsTablesAndKeepsOtherFiles) {
  const fs::path csv = out_folder / "tables";
  fs::create_directories(csv);
  env.WriteFile("out/tables/notes.txt", "mine");
  env.WriteFile("out/tables/results.csv", "old");
  fs::permissions(csv / "results.csv", fs::perms(0600));
  ProgramResult result = Corvane(Import({"--format", "csv", "-o", csv.string()}));
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(ReadWholeFile(csv / "notes.txt"), "mine");
  EXPECT_EQ(ReadWholeFile(csv / "results.csv").rfind("section,id,position,", 0), 0u);
  EXPECT_EQ(fs::status(csv / "results.csv").permissions(), fs::perms(0600));
  for (const auto& entry : fs::directory_iterator(csv)) EXPECT_NE(entry.path().filename().string().front(), '.');

  struct Case {
    const char* name;
    std::vector<std::string> output;
    std::string err;
  };
  const fs::path file = env.WriteFile("out/file.csv", "a file");
  const Case cases[] = {
      {"csv to standard output", {}, "corvane: --format csv writes a folder of tables, one file each: name the folder with -o\n"},
      {"csv to -", {"-o", "-"}, "corvane: --format csv writes a folder of tables, one file each: name the folder with -o\n"},
      {"csv to a file", {"-o", file.string()},
       "corvane: the output " + file.string() + " is a file; this format writes a folder of files (name a folder)\n"},
      {"sqlite without -o", {"--format", "sqlite"}, "corvane: --format sqlite needs an output file (-o)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments{"import", SampleRun()};
    if (std::string(c.name).rfind("csv", 0) == 0) arguments.insert(arguments.end(), {"--format", "csv"});
    arguments.insert(arguments.end(), c.output.begin(), c.output.end());
    ProgramResult refused = Corvane(arguments);
    EXPECT_EQ(refused.exit_status, 2);
    EXPECT_EQ(refused.err, c.err);
  }
  EXPECT_EQ(Corvane({"import", SampleRun(), "--format", "xml"}).exit_status, 2);
  EXPECT_EQ(ReadWholeFile(file), "a file");
}

TEST_F(TablesTest, ANewFolderThatCannotBeCompletedIsNotLeftBehind) {
  const fs::path csv = out_folder / "tables";
  ProgramSetup limited;
  limited.file_size_limit = 20000;
  ProgramResult result = Corvane(Import({"--format", "csv", "-o", csv.string()}), {}, limited);
  EXPECT_EQ(result.exit_status, 4);
  EXPECT_EQ(result.err, "corvane: cannot write " + csv.string() + "/results.csv: File too large\n");
  EXPECT_TRUE(OutputFolderEntries().empty());
}

}  // namespace
}  // namespace corvane::testing
