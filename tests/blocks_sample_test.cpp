// The block results of the bundled sample plant read the way a host reads them, through the
// registered reader and the built toolkit: every listed block, the generic list's skips, suction
// heads and user-model numbering, and the column profiles of the refining column and its fusel
// stripper.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/support/host_env.h"
#include "tests/support/result_rows.h"
#include "tests/support/sample_plant.h"

namespace corvane::testing {
namespace {

constexpr const char* kRegistryPath = "Software\\Corvane\\BlockSample";

class BlockSampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.WriteSettings(kRegistryPath);
    com::Bstr name(SamplePlant().string()), registry(kRegistryPath);
    BSTR name_text = name.get(), registry_text = registry.get();
    VARIANT_BOOL opened = VARIANT_FALSE;
    ASSERT_EQ(reader->OpenResultsFile(&name_text, &registry_text, &opened), S_OK);
    ASSERT_EQ(opened, VARIANT_TRUE);
    for (const BlockEntry& block : SampleBlocks()) rows[block.id] = Rows(block);
  }

  std::vector<ResultRow> Rows(const BlockEntry& block) {
    com::Bstr id(block.id), sub_id(block.sub_id), type(block.type);
    BSTR id_ref = id.get(), sub_ref = sub_id.get(), type_ref = type.get();
    com::Ref<IBlockResultSet> set;
    EXPECT_EQ(reader->BlockResults(&id_ref, &sub_ref, &type_ref, set.out()), S_OK) << com::TakeErrorDescription();
    if (!set) {
      ADD_FAILURE() << "no set for " << block.id;
      return {};
    }
    com::Bstr held_id, held_type;
    EXPECT_EQ(set->get_ID(held_id.out()), S_OK);
    EXPECT_EQ(set->get_BlockType(held_type.out()), S_OK);
    EXPECT_EQ(held_id.utf8() + " " + held_type.utf8(), block.id + " " + block.type);
    return RowsOf(set.get());
  }

  // The rows of `block` whose name begins with `prefix`.
  std::vector<ResultRow> Starting(const std::string& block, const std::string& prefix) {
    std::vector<ResultRow> found;
    for (const ResultRow& row : rows[block])
      if (row[0].rfind(prefix, 0) == 0) found.push_back(row);
    return found;
  }

  HostEnvironment env;
  com::Ref<IVQMapperReader> reader = CreateRegisteredReader();
  std::map<std::string, std::vector<ResultRow>> rows;
};

TEST_F(BlockSampleTest, EveryListedBlockHasResults) {
  for (const BlockEntry& block : SampleBlocks()) EXPECT_FALSE(rows[block.id].empty()) << block.id;
}

TEST_F(BlockSampleTest, TheGenericListSkipsStreamFractionsAndMissingValues) {
  EXPECT_EQ(rows["SPLIT1"], (std::vector<ResultRow>{{"PRES", "7550000", "N/sqm", ""},
                                                    {"QCALC", "0", "Watt", ""},
                                                    {"NOUTLET", "2", "", ""}}));
  EXPECT_TRUE(Starting("COL1", "NPSH").empty()) << "a missing suction head";
  EXPECT_EQ(Starting("B1.R1", "CONV"), (std::vector<ResultRow>{{"CONV", "0.52", "", "CO"}, {"CONV", "0.21", "", "CO2"}}));
}

TEST_F(BlockSampleTest, SuctionHeadsComeDividedByStandardGravity) {
  EXPECT_EQ(rows["P1"], (std::vector<ResultRow>{{"PRES-INCR", "448675", "N/sqm", ""},
                                                {"ELEC-POWER", "2013.4", "Watt", ""},
                                                {"EFF", "0.72", "", ""},
                                                {"NPSH-AVAIL", " 10000", "N/sqm", ""},
                                                {"NPSH-REQ", " 3000.00509858106", "N/sqm", ""}}));
}

TEST_F(BlockSampleTest, UserModelVariablesAreNumbered) {
  EXPECT_EQ(rows["U1"], (std::vector<ResultRow>{{"VAR_VAL(1)", "0.95", "", ""},
                                                {"VAR_VAL(2)", "35", "", ""},
                                                {"VAR_VAL(3)", "2.5", "", ""},
                                                {"VARID(1)", "101", "", ""},
                                                {"VARID(2)", "102", "", ""},
                                                {"VAL_STRING(1)", "AEROBIC", "", ""},
                                                {"QCALC", "12500", "Watt", ""}}));
}

TEST_F(BlockSampleTest, TheRefiningColumnHasTheProfilesOfItsMainColumnAndItsStripper) {
  const std::vector<ResultRow>& all = rows["COL2"];
  ASSERT_GE(all.size(), 6u);
  EXPECT_EQ(all[6], (ResultRow{"STAGE(1).TEMP", "337.8", "K", ""})) << "the profiles follow the generic list";
  EXPECT_EQ(Starting("COL2", "STAGE(8).TEMP"), (std::vector<ResultRow>{{"STAGE(8).TEMP", "347.1", "K", ""}}));
  EXPECT_TRUE(Starting("COL2", "STAGE(1).VAPOR-FLOW").empty()) << "the condenser has no vapour";
  EXPECT_EQ(Starting("COL2", "STAGE(2).VAP-MASS"),
            (std::vector<ResultRow>{{"STAGE(2).VAP-MASS", "24013.6", "kg/hr", ""},
                                    {"STAGE(2).VAP-MASS_MASS-FLOW", "6.67044444444444", "kg/sec", ""}}));
  EXPECT_EQ(Starting("COL2", "STAGE(7).Y"), (std::vector<ResultRow>{{"STAGE(7).Y", "0.9867", "", "MEOH"}}))
      << "a missing component value is left out";
  EXPECT_EQ(Starting("COL2", "STAGE(7).Comp"),
            (std::vector<ResultRow>{{"STAGE(7).CompRefNameV", "MEOH", "!RefName", "MEOH"},
                                    {"STAGE(7).CompRefNameL", "MEOH", "!RefName", "MEOH"},
                                    {"STAGE(7).CompDbName", "", "!DbName", "MEOH"},
                                    {"STAGE(7).CompRefNameV", "H2O", "!RefName", "H2O"},
                                    {"STAGE(7).CompRefNameL", "H2O", "!RefName", "H2O"},
                                    {"STAGE(7).CompDbName", "", "!DbName", "H2O"}}))
      << "the markers of each stage and component, held once";
  const std::vector<ResultRow> stripper = Starting("COL2", "SUBCOLUMN(2).");
  EXPECT_EQ(stripper.size(), 4u + 4 + 4 + 8);
  EXPECT_EQ(stripper.front(), (ResultRow{"SUBCOLUMN(2).STAGE(1).TEMP", "348.2", "K", ""}));
  EXPECT_EQ(Starting("COL2", "SUBCOLUMN(2).STAGE(4).LIQ-MASS"),
            (std::vector<ResultRow>{{"SUBCOLUMN(2).STAGE(4).LIQ-MASS", "17.53", "kg/hr", ""},
                                    {"SUBCOLUMN(2).STAGE(4).LIQ-MASS_MASS-FLOW", "0.00486944444444444", "kg/sec", ""}}));
  EXPECT_EQ(Starting("COL2", "SUBCOLUMN(2).STAGE(1).X"),
            (std::vector<ResultRow>{{"SUBCOLUMN(2).STAGE(1).X", "0.931", "", "MEOH"},
                                    {"SUBCOLUMN(2).STAGE(1).X", "0.069", "", "H2O"}}));
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const ResultRow& row) { return row[2] == "!RefName"; }),
            2 * 2 * 8) << "two markers per component and stage of the main column; the stripper's repeat them";
}

TEST_F(BlockSampleTest, BlocksOfEveryModelAnswer) {
  std::map<std::string, std::string> types;
  for (const BlockEntry& block : SampleBlocks()) types[block.type] = block.id;
  for (const char* type : {"RADFRAC", "MULTIFRAC", "HEATX", "HEATER", "PIPELINE", "MCOMPR", "USER2", "FLASH2",
                           "RSTOIC", "MIXER", "HIERARCHY"})
    EXPECT_TRUE(types.count(type)) << "the sample has a " << type << " block";
}

}  // namespace
}  // namespace corvane::testing
