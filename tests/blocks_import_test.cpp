// `corvane import` of the sample plant: the results of every listed block, entries of four texts in
// the host set's order.
#include <gtest/gtest.h>

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "tests/support/host_env.h"
#include "tests/support/program.h"
#include "tests/support/sample_plant.h"

namespace corvane::testing {
namespace {

using Entry = std::array<std::string, 4>;

class BlockImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramResult result =
        RunCorvane({"import", SamplePlant().string()},
                   {{"CORVANE_REGISTRY", (env.Folder() / "registry").string()}, {"TEMP", env.TempFolder().string()}});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    simdjson::padded_string output(result.out);
    simdjson::dom::parser parser;
    simdjson::dom::element document;
    ASSERT_EQ(parser.parse(output).get(document), simdjson::SUCCESS);
    simdjson::dom::array blocks;
    ASSERT_EQ(document["blocks"].get(blocks), simdjson::SUCCESS);
    for (simdjson::dom::element block : blocks) {
      std::string_view id;
      ASSERT_EQ(block["id"].get(id), simdjson::SUCCESS);
      ids.emplace_back(id);
      simdjson::dom::array rows;
      ASSERT_EQ(block["results"].get(rows), simdjson::SUCCESS) << id << " has no results list";
      std::vector<Entry>& entries = results[std::string(id)];
      for (simdjson::dom::element row : rows) {
        Entry entry;
        std::size_t i = 0;
        for (simdjson::dom::element text : row.get_array()) {
          std::string_view value;
          ASSERT_EQ(text.get(value), simdjson::SUCCESS) << "every entry is four texts";
          ASSERT_LT(i, entry.size());
          entry[i++] = std::string(value);
        }
        ASSERT_EQ(i, entry.size());
        entries.push_back(entry);
      }
    }
  }

  // The entries of block `id` whose name is `name`.
  std::vector<Entry> Named(const std::string& id, const std::string& name) {
    std::vector<Entry> found;
    for (const Entry& entry : results[id])
      if (entry[0] == name) found.push_back(entry);
    return found;
  }

  HostEnvironment env{false};
  std::vector<std::string> ids;
  std::map<std::string, std::vector<Entry>> results;
};

TEST_F(BlockImportTest, EveryListedBlockHasItsResults) {
  std::vector<std::string> listed;
  for (const BlockEntry& block : SampleBlocks()) listed.push_back(block.id);
  EXPECT_EQ(ids, listed);
  for (const std::string& id : ids) EXPECT_FALSE(results[id].empty()) << id;
}

TEST_F(BlockImportTest, TheGenericListIsKeyedAndFilteredAsTheHostExpects) {
  EXPECT_EQ(results["SPLIT1"], (std::vector<Entry>{{"PRES", "7550000", "N/sqm", ""},
                                                   {"QCALC", "0", "Watt", ""},
                                                   {"NOUTLET", "2", "", ""}}))
      << "no stream fractions";
  EXPECT_EQ(Named("B1.R1", "RXN-EXTENT"), (std::vector<Entry>{{"RXN-EXTENT", "0.06050371", "kmol/sec", "CO"},
                                                             {"RXN-EXTENT", "0.01421767", "kmol/sec", "CO2"}}))
      << "an entry naming several components carries the first";
  EXPECT_TRUE(Named("COL1", "NPSH-AVAIL").empty()) << "a missing suction head is skipped";
  EXPECT_EQ(results["COL1"].front(), (Entry{"NSTAGE", "22", "", ""}));
}

TEST_F(BlockImportTest, ColumnProfilesSuctionHeadsAndUserVariablesReachTheOutput) {
  EXPECT_EQ(Named("COL2", "SUBCOLUMN(2).STAGE(4).LIQ-MASS_MASS-FLOW"),
            (std::vector<Entry>{{"SUBCOLUMN(2).STAGE(4).LIQ-MASS_MASS-FLOW", "0.00486944444444444", "kg/sec", ""}}));
  EXPECT_EQ(Named("COL2", "STAGE(1).X"),
            (std::vector<Entry>{{"STAGE(1).X", "0.9995", "", "MEOH"}, {"STAGE(1).X", "0.0005", "", "H2O"}}));
  EXPECT_EQ(Named("COL1", "STAGE(22).LIQ-MASS_MASS-FLOW"),
            (std::vector<Entry>{{"STAGE(22).LIQ-MASS_MASS-FLOW", "0.25861025", "kg/sec", ""}}));
  EXPECT_EQ(Named("P1", "NPSH-AVAIL"), (std::vector<Entry>{{"NPSH-AVAIL", " 10000", "N/sqm", ""}}));
  EXPECT_EQ(results["U1"].front(), (Entry{"VAR_VAL(1)", "0.95", "", ""}));
  EXPECT_EQ(Named("U1", "VAR_VAL(3)"), (std::vector<Entry>{{"VAR_VAL(3)", "2.5", "", ""}}));
}

TEST_F(BlockImportTest, SectionsInternalStreamsReboilersStrippersAndRateBasedResultsReachTheOutput) {
  EXPECT_EQ(Named("COL1", "TRAYRATING(1).STAGEPROFILE(1).DC-BACKUP"),
            (std::vector<Entry>{{"TRAYRATING(1).STAGEPROFILE(1).DC-BACKUP", "0.21", "meter", ""}}));
  EXPECT_EQ(Named("COL1", "PUMPAROUND(1).B_MASSFLOW"),
            (std::vector<Entry>{{"PUMPAROUND(1).B_MASSFLOW", "2.55", "", ""}}));
  EXPECT_EQ(Named("COL1", "REB_TYPE"), (std::vector<Entry>{{"REB_TYPE", "Thermosyphon", "", ""}}));
  EXPECT_EQ(Named("COL3", "REB_TYPE"), (std::vector<Entry>{{"REB_TYPE", "Kettle", "", ""}}));
  EXPECT_EQ(Named("TOP1", "IS(1).START_STG"), (std::vector<Entry>{{"IS(1).START_STG", "5", "", ""}}));
  EXPECT_EQ(Named("TOP1", "PUMPAROUND(2).DUTY"), (std::vector<Entry>{{"PUMPAROUND(2).DUTY", "-205000", "Watt", ""}}));
  EXPECT_EQ(Named("TOP1", "SUBCOLUMN(3).STRIPPERNAME"),
            (std::vector<Entry>{{"SUBCOLUMN(3).STRIPPERNAME", "WETSTRP", "", ""}}));
  EXPECT_EQ(Named("ABS1", "INTERF-AREA"), (std::vector<Entry>{{"INTERF-AREA", "1840", "sqm", ""}}));
  EXPECT_EQ(Named("ABS1", "PACKRATING(1).PACK-TYPE"),
            (std::vector<Entry>{{"PACKRATING(1).PACK-TYPE", "MELLAPAK", "", ""}}));
}

TEST_F(BlockImportTest, EveryModelsResultsAreThere) {
  EXPECT_EQ(Named("HX1", "VELOCITY_TUBE"), (std::vector<Entry>{{"VELOCITY_TUBE", "1.46", "m/sec", ""}}));
  EXPECT_EQ(Named("HX1", "ColdSideCurves(1).TEMP(6)"), (std::vector<Entry>{{"ColdSideCurves(1).TEMP(6)", "308.15", "", ""}}));
  EXPECT_EQ(Named("B1.COOL", "HotSideCurves(1).CURVETYPE"),
            (std::vector<Entry>{{"HotSideCurves(1).CURVETYPE", "COOLING", "", ""}}));
  EXPECT_EQ(Named("COMP1", "STAGE(1).STAGE_NO"), (std::vector<Entry>{{"STAGE(1).STAGE_NO", "1", "", ""}}));
  EXPECT_EQ(Named("PG1", "H2_PIPEOUT"), (std::vector<Entry>{{"H2_PIPEOUT", "0.02783914", "kmol/sec", ""}}));
  EXPECT_EQ(Named("PL1", "PRES_PIPEIN"), (std::vector<Entry>{{"PRES_PIPEIN", "550000", "N/sqm", ""}}));
  EXPECT_EQ(Named("FL1", "X").size(), 7u) << "one liquid fraction per component";
  EXPECT_EQ(Named("B1.R1", "CompRefName").size(), 7u);
  for (const Entry& entry : results["K2"]) EXPECT_NE(entry[0].rfind("STAGE(", 0), 0u) << "a COMPR block";
}

}  // namespace
}  // namespace corvane::testing
