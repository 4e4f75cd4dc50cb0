// The sample plant imported with its drawing and drawn from its run, through the built program:
// the "flowsheets" section holds what the reader answers for every listed block and stream on
// every flowsheet, and a picture drawn from the run shows what the run lists.
#include <gtest/gtest.h>

#include <simdjson.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "tests/support/bkpread_library.h"
#include "tests/support/host_env.h"
#include "tests/support/program.h"
#include "tests/support/xml_check.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

std::string SampleRun() { return (SourceDir() / "samples" / "plant.sum.json").string(); }

class DrawingImportTest : public ::testing::Test {
 protected:
  ProgramResult Corvane(const std::vector<std::string>& arguments) {
    return RunCorvane(arguments, {{"CORVANE_REGISTRY", (env.Folder() / "registry").string()},
                                  {"TEMP", env.TempFolder().string()}});
  }
  HostEnvironment env{false};
};

TEST_F(DrawingImportTest, FlowsheetsHoldEveryListedItemOnItsOwnFlowsheet) {
  fs::path output = env.Folder() / "plant.json";
  ProgramResult result = Corvane({"import", SampleRun(), "--drawing", SampleDrawing().string(), "-o", output.string()});
  ASSERT_EQ(result.exit_status, 0) << result.err;

  simdjson::dom::parser parser;
  simdjson::dom::element document;
  ASSERT_EQ(parser.load(output.string()).get(document), simdjson::SUCCESS);
  simdjson::dom::array sheets;
  ASSERT_EQ(document["flowsheets"].get(sheets), simdjson::SUCCESS);

  std::vector<std::string> names;
  std::map<std::string, std::vector<std::string>> blocks, streams;
  std::map<std::string, std::string> icons;
  for (simdjson::dom::element sheet : sheets) {
    std::string name(sheet["name"].get_string().value());
    names.push_back(name);
    for (simdjson::dom::element block : sheet["blocks"].get_array()) {
      std::string id(block["id"].get_string().value());
      blocks[name].push_back(id);
      icons[id] = std::string(block["icon"].get_string().value());
    }
    for (simdjson::dom::element stream : sheet["streams"].get_array())
      streams[name].push_back(std::string(stream["id"].get_string().value()));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Main", "B1"}));
  EXPECT_EQ(blocks["Main"], (std::vector<std::string>{"MIX1", "COMP1", "HX1", "B1", "FL1", "SPLIT1", "COL1", "COL2",
                                                      "P1", "PL1", "U1", "PG1", "K2", "ABS1", "COL3", "TOP1"}))
      << "the run's blocks in its order; connectors are not listed";
  EXPECT_EQ(blocks["B1"], (std::vector<std::string>{"B1.R1", "B1.CYC", "B1.COOL"}));
  EXPECT_EQ(streams["Main"], (std::vector<std::string>{"FEED", "RECYCLE", "S2", "S3", "S4", "CW-IN", "CW-OUT", "S6",
                                                       "S7", "CRUDE", "PURGE", "METHANOL", "WATER", "VENT",
                                                       "MEOH-PROD", "FUSEL", "S9", "STORAGE", "WW", "FLARE",
                                                       "FUEL-GAS", "RAW-GAS", "LEAN-MEOH", "SWEET-GAS", "RICH-MEOH",
                                                       "CO2-OFF", "REGEN-MEOH", "CRUDE-IMP", "TOP-GAS", "SIDE-MEOH",
                                                       "SIDE-WET", "TOP-WATER"}))
      << "the run's material streams";
  EXPECT_EQ(streams["B1"], (std::vector<std::string>{"B1.S1", "B1.S2", "B1.S3", "B1.FINES", "B1.S5"}));
  EXPECT_EQ(icons, (std::map<std::string, std::string>{
                       {"MIX1", "MIXER"}, {"COMP1", "COMPRESSOR"}, {"HX1", "EXCHANGER"}, {"B1", "HIERARCHY"},
                       {"FL1", "VESSEL"}, {"SPLIT1", "SPLITTER"}, {"COL1", "COLUMN"}, {"B1.R1", "REACTOR"},
                       {"B1.CYC", "CYCLONE"}, {"B1.COOL", "COOLER"}, {"COL2", "COLUMN"}, {"P1", "PUMP"},
                       {"PL1", "PIPE"}, {"U1", "BLOCK"}, {"PG1", "PIPE"}, {"K2", "COMPRESSOR"},
                       {"ABS1", "COLUMN"}, {"COL3", "COLUMN"}, {"TOP1", "COLUMN"}}));

  simdjson::dom::element column = sheets.at(0)["blocks"].at(6);
  EXPECT_DOUBLE_EQ(column["x"].get_double().value(), 12.5);
  EXPECT_DOUBLE_EQ(column["y"].get_double().value(), 3.0);
  EXPECT_DOUBLE_EQ(column["scale"].get_double().value(), 1.0);
  EXPECT_DOUBLE_EQ(column["angle"].get_double().value(), 0.0);
  EXPECT_EQ(column["flag"].get_bool().value(), false);
  EXPECT_NEAR(column["offset_x"].get_double().value(), 0.75, 1e-6);
  EXPECT_NEAR(column["offset_y"].get_double().value(), 0.0, 1e-6);

  simdjson::dom::element recycle = sheets.at(0)["streams"].at(1);
  simdjson::dom::array points = recycle["points"].get_array();
  ASSERT_EQ(points.size(), 5u);
  EXPECT_NEAR(points.at(0).at(0).get_double().value(), 11.5, 1e-6);
  EXPECT_NEAR(points.at(0).at(1).get_double().value(), 7.05, 1e-6);
  EXPECT_NEAR(points.at(4).at(0).get_double().value(), 1.6, 1e-6);
  EXPECT_NEAR(points.at(4).at(1).get_double().value(), 5.2, 1e-6);
  simdjson::dom::array errors;
  ASSERT_EQ(document["errors"].get(errors), simdjson::SUCCESS);
  EXPECT_EQ(errors.size(), 0u);
}

// Each flowsheet holds what the reader answers when asked for every listed block and stream on
// every flowsheet, in list order: the import asks each flowsheet only for its own items, and that
// loses and adds nothing, at every depth of a hierarchy.
TEST(DrawingImportOrder, EveryFlowsheetHoldsWhatTheReaderAnswersForEveryListedItem) {
  HostEnvironment env;
  const std::string prefix = (env.Folder() / "deep").string();
  ProgramResult made = RunProgram("make-plant", {"--streams", "60", "--components", "2", "--blocks", "40", "--columns",
                                                 "2", "--hierarchies", "9", "--depth", "3", "-o", prefix});
  ASSERT_EQ(made.exit_status, 0) << made.err;
  const std::string run = prefix + ".sum.json", drawing = prefix + ".drawing.json", output = prefix + ".json";
  ProgramResult imported = RunCorvane({"import", run, "--drawing", drawing, "-o", output},
                                      {{"CORVANE_REGISTRY", (env.Folder() / "registry").string()},
                                       {"TEMP", env.TempFolder().string()}});
  ASSERT_EQ(imported.exit_status, 0) << imported.err;

  simdjson::dom::parser parser;
  simdjson::dom::element document;
  ASSERT_EQ(parser.load(output).get(document), simdjson::SUCCESS);
  std::vector<std::pair<std::string, std::string>> blocks;  // ID and type, as listed
  for (simdjson::dom::element block : document["blocks"].get_array())
    blocks.emplace_back(block["id"].get_string().value(), block["type"].get_string().value());
  std::vector<std::string> streams;
  for (simdjson::dom::element stream : document["streams"].get_array())
    streams.emplace_back(stream["id"].get_string().value());
  using Sheets = std::vector<std::pair<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>>>;
  Sheets imported_sheets;
  for (simdjson::dom::element sheet : document["flowsheets"].get_array()) {
    auto& [name, items] = imported_sheets.emplace_back();
    name = sheet["name"].get_string().value();
    for (simdjson::dom::element block : sheet["blocks"].get_array())
      items.first.emplace_back(block["id"].get_string().value());
    for (simdjson::dom::element stream : sheet["streams"].get_array())
      items.second.emplace_back(stream["id"].get_string().value());
  }

  com::Ref<IVQMapperReader> reader = CreateRegisteredReader();
  com::Bstr file(drawing);
  BSTR file_ref = file.get();
  SHORT status = -1;
  ASSERT_EQ(reader->OpenGraphicsFile(&file_ref, &status), S_OK);
  ASSERT_EQ(status, 0);
  com::Ref<IFlowsheetIDList> list;
  ASSERT_EQ(reader->FlowsheetIDs(list.out()), S_OK);
  LONG count = 0;
  ASSERT_EQ(list->get_Count(&count), S_OK);
  Sheets asked;
  for (LONG i = 1; i <= count; ++i) {
    com::Bstr name;
    ASSERT_EQ(list->Item(i, name.out()), S_OK);
    auto& [sheet_name, items] = asked.emplace_back();
    sheet_name = name.utf8();
    BSTR sheet_ref = name.get();
    for (const auto& [id, type] : blocks) {
      com::Bstr id_text(id), type_text(type);
      BSTR id_ref = id_text.get(), type_ref = type_text.get();
      com::Ref<IBlockGraphicInfo> info;
      ASSERT_EQ(reader->BlockGraphic(&id_ref, &type_ref, &sheet_ref, info.out()), S_OK);
      if (info) items.first.push_back(id);
    }
    for (const std::string& id : streams) {
      com::Bstr id_text(id);
      BSTR id_ref = id_text.get();
      com::Ref<IStreamGraphicInfo> info;
      ASSERT_EQ(reader->StreamGraphic(&id_ref, &sheet_ref, info.out()), S_OK);
      if (info) items.second.push_back(id);
    }
    EXPECT_FALSE(items.first.empty() || items.second.empty()) << sheet_name;
  }
  EXPECT_EQ(asked.size(), 10u);
  EXPECT_EQ(imported_sheets, asked);
}

TEST_F(DrawingImportTest, PictureFromTheRunShowsWhatTheRunLists) {
  fs::path file = env.Folder() / "run.svg";
  ProgramResult result =
      Corvane({"draw", SampleDrawing().string(), "--run", SampleRun(), "--flowsheet", "Main", "-o", file.string()});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  std::ifstream in(file, std::ios::binary);
  XmlElement root;
  ASSERT_EQ(ParseXml(std::string(std::istreambuf_iterator<char>(in), {}), root), "");
  std::vector<const XmlElement*> found;
  root.Collect([](const XmlElement& e) { return e.name == "g" && e.Attribute("class") == "block"; }, found);
  std::set<std::string> blocks;
  for (const XmlElement* block : found) blocks.insert(block->Attribute("data-id"));
  EXPECT_EQ(blocks, (std::set<std::string>{"MIX1", "COMP1", "HX1", "B1", "FL1", "SPLIT1", "COL1", "COL2", "P1", "PL1",
                                           "U1", "PG1", "K2", "ABS1", "COL3", "TOP1"}));
  found.clear();
  root.Collect([](const XmlElement& e) { return e.name == "g" && e.Attribute("class") == "stream"; }, found);
  std::set<std::string> streams;
  for (const XmlElement* stream : found) streams.insert(stream->Attribute("data-id"));
  EXPECT_EQ(streams, (std::set<std::string>{"FEED", "RECYCLE", "S2", "S3", "S4", "CW-IN", "CW-OUT", "S6", "S7",
                                            "CRUDE", "PURGE", "METHANOL", "WATER", "VENT", "MEOH-PROD", "FUSEL", "S9",
                                            "STORAGE", "WW", "FLARE", "FUEL-GAS", "RAW-GAS", "LEAN-MEOH", "SWEET-GAS",
                                            "RICH-MEOH", "CO2-OFF", "REGEN-MEOH", "CRUDE-IMP", "TOP-GAS", "SIDE-MEOH",
                                            "SIDE-WET", "TOP-WATER"}));

  ProgramResult bad_run = Corvane({"draw", SampleDrawing().string(), "--run", (env.Folder() / "none.sum.json").string(),
                                   "-o", (env.Folder() / "none.svg").string()});
  EXPECT_EQ(bad_run.exit_status, 1);
  EXPECT_FALSE(fs::exists(env.Folder() / "none.svg"));
}

}  // namespace
}  // namespace corvane::testing
