// The block results of the bundled sample plant read the way a host reads them, through the
// registered reader and the built toolkit: every listed block, the generic list's skips, suction
// heads and user-model numbering, the column profiles of the refining column and its fusel
// stripper, the sections, internal streams, reboilers, strippers, pumparounds and rate-based
// results of the columns, and the results of the exchanger, curve, compressor, pipe and
// equilibrium models.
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

TEST_F(BlockSampleTest, TheMethanolColumnHasItsSectionsItsPumparoundAndItsThermosyphon) {
  for (const char* base : {"TRAYSIZING(1).", "TRAYSIZING(2).", "PACKRATING(1).", "TRAYRATING(1).", "PACKSIZING(1)."})
    EXPECT_FALSE(Starting("COL1", base).empty()) << base;
  EXPECT_TRUE(Starting("COL1", "TRAYSIZING(3).").empty());
  EXPECT_EQ(Starting("COL1", "TRAYSIZING(2).NPASS"), (std::vector<ResultRow>{{"TRAYSIZING(2).NPASS", "2", "", ""}}));
  EXPECT_TRUE(Starting("COL1", "PACKRATING(1).DP-STAGE").empty()) << "a missing scalar result";
  EXPECT_EQ(Starting("COL1", "TRAYSIZING(1).STAGEPROFILE(12)."),
            (std::vector<ResultRow>{{"TRAYSIZING(1).STAGEPROFILE(12).FLOOD-FAC", "0.785", "", ""},
                                    {"TRAYSIZING(1).STAGEPROFILE(12).DIAM", "1.51", "meter", ""}}))
      << "the section's twelfth point, whatever its stage";
  EXPECT_TRUE(Starting("COL1", "TRAYRATING(1).STAGEPROFILE(6).DC-BACKUP").empty()) << "a missing point";
  const std::vector<ResultRow> pumparound = Starting("COL1", "PUMPAROUND(1).");
  ASSERT_EQ(pumparound.size(), 11u);
  EXPECT_EQ(pumparound.front(), (ResultRow{"PUMPAROUND(1).START_COL", "1", "", ""}));
  EXPECT_EQ(pumparound[6], (ResultRow{"PUMPAROUND(1).DUTY", "-1650000", "", ""}));
  const std::vector<ResultRow>& all = rows["COL1"];
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(std::vector<ResultRow>(all.end() - 3, all.end()),
            (std::vector<ResultRow>{{"REB_TYPE", "Thermosyphon", "", ""},
                                    {"CIRC-RATE", "0.0856074", "kmol/sec", ""},
                                    {"OUTLET-VFRAC", "0.168", "", ""}}))
      << "the reboiler comes last, its missing pressure drop left out; its duty repeats the generic list's entry, "
         "which the host holds once";
  EXPECT_EQ(std::count(all.begin(), all.end(), ResultRow{"REB-DUTY", "7183302", "Watt", ""}), 1);
}

TEST_F(BlockSampleTest, TheRegeneratorHasAKettleReboiler) {
  EXPECT_EQ(rows["COL3"].back(), (ResultRow{"REB_TYPE", "Kettle", "", ""}));
  EXPECT_EQ(Starting("COL3", "PACKSIZING(1).PACK-TYPE"),
            (std::vector<ResultRow>{{"PACKSIZING(1).PACK-TYPE", "PALL", "", ""}}));
  EXPECT_EQ(Starting("COL3", "TRAYRATING(1).STAGEPROFILE(7)."),
            (std::vector<ResultRow>{{"TRAYRATING(1).STAGEPROFILE(7).FLOOD-FAC", "0.68", "", ""},
                                    {"TRAYRATING(1).STAGEPROFILE(7).DP-TRAY", "697", "N/sqm", ""}}));
  EXPECT_TRUE(Starting("COL3", "PUMPAROUND(").empty());
}

TEST_F(BlockSampleTest, TheToppingColumnHasItsSideDrawsPumparoundsAndStrippers) {
  EXPECT_EQ(Starting("TOP1", "IS(").size(), 10u + 9 + 10 + 9) << "four internal streams, missing duties left out";
  EXPECT_EQ(Starting("TOP1", "IS(3).STOP_COL"), (std::vector<ResultRow>{{"IS(3).STOP_COL", "3", "", ""}}));
  EXPECT_EQ(Starting("TOP1", "PUMPAROUND(1)."),
            (std::vector<ResultRow>{{"PUMPAROUND(1).DRAW-STAGE", "3", "", ""},
                                    {"PUMPAROUND(1).RETURN-STAGE", "2", "", ""},
                                    {"PUMPAROUND(1).DUTY", "-612000", "Watt", ""},
                                    {"PUMPAROUND(1).RETURN-TEMP", "318.2", "K", ""},
                                    {"PUMPAROUND(1).MASS-FLOW", "3.84", "kg/sec", ""}}))
      << "a text entry has no value";
  EXPECT_EQ(Starting("TOP1", "PUMPAROUND(2).").size(), 4u) << "its missing return temperature left out";
  EXPECT_EQ(Starting("TOP1", "SUBCOLUMN(2).STRIPPERNAME"),
            (std::vector<ResultRow>{{"SUBCOLUMN(2).STRIPPERNAME", "MEOHSTRP", "", ""}}));
  EXPECT_TRUE(Starting("TOP1", "SUBCOLUMN(2).STEAM-RATE").empty()) << "a missing stripper result";
  const std::vector<ResultRow>& all = rows["TOP1"];
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(std::vector<ResultRow>(all.end() - 3, all.end()),
            (std::vector<ResultRow>{{"SUBCOLUMN(3).STRIPPERNAME", "WETSTRP", "", ""},
                                    {"SUBCOLUMN(3).BOTTOMS", "0.1782", "kg/sec", ""},
                                    {"SUBCOLUMN(3).REB-DUTY", "71000", "Watt", ""}}));
  EXPECT_TRUE(Starting("TOP1", "STRIPPERNAME").empty()) << "the main column has no stripper";
  EXPECT_TRUE(Starting("TOP1", "REB_TYPE").empty());
}

TEST_F(BlockSampleTest, TheAbsorberEndsWithItsRateBasedResults) {
  const std::vector<ResultRow>& all = rows["ABS1"];
  ASSERT_GE(all.size(), 4u);
  EXPECT_EQ(std::vector<ResultRow>(all.end() - 4, all.end()),
            (std::vector<ResultRow>{{"HETP-AVG", "0.49", "meter", ""},
                                    {"INTERF-AREA", "1840", "sqm", ""},
                                    {"CO2-FLUX", "3.19E-05", "kmol/sqm-sec", ""},
                                    {"LIQ-HOLDUP", "0.094", "", ""}}))
      << "its missing Murphree efficiency left out";
  EXPECT_EQ(Starting("ABS1", "PACKRATING(1).STAGEPROFILE(").size(), 10u + 9);
  EXPECT_TRUE(Starting("ABS1", "REB_TYPE").empty());
}

TEST_F(BlockSampleTest, BlocksOfEveryModelAnswer) {
  std::map<std::string, std::string> types;
  for (const BlockEntry& block : SampleBlocks()) types[block.type] = block.id;
  for (const char* type : {"RADFRAC", "MULTIFRAC", "PETROFRAC", "RATEFRAC", "HEATX", "HEATER", "PIPELINE", "PIPE",
                           "MCOMPR", "COMPR", "USER2", "FLASH2", "RSTOIC", "MIXER", "HIERARCHY"})
    EXPECT_TRUE(types.count(type)) << "the sample has a " << type << " block";
}

TEST_F(BlockSampleTest, TheFeedCoolerHasItsSixListsAndAHotAndAColdCurve) {
  EXPECT_EQ(Starting("HX1", "VELOCITY"), (std::vector<ResultRow>{{"VELOCITY_SHELL", "6.82", "m/sec", ""},
                                                                 {"VELOCITY_TUBE", "1.46", "m/sec", ""}}));
  EXPECT_EQ(Starting("HX1", "NBAFFLE"), (std::vector<ResultRow>{{"NBAFFLE", "14", "", ""}}));
  EXPECT_EQ(Starting("HX1", "TEMA-TYPE"), (std::vector<ResultRow>{{"TEMA-TYPE_SHELL", "AES", "", ""}}));
  EXPECT_EQ(Starting("HX1", "SHELL-IN-D"), (std::vector<ResultRow>{{"SHELL-IN-D", "0.3048", "meter", ""}}));
  EXPECT_TRUE(Starting("HX1", "LMTD-CORR").empty()) << "a missing general value";
  EXPECT_EQ(Starting("HX1", "HotSideCurves(1).CURVETYPE"),
            (std::vector<ResultRow>{{"HotSideCurves(1).CURVETYPE", "HOT-SIDE", "", ""}}));
  EXPECT_EQ(Starting("HX1", "ColdSideCurves(1).CURVETYPE"),
            (std::vector<ResultRow>{{"ColdSideCurves(1).CURVETYPE", "COLD-SIDE", "", ""}}));
  EXPECT_EQ(Starting("HX1", "HotSideCurves(1).DUTY(6)"),
            (std::vector<ResultRow>{{"HotSideCurves(1).DUTY(6)", "-281769.1", "", ""}}));
  EXPECT_EQ(Starting("HX1", "HotSideCurves(1).KMX_VAPOR").size(), 5u) << "its sixth value is missing";
}

TEST_F(BlockSampleTest, TheTrimCoolerHasItsCurveWithoutTheFlaggedPointAndItsEquilibrium) {
  EXPECT_TRUE(Starting("B1.COOL", "HotSideCurves(1).TEMP(4)").empty()) << "point 4 is flagged";
  EXPECT_EQ(Starting("B1.COOL", "HotSideCurves(1).MOLEFRAC_LIQUID"),
            (std::vector<ResultRow>{{"HotSideCurves(1).MOLEFRAC_LIQUID.CompRefName", "MEOH", "!RefName", "MEOH"},
                                    {"HotSideCurves(1).MOLEFRAC_LIQUID.CompDbName", "", "!DbName", "MEOH"},
                                    {"HotSideCurves(1).MOLEFRAC_LIQUID(5)", "0.7412", "", "MEOH"},
                                    {"HotSideCurves(1).MOLEFRAC_LIQUID(6)", "0.8332134", "", "MEOH"}}));
  const std::vector<ResultRow> f = Starting("B1.COOL", "F");
  ASSERT_EQ(f.size(), 7u) << "one feed fraction per component";
  EXPECT_EQ(f.front(), (ResultRow{"F", "0.6437809", "", "H2"}));
  EXPECT_EQ(rows["B1.COOL"].back(), (ResultRow{"CompDbName", "", "!DbName", "MEOH"})) << "the equilibrium comes last";
}

TEST_F(BlockSampleTest, TheFlashAndTheReactorHaveTheirEquilibrium) {
  EXPECT_EQ(Starting("FL1", "RK").size(), 7u);
  EXPECT_EQ(Starting("FL1", "CompRefName").size(), 7u);
  EXPECT_TRUE(Starting("B1.R1", "X").empty()) << "the reactor's outlet has no liquid";
  EXPECT_EQ(Starting("B1.R1", "Y").front(), (ResultRow{"Y", "0.6437809", "", "H2"}));
}

TEST_F(BlockSampleTest, TheCompressorsStagesCoolersAndPerformanceSetsAndNothingForASingleStage) {
  EXPECT_EQ(Starting("COMP1", "STAGE(2).STAGE_NO"), (std::vector<ResultRow>{{"STAGE(2).STAGE_NO", "2", "", ""}}));
  EXPECT_EQ(Starting("COMP1", "STAGE(1).TOTALWORK"),
            (std::vector<ResultRow>{{"STAGE(1).TOTALWORK", "197602.5", "Watt", ""}}));
  EXPECT_EQ(Starting("COMP1", "STAGE(1).DUTY"), (std::vector<ResultRow>{{"STAGE(1).DUTY", "-40832.56", "Watt", ""}}))
      << "the intercooler's";
  EXPECT_EQ(Starting("COMP1", "STAGE(2).SPEED"), (std::vector<ResultRow>{{"STAGE(2).SPEED", "11250", "rpm", ""}}))
      << "the second performance set's";
  EXPECT_TRUE(Starting("K2", "STAGE(").empty()) << "a COMPR block has its generic results only";
  EXPECT_EQ(rows["K2"].size(), 6u);
}

TEST_F(BlockSampleTest, ThePipesHaveInletAndOutletValuesOfQuantitiesAndComponents) {
  EXPECT_EQ(Starting("PL1", "REYNOLDS"), (std::vector<ResultRow>{{"REYNOLDS_PIPEIN", "214300", "", ""}}));
  EXPECT_EQ(Starting("PL1", "FLOW-REGIME_"), (std::vector<ResultRow>{{"FLOW-REGIME_PIPEIN", "LIQUID", "", ""},
                                                                     {"FLOW-REGIME_PIPEOUT", "LIQUID", "", ""}}));
  EXPECT_EQ(Starting("PL1", "MEOH_"), (std::vector<ResultRow>{{"MEOH_PIPEIN", "0.07433999", "kmol/sec", ""},
                                                              {"MEOH_PIPEOUT", "0.07433999", "kmol/sec", ""}}));
  EXPECT_EQ(Starting("PG1", "LIQ-HOLDUP"), (std::vector<ResultRow>{{"LIQ-HOLDUP_PIPEOUT", "0", "", ""}}));
  EXPECT_EQ(rows["PG1"].back(), (ResultRow{"MEOH_PIPEOUT", "0.0001015627", "kmol/sec", ""}));
}

}  // namespace
}  // namespace corvane::testing
