// The synthetic plant generator make-plant: its run loads in the toolkit with a block of every model
// and every model section, its drawing loads in the graphics library with every flowsheet, the same
// seed gives the same bytes and another seed other bytes, and parameters that make no valid run are
// refused with what is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/bkpread_library.h"
#include "tests/support/host_env.h"
#include "tests/support/program.h"
#include "toolkit/session.h"
#include "toolkit/status.h"
#include "toolkit/testing/toolkit_session.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;
using toolkit::Block;

// A small plant with a block of every model (19 model blocks, 5 of them columns), three hierarchy
// blocks two levels deep and their connectors.
const std::vector<std::string> kSmallPlant = {"--streams", "30",  "--components", "4",  "--blocks",
                                              "19",        "--columns", "5",      "--stages",   "6",
                                              "--curve-points", "7", "--hierarchies", "3", "--depth", "2"};

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class MakePlantTest : public ::testing::Test {
 protected:
  // Writes the plant of `arguments` with `seed` to <folder>/<name>.*; answers the prefix.
  std::string Make(const std::string& name, const std::string& seed,
                   const std::vector<std::string>& arguments = kSmallPlant) {
    std::string prefix = (env.Folder() / name).string();
    std::vector<std::string> all = arguments;
    all.insert(all.end(), {"--seed", seed, "-o", prefix});
    ProgramResult result = RunProgram("make-plant", all);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    return prefix;
  }
  HostEnvironment env{false};
};

TEST_F(MakePlantTest, TheSameSeedGivesTheSameBytesAndAnotherSeedOthers) {
  const std::string first = Make("first", "7"), again = Make("again", "7"), other = Make("other", "8");
  for (const char* file : {".sum.json", ".drawing.json"}) {
    const std::string bytes = Slurp(first + file);
    ASSERT_FALSE(bytes.empty()) << file;
    EXPECT_EQ(bytes, Slurp(again + file)) << file;
    EXPECT_NE(bytes, Slurp(other + file)) << file;
  }
}

TEST_F(MakePlantTest, TheRunLoadsInTheToolkitWithEveryModelAndSection) {
  const std::string prefix = Make("plant", "1");
  toolkit::testing::ToolkitSession session;
  session.SetSettings(SourceDir() / "samples/settings/units.cfg", SourceDir() / "samples/settings/properties.cfg");
  ASSERT_EQ(session.ReadFile(prefix + ".sum.json"), TK_OK) << session.Reason();

  char program[20], name[8], date[80], input[256];
  tk_int version = 0, date_time[6], blocks = 0, streams = 0, flowsheets = 0, components = 0;
  TKINFO(program, 20, name, 8, date, 80, input, 256, &version, date_time, &blocks, &streams, &flowsheets, &components);
  EXPECT_EQ(blocks, 19 + 3 + 3) << "model blocks, hierarchy blocks and their connectors";
  EXPECT_EQ(streams, 30 + 2 * 3) << "the trains' streams and two for each connector";
  EXPECT_EQ(flowsheets, 1 + 3);
  EXPECT_EQ(components, 4 + 1);

  // What each model type is read with.
  const std::map<std::string, std::function<bool(const Block&)>> models = {
      {"RADFRAC", [](const Block& b) { return b.column && b.column->thermosyphon && b.column->columns[0].sections.size() == 4; }},
      {"PETROFRAC", [](const Block& b) {
         return b.column && b.column->columns.size() == 2 && b.column->columns[1].stripper &&
                b.column->pumparounds.size() == 2 && b.column->internal_streams.size() == 2;
       }},
      {"RATEFRAC", [](const Block& b) { return b.column && !b.column->columns[0].rate_based.empty(); }},
      {"MULTIFRAC", [](const Block& b) { return b.column && b.column->columns.size() == 2; }},
      {"EXTRACT", [](const Block& b) { return b.column && b.column->columns[0].profiles.size() == 7; }},
      {"HEATER", [](const Block& b) { return b.exchanger && b.curves.size() == 2 && b.equilibrium; }},
      {"HEATX", [](const Block& b) { return b.exchanger && !b.exchanger->baffles.empty() && b.curves.size() == 2; }},
      {"MHEATX", [](const Block& b) { return b.exchanger && b.curves.size() == 2; }},
      {"FLASH2", [](const Block& b) { return b.curves.size() == 2 && b.equilibrium && b.equilibrium->size() == 4; }},
      {"FLASH3", [](const Block& b) { return b.equilibrium.has_value(); }},
      {"RSTOIC", [](const Block& b) { return b.equilibrium.has_value(); }},
      {"RYIELD", [](const Block& b) { return b.equilibrium.has_value(); }},
      {"MCOMPR", [](const Block& b) { return b.compressor && b.compressor->stages.rows == 3; }},
      {"PIPE", [](const Block& b) { return b.pipe && b.pipe->components.size() == 4; }},
      {"PIPELINE", [](const Block& b) { return b.pipe.has_value(); }},
      {"MIXER", [](const Block& b) { return !b.results.empty(); }},
      {"FSPLIT", [](const Block& b) { return !b.results.empty(); }},
      {"PUMP", [](const Block& b) { return !b.results.empty(); }},
      {"VALVE", [](const Block& b) { return !b.results.empty(); }},
      {"HIERARCHY", [](const Block& b) { return b.inlets.empty() && b.outlets.empty(); }},
      {"CONNECT", [](const Block& b) { return b.inlets.size() == 1 && b.outlets.size() == 1; }},
  };
  std::map<std::string, int> seen;
  for (const Block& block : toolkit::TheSession().summary->blocks) {
    auto model = models.find(block.type);
    ASSERT_NE(model, models.end()) << block.type;
    EXPECT_TRUE(model->second(block)) << block.id << " " << block.type;
    ++seen[block.type];
  }
  for (const auto& [type, check] : models) EXPECT_GT(seen[type], 0) << type;
}

TEST_F(MakePlantTest, TheDrawingLoadsInTheGraphicsLibraryWithEveryFlowsheet) {
  const std::string prefix = Make("plant", "1");
  BkpreadLibrary library;
  ASSERT_EQ(library.Load(prefix + ".drawing.json"), 0);
  EXPECT_EQ(library.NumberOfFlowsheets(), 1 + 3);
  for (const char* block : {"B1", "H1", "H1.H2", "H3", "H1.B2", "H1.H2.B3", "H3.B4", "K1", "H1.K2"}) {
    BGRBlockRecord record;
    EXPECT_EQ(library.GetBlockGraphic(block, &record), 0) << block;
  }
  for (const char* stream : {"S1", "H1.S2", "H1.H2.S3", "KA1", "H1.KA2", "H1.H2.KB2"}) {
    BGRStreamRecord record;
    EXPECT_EQ(library.GetStreamGraphic(stream, &record), 0) << stream;
    EXPECT_GE(record.segment_count, 3) << stream;
  }
}

TEST_F(MakePlantTest, ParametersThatMakeNoValidRunAreRefused) {
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--streams", "40000"}, "make-plant: streams must be from 0 to 32759, not 40000\n"},
      {{"--columns", "500"}, "make-plant: columns must be from 0 to 400, not 500\n"},
      {{"--phases", "7"}, "make-plant: phases must be from 0 to 6, not 7\n"},
      {{"--hierarchies", "15", "--depth", "15"},
       "make-plant: the hierarchy is too deep for its names: the flowsheet H1.H2.H3.H4.H5.H6.H7.H8.H9.H10.H11.H12.H13 "
       "has more than 40 characters\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"-o", (env.Folder() / "refused").string()});
    ProgramResult result = RunProgram("make-plant", arguments);
    EXPECT_EQ(result.exit_status, 2) << c.message;
    EXPECT_EQ(result.err, c.message);
    EXPECT_FALSE(fs::exists(env.Folder() / "refused.sum.json")) << c.message;
  }
}

}  // namespace
}  // namespace corvane::testing
