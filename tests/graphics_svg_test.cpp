// Flowsheets drawn as SVG: the sample plant's pictures as `corvane draw` writes them (well-formed,
// every block and stream of each flowsheet, the right icon per model type), the command's choices
// of files and flowsheets and its refusals, and the picture's parts from what the reader answered.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "cli/draw.h"
#include "cli/flowsheet_svg.h"
#include "tests/support/bkpread_library.h"
#include "tests/support/file_text.h"
#include "tests/support/host_env.h"
#include "tests/support/program.h"
#include "tests/support/xml_check.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

// The groups of class `kind` ("block" or "stream") by their data-id.
std::map<std::string, const XmlElement*> Items(const XmlElement& root, const std::string& kind) {
  std::vector<const XmlElement*> found;
  root.Collect([&](const XmlElement& e) { return e.name == "g" && e.Attribute("class") == kind; }, found);
  std::map<std::string, const XmlElement*> items;
  for (const XmlElement* item : found) items[item->Attribute("data-id")] = item;
  return items;
}

std::set<std::string> Keys(const std::map<std::string, const XmlElement*>& items) {
  std::set<std::string> keys;
  for (const auto& [key, item] : items) keys.insert(key);
  return keys;
}

const XmlElement* Child(const XmlElement& element, const std::string& name) {
  for (const XmlElement& child : element.children)
    if (child.name == name) return &child;
  return nullptr;
}

class DrawProgramTest : public ::testing::Test {
 protected:
  ProgramResult Corvane(const std::vector<std::string>& arguments) {
    return RunCorvane(arguments, {{"CORVANE_REGISTRY", (env.Folder() / "registry").string()},
                                  {"TEMP", env.TempFolder().string()}});
  }
  XmlElement Svg(const fs::path& file) {
    XmlElement root;
    std::string problem = ParseXml(ReadWholeFile(file), root);
    EXPECT_EQ(problem, "") << file;
    EXPECT_EQ(root.name, "svg");
    return root;
  }

  HostEnvironment env{false};
  fs::path out = env.Folder() / "out";
  std::string sample = SampleDrawing().string();
  void SetUp() override { fs::create_directories(out); }
};

TEST_F(DrawProgramTest, SamplePicturesHoldEveryBlockAndStreamOfTheirFlowsheet) {
  ProgramResult result = Corvane({"draw", sample, "-o", (out / "plant.svg").string()});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "wrote " + (out / "plant.svg").string() + " (flowsheet Main)\nwrote " +
                            (out / "plant-B1.svg").string() + " (flowsheet B1)\n");

  XmlElement main = Svg(out / "plant.svg");
  auto blocks = Items(main, "block");
  auto streams = Items(main, "stream");
  EXPECT_EQ(Keys(blocks),
            (std::set<std::string>{"MIX1", "COMP1", "HX1", "B1", "CIN", "COUT", "FL1", "SPLIT1", "COL1", "COL2", "P1",
                                   "PL1", "U1", "PG1", "K2", "ABS1", "COL3", "TOP1"}));
  EXPECT_EQ(Keys(streams), (std::set<std::string>{"FEED", "RECYCLE", "S2", "S3", "W1", "CW-IN", "CW-OUT", "S4", "S6",
                                                  "S7", "CRUDE", "PURGE", "METHANOL", "WATER", "VENT", "MEOH-PROD",
                                                  "FUSEL", "S9", "STORAGE", "WW", "FLARE", "FUEL-GAS", "RAW-GAS",
                                                  "LEAN-MEOH", "SWEET-GAS", "RICH-MEOH", "CO2-OFF", "REGEN-MEOH",
                                                  "CRUDE-IMP", "TOP-GAS", "SIDE-MEOH", "SIDE-WET", "TOP-WATER"}));
  const std::map<std::string, std::string> icons = {
      {"MIX1", "MIXER"},    {"COMP1", "COMPRESSOR"}, {"HX1", "EXCHANGER"}, {"B1", "HIERARCHY"}, {"CIN", "CONNECTOR"},
      {"FL1", "VESSEL"},    {"SPLIT1", "SPLITTER"},  {"COL1", "COLUMN"},   {"COL2", "COLUMN"},   {"P1", "PUMP"},
      {"PL1", "PIPE"},
  };
  for (const auto& [id, icon] : icons) {
    ASSERT_TRUE(blocks.count(id)) << id;
    EXPECT_EQ(blocks[id]->Attribute("data-icon"), icon) << id;
  }
  for (const auto& [id, stream] : streams) {
    SCOPED_TRACE(id);
    const XmlElement* line = Child(*stream, "polyline");
    ASSERT_TRUE(line) << "each stream of the sample has a line";
    EXPECT_EQ(line->Attribute("marker-end").rfind("url(#arrow-", 0), 0u) << "and an arrow head";
    const XmlElement* label = Child(*stream, "text");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, id);
    EXPECT_EQ(stream->Attribute("data-kind"), id == "W1" ? "WORK" : "MATERIAL");
  }
  EXPECT_EQ(Child(*blocks["COL1"], "text")->text, "COL1");

  XmlElement b1 = Svg(out / "plant-B1.svg");
  auto inner = Items(b1, "block");
  EXPECT_EQ(Keys(inner), (std::set<std::string>{"B1.R1", "B1.CYC", "B1.COOL"}));
  EXPECT_EQ(inner["B1.R1"]->Attribute("data-icon"), "REACTOR");
  EXPECT_EQ(inner["B1.CYC"]->Attribute("data-icon"), "CYCLONE");
  EXPECT_EQ(inner["B1.COOL"]->Attribute("data-icon"), "COOLER") << "the drawing's icon table is applied";
  auto inner_streams = Items(b1, "stream");
  EXPECT_EQ(Keys(inner_streams), (std::set<std::string>{"B1.S1", "B1.S2", "B1.S3", "B1.FINES", "B1.S5", "B1.Q1"}));
  EXPECT_EQ(inner_streams["B1.Q1"]->Attribute("data-kind"), "HEAT");
  EXPECT_NE(Child(*inner_streams["B1.Q1"], "polyline")->Attribute("stroke-dasharray"), "");
}

TEST_F(DrawProgramTest, OneFlowsheetIsDrawnToTheFileNamed) {
  fs::path file = out / "reactor.svg";
  ProgramResult result = Corvane({"draw", sample, "--flowsheet", "B1", "-o", file.string()});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, "wrote " + file.string() + " (flowsheet B1)\n");
  EXPECT_EQ(Keys(Items(Svg(file), "block")), (std::set<std::string>{"B1.R1", "B1.CYC", "B1.COOL"}));
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(out)) files.push_back(entry.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"reactor.svg"});
}

TEST_F(DrawProgramTest, RefusalsWriteNothing) {
  fs::path file = out / "plant.svg";
  ProgramResult unknown = Corvane({"draw", sample, "--flowsheet", "B2", "-o", file.string()});
  EXPECT_EQ(unknown.exit_status, 2);
  EXPECT_EQ(unknown.err, "corvane: the drawing has no flowsheet B2; it has: \"Main\" \"B1\"\n");

  fs::path bad = env.WriteFile("bad.json", R"({"format": "corvane-drawing", "version": 1, "flowsheets": [)");
  ProgramResult not_json = Corvane({"draw", bad.string(), "-o", file.string()});
  EXPECT_EQ(not_json.exit_status, 1);
  EXPECT_NE(not_json.err.find("corvane: OpenGraphicsFile " + bad.string() +
                              ": the drawing could not be loaded: status 12: the drawing file is not valid JSON\n"),
            std::string::npos)
      << not_json.err;

  ProgramResult missing = Corvane({"draw", (env.Folder() / "none.json").string(), "-o", file.string()});
  EXPECT_EQ(missing.exit_status, 1);
  EXPECT_NE(missing.err.find("status 11"), std::string::npos) << missing.err;

  ProgramResult no_output = Corvane({"draw", sample});
  EXPECT_EQ(no_output.exit_status, 2);
  EXPECT_TRUE(fs::is_empty(out));
}

TEST(FlowsheetFileTest, HierarchyFlowsheetsGoBesideTheFileNamed) {
  struct Row {
    std::string output, flowsheet;
    bool primary;
    std::string expected;
  };
  const Row rows[] = {
      {"out/plant.svg", "Main", true, "out/plant.svg"},
      {"out/plant.svg", "B1", false, "out/plant-B1.svg"},
      {"plant.svg", "B1.B2", false, "plant-B1.B2.svg"},
      {"x/plant.svg", "A/B C\\D", false, "x/plant-A_B_C_D.svg"},
      {"plant", "B1", false, "plant-B1"},
      {"plant.svg", "", false, "plant-_.svg"},
  };
  for (const Row& row : rows) EXPECT_EQ(cli::FlowsheetFile(row.output, row.flowsheet, row.primary), row.expected);
}

// The picture's parts, from a flowsheet as the import document holds it.
cli::Json Sheet(cli::Json blocks, cli::Json streams) {
  cli::Json sheet = cli::Json::MakeObject();
  sheet.Set("name", "Main");
  sheet.Set("blocks", std::move(blocks));
  sheet.Set("streams", std::move(streams));
  return sheet;
}

cli::Json BlockEntry(const std::string& id, const std::string& icon, double angle, bool flag, double scale = 1) {
  cli::Json block = cli::Json::MakeObject();
  block.Set("id", id);
  block.Set("icon", icon);
  block.Set("x", 1.0);
  block.Set("y", 2.0);
  block.Set("scale", scale);
  block.Set("angle", angle);
  block.Set("flag", flag);
  block.Set("offset_x", 0.0);
  block.Set("offset_y", -0.5);
  return block;
}

cli::Json StreamEntry(const std::string& id, std::vector<std::pair<double, double>> points) {
  cli::Json stream = cli::Json::MakeObject();
  stream.Set("id", id);
  stream.Set("x", 0.0);
  stream.Set("y", 0.0);
  cli::Json list = cli::Json::MakeArray();
  for (auto [x, y] : points) {
    cli::Json point = cli::Json::MakeArray();
    point.Append(x);
    point.Append(y);
    list.Append(std::move(point));
  }
  stream.Set("points", std::move(list));
  return stream;
}

XmlElement Parsed(const std::string& svg) {
  XmlElement root;
  EXPECT_EQ(ParseXml(svg, root), "") << svg;
  return root;
}

TEST(FlowsheetSvgTest, BlocksArePlacedTurnedMirroredAndScaledAsAnswered) {
  struct Row {
    double angle;
    bool flag;
    double scale;
    std::string transform;
  };
  const Row rows[] = {
      {0, false, 1, "rotate(0) scale(60,60)"},
      {1.57079637, false, 1, "rotate(-90) scale(60,60)"},
      {3.14159274, true, 1, "rotate(-180) scale(-60,60)"},
      {-1.57079637, false, 2, "rotate(90) scale(120,120)"},
      {0, false, 0, "rotate(0) scale(60,60)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.transform);
    cli::Json blocks = cli::Json::MakeArray();
    blocks.Append(BlockEntry("R1", "REACTOR", row.angle, row.flag, row.scale));
    XmlElement root = Parsed(cli::FlowsheetSvg(Sheet(std::move(blocks), cli::Json::MakeArray()), {}));
    auto items = Items(root, "block");
    ASSERT_EQ(items.size(), 1u);
    const XmlElement* shape = Child(*items["R1"], "g");
    ASSERT_TRUE(shape);
    std::string transform = shape->Attribute("transform");
    EXPECT_EQ(transform.substr(transform.find(')') + 2), row.transform);
  }
}

TEST(FlowsheetSvgTest, LabelsSitAtTheOffsetAndTextsAreEscaped) {
  cli::Json blocks = cli::Json::MakeArray();
  blocks.Append(BlockEntry("A&B<\"C\">", "KILN", 0, false));
  cli::Json streams = cli::Json::MakeArray();
  streams.Append(StreamEntry("S'1", {{0, 0}, {1, 2}}));
  std::string svg = cli::FlowsheetSvg(Sheet(std::move(blocks), std::move(streams)), {});
  XmlElement root = Parsed(svg);
  auto block = Items(root, "block");
  ASSERT_EQ(Keys(block), std::set<std::string>{"A&B<\"C\">"});
  const XmlElement* label = Child(*block.begin()->second, "text");
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text, "A&B<\"C\">");
  const XmlElement* shape = Child(*block.begin()->second, "g");
  std::string transform = shape->Attribute("transform");
  std::string at = transform.substr(10, transform.find(')') - 10);  // "translate(x,y)"
  std::string label_x = label->Attribute("x"), label_y = label->Attribute("y");
  EXPECT_EQ(at.substr(0, at.find(',')), label_x) << "an offset of 0 keeps the label above the block";
  EXPECT_EQ(std::stod(label_y) - std::stod(at.substr(at.find(',') + 1)), 30.0) << "0.5 down is 30 pixels down";
  std::vector<const XmlElement*> texts;
  shape->Collect([](const XmlElement& e) { return e.name == "text"; }, texts);
  ASSERT_EQ(texts.size(), 1u) << "an icon the program does not know shows its name";
  EXPECT_EQ(texts[0]->text, "KILN");
  EXPECT_EQ(Keys(Items(root, "stream")), std::set<std::string>{"S'1"});
}

TEST(FlowsheetSvgTest, StreamsAreLinesWithArrowHeadsDrawnByKind) {
  cli::Json streams = cli::Json::MakeArray();
  streams.Append(StreamEntry("S1", {{0, 0}, {1, 0}, {1, 1}}));
  streams.Append(StreamEntry("Q1", {{0, 0}, {0, 1}}));
  streams.Append(StreamEntry("W1", {{0, 0}, {0, -1}}));
  streams.Append(StreamEntry("S9", {{0.5, 0.5}}));
  streams.Append(StreamEntry("S0", {}));
  XmlElement root = Parsed(
      cli::FlowsheetSvg(Sheet(cli::Json::MakeArray(), std::move(streams)), {{"Q1", "HEAT"}, {"W1", "WORK"}}));
  auto items = Items(root, "stream");
  ASSERT_EQ(Keys(items), (std::set<std::string>{"S1", "Q1", "W1", "S9", "S0"}));
  const XmlElement* s1 = Child(*items["S1"], "polyline");
  ASSERT_TRUE(s1);
  EXPECT_EQ(s1->Attribute("marker-end"), "url(#arrow-material)");
  EXPECT_EQ(s1->Attribute("stroke-dasharray"), "");
  std::string points = s1->Attribute("points");
  EXPECT_EQ(std::count(points.begin(), points.end(), ','), 3) << points;
  EXPECT_EQ(Child(*items["Q1"], "polyline")->Attribute("marker-end"), "url(#arrow-heat)");
  EXPECT_NE(Child(*items["Q1"], "polyline")->Attribute("stroke-dasharray"), "");
  EXPECT_EQ(Child(*items["W1"], "polyline")->Attribute("marker-end"), "url(#arrow-work)");
  EXPECT_EQ(Child(*items["S9"], "polyline"), nullptr) << "one point makes no line";
  EXPECT_EQ(Child(*items["S0"], "polyline"), nullptr);
  EXPECT_EQ(Child(*items["S0"], "text")->text, "S0") << "a stream without a line keeps its label";

  std::vector<const XmlElement*> markers;
  root.Collect([](const XmlElement& e) { return e.name == "marker"; }, markers);
  std::set<std::string> ids;
  for (const XmlElement* marker : markers) ids.insert(marker->Attribute("id"));
  EXPECT_EQ(ids, (std::set<std::string>{"arrow-material", "arrow-heat", "arrow-work"}));
}

TEST(FlowsheetSvgTest, EmptyFlowsheetIsStillAPicture) {
  XmlElement root = Parsed(cli::FlowsheetSvg(Sheet(cli::Json::MakeArray(), cli::Json::MakeArray()), {}));
  EXPECT_TRUE(Items(root, "block").empty());
  std::vector<const XmlElement*> texts;
  root.Collect([](const XmlElement& e) { return e.name == "text"; }, texts);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->text, "Flowsheet Main");
  EXPECT_EQ(texts[1]->text, "No blocks or streams are drawn on this flowsheet.");
}

// The checker the pictures are read with refuses what is not well-formed.
TEST(XmlCheckTest, RefusesDocumentsThatAreNotWellFormed) {
  const std::pair<std::string, std::string> rows[] = {
      {"<a><b></a>", "</a> closes <b> at byte 9"},
      {"<a x=\"1\" x=\"2\"/>", "attribute x given twice at byte 14"},
      {"<a>&nbsp;</a>", "unknown entity &nbsp; at byte 3"},
      {"<a>R&D</a>", "unterminated reference at byte 4"},
      {"<a x=\"<\"/>", "\"<\" in an attribute value at byte 6"},
      {"<a/><b/>", "content after the root element at byte 4"},
      {"<a>", "element a not closed at byte 3"},
      {"", "no root element at byte 0"},
      {"<a x=1/>", "quoted value expected at byte 5"},
  };
  for (const auto& [document, problem] : rows) {
    XmlElement root;
    EXPECT_EQ(ParseXml(document, root), problem) << document;
  }
  XmlElement root;
  EXPECT_EQ(ParseXml("<?xml version=\"1.0\"?>\n<!-- c --><a x='&lt;&#233;'>t&amp;<b/>u</a>\n", root), "");
  EXPECT_EQ(root.Attribute("x"), "<\xC3\xA9");
  EXPECT_EQ(root.text, "t&u");
  EXPECT_EQ(root.children.size(), 1u);
}

}  // namespace
}  // namespace corvane::testing
