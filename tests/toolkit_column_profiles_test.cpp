// The toolkit's column profiles (TKPROF, TKPROP, TKPRO1, TKPRO2) and their conversion (TKPRFR):
// the counts of each column, profiles by name and kind, the component table laid out by the count
// passed in, the count protocol, and the conversion to the units set's units with its failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/toolkit_run.h"
#include "toolkit/status.h"
#include "toolkit/testing/toolkit_session.h"

namespace corvane::toolkit::testing {
namespace {

const std::string kUnits =
    "unit TEMP K 1\nunit TEMP C 1 273.15\n"
    "unit MASS-FLOW kg/sec 1\nunit MASS-FLOW kg/hr 0.0002777777777777778\nunit MASS-FLOW t/hr 0.2777777777777778\n"
    "unit MOLE-FLOW kmol/sec 1\n"
    "set SI\n  TEMP K\n  MASS-FLOW kg/sec\nend\n";

const std::string kRun = R"json({
  "format": "corvane-summary", "version": 1,
  "components": [{"id": "MEOH"}, {"id": "H2O"}, {"id": "CO2"}],
  "blocks": [
    {"id": "COL", "type": "RADFRAC",
     "column": {"columns": [
       {"stages": 3, "components": ["MEOH", "H2O", "CO2"],
        "profiles": [
          {"property": "TEMP", "units": "C", "basis": "TEMP", "values": [64.05, 70.0, null]},
          {"property": "LIQ-MASS", "basis": "MASS-FLOW", "units": "kg/hr", "values": [3600.0, 7200.0, null]},
          {"property": "X", "basis": "MOLE-FRAC", "component_values": [[0.9, 0.1, 0.0], [0.5, 0.4, 0.1], [0.1, 0.8, null]]}
        ]},
       {"stages": 2, "profiles": [{"property": "VAP-FLOW", "basis": "MOLE-FLOW", "units": "kmol/sec", "values": [1, 2]}]}
     ]}},
    {"id": "HX", "type": "HEATX"}
  ]
})json";

class ColumnProfileRoutines : public ToolkitRunTest<kRun> {
 protected:
  void SetUp() override {
    session_.SetSettings(session_.Write("units.cfg", kUnits), session_.PropertiesPath());
    ToolkitRunTest::SetUp();
  }

  std::string block_ = Padded("COL", 256);
};

TEST_F(ColumnProfileRoutines, TKPROFGivesEachColumnsCounts) {
  struct Case {
    const char* block;
    tk_int column, stages, components, profiles;
  } cases[] = {{"COL", 1, 3, 3, 3}, {"COL", 2, 2, 0, 1}, {"COL", 3, 0, 0, 0}, {"COL", 0, 0, 0, 0}, {"HX", 1, 0, 0, 0},
               {"NOSUCH", 1, 0, 0, 0}};
  for (const Case& c : cases) {
    std::string id = Padded(c.block, 256);
    tk_int column = c.column, stages = -1, components = -1, profiles = -1;
    TKPROF(id.data(), 256, &column, &stages, &components, &profiles);
    EXPECT_EQ(std::vector<tk_int>({stages, components, profiles}),
              std::vector<tk_int>({c.stages, c.components, c.profiles}))
        << c.block << " " << c.column;
  }
}

TEST_F(ColumnProfileRoutines, TKPROPListsTheProfilesWithTheirTypeCodes) {
  tk_int column = 1, count = 5, status = -1;
  std::vector<tk_int> types(5, -1);
  std::string names(5 * 12, '#');
  TKPROP(block_.data(), 256, &column, &count, types.data(), names.data(), 12, &status);
  EXPECT_EQ(status, TK_OK);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(types, (std::vector<tk_int>{1, 1, 2, 0, 0}));
  EXPECT_EQ(Records(names, 12), (std::vector<std::string>{Padded("TEMP", 12), Padded("LIQ-MASS", 12), Padded("X", 12),
                                                          Padded("", 12), Padded("", 12)}));
  count = 1;
  TKPROP(block_.data(), 256, &column, &count, types.data(), names.data(), 12, &status);
  EXPECT_EQ(count, 3) << "the true count comes back";
  column = 9;
  count = 2;
  TKPROP(block_.data(), 256, &column, &count, types.data(), names.data(), 12, &status);
  EXPECT_EQ(status, TK_UNKNOWN_ITEM);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(session_.LogLines().back(), "TKPROP: the block \"COL\" has no column 9");
}

TEST_F(ColumnProfileRoutines, TKPRO1GivesAStageProfileByName) {
  std::string property = Padded("LIQ-MASS", 12), basis(12, '#'), units(16, '#');
  std::vector<double> values(4, -1.0);
  tk_int column = 1, stages = 4, status = -1;
  TKPRO1(block_.data(), 256, property.data(), 12, &column, &stages, values.data(), basis.data(), 12, units.data(), 16,
         &status);
  EXPECT_EQ(status, TK_OK);
  EXPECT_EQ(stages, 3);
  EXPECT_EQ(values, (std::vector<double>{3600.0, 7200.0, kMissing, -1.0})) << "the spare value is left alone";
  EXPECT_EQ(basis, Padded("MASS-FLOW", 12));
  EXPECT_EQ(units, Padded("kg/hr", 16));

  values.assign(2, -1.0);
  stages = 2;
  TKPRO1(block_.data(), 256, property.data(), 12, &column, &stages, values.data(), basis.data(), 12, units.data(), 16,
         &status);
  EXPECT_EQ(values, (std::vector<double>{3600.0, 7200.0})) << "no more than the count given";
  EXPECT_EQ(stages, 3);
}

TEST_F(ColumnProfileRoutines, TKPRO1AndTKPRO2RefuseAnotherKindOrNameAndWriteNothingElse) {
  struct Case {
    const char* property;
    tk_int column;
    bool component_profile;
    const char* log;
  } cases[] = {
      {"X", 1, false, "TKPRO1: the column has no stage profile \"X\""},
      {"NOSUCH", 1, false, "TKPRO1: the column has no stage profile \"NOSUCH\""},
      {"TEMP", 1, true, "TKPRO2: the column has no component profile \"TEMP\""},
      {"TEMP", 4, false, "TKPRO1: the block \"COL\" has no column 4"},
  };
  for (const Case& c : cases) {
    std::string property = Padded(c.property, 12), basis(12, '#'), units(16, '#'), ids(3 * 8, '#');
    std::vector<double> values(9, -1.0);
    tk_int column = c.column, stages = 3, components = 3, status = -1;
    if (c.component_profile)
      TKPRO2(block_.data(), 256, property.data(), 12, &column, &components, ids.data(), 8, &stages, values.data(),
             basis.data(), 12, units.data(), 16, &status);
    else
      TKPRO1(block_.data(), 256, property.data(), 12, &column, &stages, values.data(), basis.data(), 12, units.data(),
             16, &status);
    EXPECT_EQ(status, TK_UNKNOWN_ITEM) << c.property;
    EXPECT_EQ(values, std::vector<double>(9, -1.0)) << c.property;
    EXPECT_EQ(basis + units + ids, std::string(12 + 16 + 24, '#')) << c.property;
    EXPECT_EQ(stages + components, 6) << c.property;
    EXPECT_EQ(session_.LogLines().back(), c.log);
  }
}

TEST_F(ColumnProfileRoutines, TKPRO2LaysTheTableOutByTheComponentCountPassedIn) {
  std::string property = Padded("X", 12), basis(12, '#'), units(16, '#');
  {
    std::string ids(4 * 8, '#');
    std::vector<double> table(4 * 3, -1.0);
    tk_int column = 1, components = 4, stages = 3, status = -1;
    TKPRO2(block_.data(), 256, property.data(), 12, &column, &components, ids.data(), 8, &stages, table.data(),
           basis.data(), 12, units.data(), 16, &status);
    EXPECT_EQ(status, TK_OK);
    EXPECT_EQ(components, 3);
    EXPECT_EQ(stages, 3);
    EXPECT_EQ(Records(ids, 8), (std::vector<std::string>{Padded("MEOH", 8), Padded("H2O", 8), Padded("CO2", 8),
                                                         Padded("", 8)}));
    EXPECT_EQ(table, (std::vector<double>{0.9, 0.1, 0.0, -1.0, 0.5, 0.4, 0.1, -1.0, 0.1, 0.8, kMissing, -1.0}));
    EXPECT_EQ(basis, Padded("MOLE-FRAC", 12));
  }
  {
    std::string ids(2 * 8, '#');
    std::vector<double> table(2 * 2, -1.0);
    tk_int column = 1, components = 2, stages = 2, status = -1;
    TKPRO2(block_.data(), 256, property.data(), 12, &column, &components, ids.data(), 8, &stages, table.data(),
           basis.data(), 12, units.data(), 16, &status);
    EXPECT_EQ(table, (std::vector<double>{0.9, 0.1, 0.5, 0.4})) << "only the room given, row by row";
    EXPECT_EQ(components, 3);
    EXPECT_EQ(stages, 3);
  }
}

// A TKPRFR call as the reader makes it, for `block` of `type`, with `path` records (zero-padded).
struct Conversion {
  tk_int status;
  std::vector<double> values;
  std::string units;
};
Conversion Convert(const std::string& block, const std::vector<std::string>& path, std::vector<double> values,
                   const std::string& basis_text, const std::string& units_text, tk_int list_count = 1) {
  std::string id = Padded(block, 256), records(path.size() * 16, '\0'), list(16, '\0');
  for (std::size_t i = 0; i < path.size(); ++i)
    std::memcpy(&records[i * 16], path[i].data(), std::min<std::size_t>(16, path[i].size()));
  std::string basis = Padded(basis_text, 12), units = Padded(units_text, 16);
  tk_int path_count = static_cast<tk_int>(path.size()), stages = static_cast<tk_int>(values.size()), status = -1;
  TKPRFR(id.data(), 256, records.data(), 16, &path_count, list.data(), 16, &list_count, &stages, values.data(),
         basis.data(), 12, units.data(), 16, &status);
  return {status, values, testing::Trimmed(units)};
}

TEST_F(ColumnProfileRoutines, TKPRFRConvertsToTheUnitsOfTheSetForTheBasis) {
  const std::vector<std::string> path = {"BLOCK", "RADFRAC", Padded("COL", 16), "RAD_PR2S"};
  Conversion mass = Convert("COL", path, {3600.0, 7200.0, kMissing}, "MASS-FLOW", "kg/hr");
  EXPECT_EQ(mass.status, TK_OK);
  EXPECT_DOUBLE_EQ(mass.values[0], 1.0);
  EXPECT_DOUBLE_EQ(mass.values[1], 2.0);
  EXPECT_EQ(mass.values[2], kMissing) << "a missing value stays missing";
  EXPECT_EQ(mass.units, "kg/sec");
  Conversion temperature = Convert("COL", path, {64.05}, "TEMP", "C");
  EXPECT_EQ(temperature.status, TK_OK);
  EXPECT_DOUBLE_EQ(temperature.values[0], 337.2) << "the offsets are applied";
  EXPECT_EQ(temperature.units, "K");
  EXPECT_DOUBLE_EQ(Convert("COL", path, {1.0}, "MASS-FLOW", "kg/sec").values[0], 1.0);
}

TEST_F(ColumnProfileRoutines, TKPRFRRefusesWhatItCannotConvertAndLeavesTheValues) {
  const std::vector<std::string> path = {"BLOCK", "RADFRAC", "COL", "RAD_PR2S"};
  struct Case {
    std::string block;
    std::vector<std::string> path;
    std::string basis, units;
    tk_int list_count, status;
    const char* log;
  } cases[] = {
      {"COL", path, "MOLE-FLOW", "kmol/sec", 1, TK_UNKNOWN_ITEM,
       "TKPRFR: the units set has no units of the quantity \"MOLE-FLOW\""},
      {"COL", path, "MASS-FLOW", "lb/hr", 1, TK_UNKNOWN_ITEM,
       "TKPRFR: the units file defines no unit \"lb/hr\" of the quantity \"MASS-FLOW\""},
      {"COL", path, "", "", 1, TK_UNKNOWN_ITEM, "TKPRFR: the units set has no units of the quantity \"\""},
      {"COL", {"BLOCK", "MULTIFRAC", "COL", "RAD_PR2S"}, "MASS-FLOW", "kg/hr", 1, TK_BAD_ARGUMENT,
       "TKPRFR: the path does not name the block \"COL\""},
      {"COL", {"STREAM", "RADFRAC", "COL", "RAD_PR2S"}, "MASS-FLOW", "kg/hr", 1, TK_BAD_ARGUMENT,
       "TKPRFR: the path does not name the block \"COL\""},
      {"COL", {"BLOCK", "RADFRAC", "COL"}, "MASS-FLOW", "kg/hr", 1, TK_BAD_ARGUMENT,
       "TKPRFR: the path is four records and the list one"},
      {"COL", path, "MASS-FLOW", "kg/hr", 2, TK_BAD_ARGUMENT, "TKPRFR: the path is four records and the list one"},
      {"NOSUCH", path, "MASS-FLOW", "kg/hr", 1, TK_UNKNOWN_BLOCK, "TKPRFR: the run has no block \"NOSUCH\""},
  };
  for (const Case& c : cases) {
    Conversion result = Convert(c.block, c.path, {3600.0}, c.basis, c.units, c.list_count);
    EXPECT_EQ(result.status, c.status) << c.log;
    EXPECT_EQ(result.values, (std::vector<double>{3600.0})) << c.log;
    EXPECT_EQ(result.units, c.units) << c.log;
    EXPECT_EQ(session_.LogLines().back(), c.log);
  }
}

TEST(ColumnProfileConversion, ABlockIDLongerThanAPathRecordIsComparedOnItsFirst16Characters) {
  ToolkitSession session;
  session.SetSettings(session.Write("units.cfg", kUnits), session.PropertiesPath());
  const std::string id = "A-COLUMN-WITH-A-LONG-ID";
  ASSERT_EQ(session.Read(R"({"format": "corvane-summary", "version": 1, "blocks": [{"id": ")" + id +
                         R"(", "type": "RADFRAC"}]})"),
            TK_OK);
  Conversion result = Convert(id, {"BLOCK", "RADFRAC", id.substr(0, 16), "RAD_PR2S"}, {3600.0}, "MASS-FLOW", "kg/hr");
  EXPECT_EQ(result.status, TK_OK);
  EXPECT_DOUBLE_EQ(result.values[0], 1.0);
}

}  // namespace
}  // namespace corvane::toolkit::testing
