// Column results through BlockResults over the real toolkit in-process: columns and their
// prefixes, scalar, mass-flow and component profiles with their marker entries, the order of the
// entries, the profile mends, and bad counts, with one routine replaced for each fault.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/block_reader.h"
#include "tests/support/scripted_toolkit.h"

namespace corvane::testing {
namespace {

// ---- Replaced routines, each forwarding to the real one and changing one thing ----

struct Faults {
  std::vector<std::string> calls;  // the column routines called, with their column
  std::optional<LONG> tkncol_columns;  // none: as the toolkit answered
  LONG tkprof_stages = -1, tkprof_components = -1, tkprof_properties = -1;
  LONG tkprop_type = -1;           // the type code every entry gets
  int tkpro1_status = 0, tkpro2_status = 0, tkprfr_status = 0;
  std::string tkpro1_failing;      // the property whose TKPRO1 fails ("" for every one)
  LONG tkpro1_returned = -1, tkpro2_returned_components = -1;
  bool tkpro2_blank_second_id = false;
  std::vector<std::string> tkprfr_path;  // the records of the last TKPRFR call, trimmed of zeros
  std::string tkprfr_list;
};
Faults g_faults;

std::string Field(const char* text, int width) { return ArgumentText(text, width); }
std::string ZeroTrimmed(const char* record) { return std::string(record, strnlen(record, 16)); }

void ColumnsTKNCOL(char* block, tk_width width, tk_int* columns) {
  g_faults.calls.push_back("TKNCOL");
  ::TKNCOL(block, width, columns);
  if (g_faults.tkncol_columns) *columns = *g_faults.tkncol_columns;
}
void ColumnsTKPROF(char* block, tk_width width, tk_int* column, tk_int* stages, tk_int* components,
                   tk_int* properties) {
  g_faults.calls.push_back("TKPROF " + std::to_string(*column));
  ::TKPROF(block, width, column, stages, components, properties);
  if (g_faults.tkprof_stages != -1) *stages = g_faults.tkprof_stages;
  if (g_faults.tkprof_components != -1) *components = g_faults.tkprof_components;
  if (g_faults.tkprof_properties != -1) *properties = g_faults.tkprof_properties;
}
void ColumnsTKPROP(char* block, tk_width width, tk_int* column, tk_int* count, tk_int* types, char* names,
                   tk_width names_width, tk_int* status) {
  g_faults.calls.push_back("TKPROP " + std::to_string(*column) + " " + std::to_string(*count));
  ::TKPROP(block, width, column, count, types, names, names_width, status);
  if (g_faults.tkprop_type != -1)
    for (int i = 0; i < *count; ++i) types[i] = g_faults.tkprop_type;
}
void ColumnsTKPRO1(char* block, tk_width bw, char* property, tk_width pw, tk_int* column, tk_int* stages,
                   double* values, char* basis, tk_width basw, char* units, tk_width uw, tk_int* status) {
  const std::string name = Field(property, pw);
  g_faults.calls.push_back("TKPRO1 " + name + " " + std::to_string(*column) + " " + std::to_string(*stages));
  ::TKPRO1(block, bw, property, pw, column, stages, values, basis, basw, units, uw, status);
  if (g_faults.tkpro1_status && (g_faults.tkpro1_failing.empty() || g_faults.tkpro1_failing == name))
    *status = g_faults.tkpro1_status;
  if (g_faults.tkpro1_returned != -1) *stages = g_faults.tkpro1_returned;
}
void ColumnsTKPRO2(char* block, tk_width bw, char* property, tk_width pw, tk_int* column, tk_int* components,
                   char* ids, tk_width iw, tk_int* stages, double* table, char* basis, tk_width basw, char* units,
                   tk_width uw, tk_int* status) {
  g_faults.calls.push_back("TKPRO2 " + Field(property, pw) + " " + std::to_string(*column) + " " +
                           std::to_string(*components) + " " + std::to_string(*stages));
  ::TKPRO2(block, bw, property, pw, column, components, ids, iw, stages, table, basis, basw, units, uw, status);
  if (g_faults.tkpro2_status) *status = g_faults.tkpro2_status;
  if (g_faults.tkpro2_blank_second_id) std::memset(ids + iw, ' ', static_cast<std::size_t>(iw));
  if (g_faults.tkpro2_returned_components != -1) *components = g_faults.tkpro2_returned_components;
}
void ColumnsTKPRFR(char* block, tk_width bw, char* path, tk_width pw, tk_int* path_count, char* list, tk_width lw,
                   tk_int* list_count, tk_int* stages, double* values, char* basis, tk_width basw, char* units,
                   tk_width uw, tk_int* status) {
  g_faults.calls.push_back("TKPRFR " + std::to_string(*path_count) + " " + std::to_string(*list_count) + " " +
                           std::to_string(*stages));
  g_faults.tkprfr_path.clear();
  for (int i = 0; i < *path_count; ++i) g_faults.tkprfr_path.push_back(ZeroTrimmed(path + i * pw));
  g_faults.tkprfr_list = std::string(list, static_cast<std::size_t>(lw));
  ::TKPRFR(block, bw, path, pw, path_count, list, lw, list_count, stages, values, basis, basw, units, uw, status);
  if (g_faults.tkprfr_status) *status = g_faults.tkprfr_status;
}

// A column of `stages` stages with the components MEOH and H2O and the profiles given (JSON).
std::string Column(int stages, const std::string& profiles) {
  return R"({"stages": )" + std::to_string(stages) + R"(, "components": ["MEOH", "H2O"], "profiles": [)" + profiles +
         "]}";
}
// A column block C of `type` with `columns` (JSON).
std::string ColumnBlock(const std::string& type, const std::vector<std::string>& columns) {
  std::string text = R"({"id": "C", "type": ")" + type + R"(", "column": {"columns": [)";
  for (std::size_t i = 0; i < columns.size(); ++i) text += (i ? ", " : "") + columns[i];
  return text + "]}}";
}

const std::string kTemp = R"({"property": "TEMP", "units": "K", "values": [337.2, null, 384.9]})";
const std::string kMass =
    R"({"property": "LIQ-MASS", "basis": "MASS-FLOW", "units": "kg/hr", "values": [3600, 7200, null]})";
const std::string kMole = R"({"property": "VAP-FLOW", "basis": "MOLE-FLOW", "units": "kmol/sec", "values": [1, 2, 3]})";
const std::string kX =
    R"({"property": "X", "basis": "MOLE-FRAC", "component_values": [[0.9, 0.1], [null, 0.4], [0.1, 0.8]]})";

std::vector<ResultRow> Markers(int stage, const std::string& component) {
  const std::string base = "STAGE(" + std::to_string(stage) + ").";
  return {{base + "CompRefNameV", component, "!RefName", component},
          {base + "CompRefNameL", component, "!RefName", component},
          {base + "CompDbName", "", "!DbName", component}};
}

class ColumnResultsTest : public BlockReaderTest {
 protected:
  ColumnResultsTest() {
    g_faults = Faults{};
    table().TKNCOL = &ColumnsTKNCOL;
    table().TKPROF = &ColumnsTKPROF;
    table().TKPROP = &ColumnsTKPROP;
    table().TKPRO1 = &ColumnsTKPRO1;
    table().TKPRO2 = &ColumnsTKPRO2;
    table().TKPRFR = &ColumnsTKPRFR;
  }
  // The column entries of block C (the reboiler's type of a RADFRAC block left out).
  std::vector<ResultRow> ColumnRows(const std::string& type, const std::vector<std::string>& columns) {
    Open(SummaryOf({ColumnBlock(type, columns)}));
    g_faults.calls.clear();
    std::vector<ResultRow> rows;
    for (ResultRow& row : Rows("C", type))
      if (row[0] != "REB_TYPE") rows.push_back(std::move(row));
    return rows;
  }
};

TEST_F(ColumnResultsTest, ScalarProfilesAreKeyedByStageWithoutPrefixInTheMainColumn) {
  EXPECT_EQ(ColumnRows("RADFRAC", {Column(3, kTemp + ", " + kMole)}),
            (std::vector<ResultRow>{{"STAGE(1).TEMP", "337.2", "K", ""},
                                    {"STAGE(3).TEMP", "384.9", "K", ""},
                                    {"STAGE(1).VAP-FLOW", "1", "kmol/sec", ""},
                                    {"STAGE(2).VAP-FLOW", "2", "kmol/sec", ""},
                                    {"STAGE(3).VAP-FLOW", "3", "kmol/sec", ""}}))
      << "a missing stage is left out; a mole-flow basis gives one run";
  EXPECT_EQ(g_faults.calls, (std::vector<std::string>{"TKNCOL", "TKPROF 1", "TKPROP 1 2", "TKPRO1 TEMP 1 3",
                                                      "TKPRO1 VAP-FLOW 1 3"}));
}

TEST_F(ColumnResultsTest, SubColumnsCarryTheirPrefix) {
  const std::string one = R"({"stages": 4, "profiles": [{"property": "TEMP", "values": [1, 2, 3, 4]}]})";
  std::vector<ResultRow> rows = ColumnRows("PETROFRAC", {one, R"({"stages": 0})", one});
  EXPECT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[3], (ResultRow{"STAGE(4).TEMP", "4", "", ""}));
  EXPECT_EQ(rows[4], (ResultRow{"SUBCOLUMN(3).STAGE(1).TEMP", "1", "", ""}));
  EXPECT_EQ(rows[7], (ResultRow{"SUBCOLUMN(3).STAGE(4).TEMP", "4", "", ""}));
  EXPECT_EQ(g_faults.calls, (std::vector<std::string>{"TKNCOL", "TKPROF 1", "TKPROP 1 1", "TKPRO1 TEMP 1 4",
                                                      "TKPROF 2", "TKPROP 2 0", "TKPROF 3", "TKPROP 3 1",
                                                      "TKPRO1 TEMP 3 4"}));
}

TEST_F(ColumnResultsTest, AMassFlowProfileIsAddedAgainConvertedToTheUnitsSet) {
  EXPECT_EQ(ColumnRows("RADFRAC", {Column(3, kMass)}),
            (std::vector<ResultRow>{{"STAGE(1).LIQ-MASS", "3600", "kg/hr", ""},
                                    {"STAGE(2).LIQ-MASS", "7200", "kg/hr", ""},
                                    {"STAGE(1).LIQ-MASS_MASS-FLOW", "1", "kg/sec", ""},
                                    {"STAGE(2).LIQ-MASS_MASS-FLOW", "2", "kg/sec", ""}}));
  EXPECT_EQ(g_faults.tkprfr_path, (std::vector<std::string>{"BLOCK", "RADFRAC", "C               ", "RAD_PR2S"}))
      << "the block ID record holds the ID followed by blanks";
  EXPECT_EQ(g_faults.tkprfr_list, std::string(16, '\0'));
  EXPECT_EQ(g_faults.calls.back(), "TKPRFR 4 1 3");
}

TEST_F(ColumnResultsTest, ComponentProfilesGoComponentByComponentWithTheirMarkers) {
  std::vector<ResultRow> expected = {{"SUBCOLUMN(2).STAGE(1).X", "0.9", "", "MEOH"}};
  auto append = [&](std::vector<ResultRow> rows) { expected.insert(expected.end(), rows.begin(), rows.end()); };
  append(Markers(1, "MEOH"));
  append(Markers(2, "MEOH"));  // a missing value, its markers all the same
  append({{"SUBCOLUMN(2).STAGE(3).X", "0.1", "", "MEOH"}});
  append(Markers(3, "MEOH"));
  append({{"SUBCOLUMN(2).STAGE(1).X", "0.1", "", "H2O"}});
  append(Markers(1, "H2O"));
  append({{"SUBCOLUMN(2).STAGE(2).X", "0.4", "", "H2O"}});
  append(Markers(2, "H2O"));
  append({{"SUBCOLUMN(2).STAGE(3).X", "0.8", "", "H2O"}});
  append(Markers(3, "H2O"));
  EXPECT_EQ(ColumnRows("MULTIFRAC", {R"({"stages": 0})", Column(3, kX)}), expected);
  EXPECT_EQ(g_faults.calls.back(), "TKPRO2 X 2 2 3");
}

TEST_F(ColumnResultsTest, MarkersRepeatedByAnotherPropertyOrColumnAreHeldOnce) {
  const std::string y = R"({"property": "Y", "component_values": [[0.5, 0.5]]})";
  const std::string column = R"({"stages": 1, "components": ["MEOH", "H2O"], "profiles": [)" + y + "]}";
  std::vector<ResultRow> rows = ColumnRows("EXTRACT", {column, column});
  std::vector<ResultRow> expected = {{"STAGE(1).Y", "0.5", "", "MEOH"}};
  for (const ResultRow& marker : Markers(1, "MEOH")) expected.push_back(marker);
  expected.push_back({"STAGE(1).Y", "0.5", "", "H2O"});
  for (const ResultRow& marker : Markers(1, "H2O")) expected.push_back(marker);
  expected.push_back({"SUBCOLUMN(2).STAGE(1).Y", "0.5", "", "MEOH"});
  expected.push_back({"SUBCOLUMN(2).STAGE(1).Y", "0.5", "", "H2O"});
  EXPECT_EQ(rows, expected) << "the host keeps one of each repeated marker entry";
}

TEST_F(ColumnResultsTest, AComponentWithABlankIDHasItsValuesWithoutComponentAndNoMarkers) {
  g_faults.tkpro2_blank_second_id = true;
  std::vector<ResultRow> rows =
      ColumnRows("RADFRAC", {Column(1, R"({"property": "X", "component_values": [[0.9, 0.1]]})")});
  std::vector<ResultRow> expected = {{"STAGE(1).X", "0.9", "", "MEOH"}};
  for (const ResultRow& marker : Markers(1, "MEOH")) expected.push_back(marker);
  expected.push_back({"STAGE(1).X", "0.1", "", ""});
  EXPECT_EQ(rows, expected);
}

TEST_F(ColumnResultsTest, EntriesFollowTheOrderOfColumnsThenProperties) {
  std::vector<ResultRow> rows = ColumnRows("RATEFRAC", {Column(3, kX + ", " + kMass + ", " + kTemp), Column(3, kTemp)});
  EXPECT_EQ(rows.front(), (ResultRow{"STAGE(1).X", "0.9", "", "MEOH"}));
  ASSERT_EQ(rows.size(), 31u);
  EXPECT_EQ(rows[11], (ResultRow{"STAGE(1).X", "0.1", "", "H2O"})) << "MEOH's 2 values and 9 markers before";
  EXPECT_EQ(rows[23], (ResultRow{"STAGE(1).LIQ-MASS", "3600", "kg/hr", ""}));
  EXPECT_EQ(rows[25], (ResultRow{"STAGE(1).LIQ-MASS_MASS-FLOW", "1", "kg/sec", ""}));
  EXPECT_EQ(rows[27], (ResultRow{"STAGE(1).TEMP", "337.2", "K", ""}));
  EXPECT_EQ(rows[29], (ResultRow{"SUBCOLUMN(2).STAGE(1).TEMP", "337.2", "K", ""}));
}

TEST_F(ColumnResultsTest, NoColumnsMeansNoColumnResultsAtAll) {
  for (LONG columns : {0, -1, -2147483647 - 1}) {
    g_faults.tkncol_columns = columns;
    EXPECT_TRUE(ColumnRows("RADFRAC", {Column(3, kTemp)}).empty()) << columns;
    EXPECT_EQ(g_faults.calls, (std::vector<std::string>{"TKNCOL"})) << columns;
  }
}

TEST_F(ColumnResultsTest, APropertyOfAnotherTypeCodeIsNotRead) {
  for (LONG type : {0, 3, -1 - 1}) {
    g_faults.tkprop_type = type;
    EXPECT_TRUE(ColumnRows("RADFRAC", {Column(3, kTemp + ", " + kX)}).empty()) << type;
    EXPECT_EQ(g_faults.calls, (std::vector<std::string>{"TKNCOL", "TKPROF 1", "TKPROP 1 2"})) << type;
  }
}

// ---- The profile mends ----

TEST_F(ColumnResultsTest, AProfileWhoseReadFailsAddsNothingForItsPropertyOnly) {
  g_faults.tkpro1_status = 16;
  g_faults.tkpro1_failing = "TEMP";
  EXPECT_EQ(ColumnRows("RADFRAC", {Column(3, kTemp + ", " + kMole)}),
            (std::vector<ResultRow>{{"STAGE(1).VAP-FLOW", "1", "kmol/sec", ""},
                                    {"STAGE(2).VAP-FLOW", "2", "kmol/sec", ""},
                                    {"STAGE(3).VAP-FLOW", "3", "kmol/sec", ""}}));
  g_faults = Faults{};
  g_faults.tkpro1_status = 16;
  EXPECT_TRUE(ColumnRows("RADFRAC", {Column(3, kMass)}).empty()) << "no mass-flow entries either";
  g_faults = Faults{};
  g_faults.tkpro2_status = 16;
  EXPECT_EQ(ColumnRows("RADFRAC", {Column(3, kX + ", " + kMole)}).size(), 3u);
}

TEST_F(ColumnResultsTest, AFailedConversionAddsNoMassFlowEntries) {
  const std::string tonnes = R"({"property": "LIQ-MASS", "basis": "MASS-FLOW", "units": "t/d", "values": [1, 2, 3]})";
  EXPECT_EQ(ColumnRows("RADFRAC", {Column(3, tonnes)}).size(), 3u) << "t/d is no unit of the units file";
  g_faults.tkprfr_status = 1;
  EXPECT_EQ(ColumnRows("RADFRAC", {Column(3, kMass)}).size(), 2u);
}

TEST_F(ColumnResultsTest, AProfileWithNoStagesOrNoComponentsAddsNothingAndTheBlockGoesOn) {
  const std::string no_components = R"({"stages": 2, "profiles": [{"property": "X", "component_values": [[], []]},
      {"property": "VAP-FLOW", "basis": "MOLE-FLOW", "units": "kmol/sec", "values": [5, 6]}]})";
  std::vector<ResultRow> rows =
      ColumnRows("RADFRAC", {R"({"stages": 0, "profiles": [{"property": "TEMP", "values": []}]})", no_components});
  EXPECT_EQ(rows, (std::vector<ResultRow>{{"SUBCOLUMN(2).STAGE(1).VAP-FLOW", "5", "kmol/sec", ""},
                                          {"SUBCOLUMN(2).STAGE(2).VAP-FLOW", "6", "kmol/sec", ""}}));
  EXPECT_EQ(g_faults.calls, (std::vector<std::string>{"TKNCOL", "TKPROF 1", "TKPROP 1 1", "TKPROF 2", "TKPROP 2 2",
                                                      "TKPRO1 VAP-FLOW 2 2"}))
      << "no profile routine is called for an empty profile";
}

TEST_F(ColumnResultsTest, AProfileThatComesBackShorterAddsOnlyTheStagesItHolds) {
  g_faults.tkpro1_returned = 1;
  EXPECT_EQ(ColumnRows("RADFRAC", {Column(3, kMole)}),
            (std::vector<ResultRow>{{"STAGE(1).VAP-FLOW", "1", "kmol/sec", ""}}));
  g_faults = Faults{};
  g_faults.tkpro2_returned_components = 1;
  EXPECT_EQ(ColumnRows("RADFRAC", {Column(3, kX)}).size(), 2u + 3 * 3) << "MEOH only, on the table's own layout";
}

// ---- Bad counts ----

TEST_F(ColumnResultsTest, CountsBeyondWhatWasSizedFailTheCallWithADescription) {
  struct Case {
    Faults faults;
    std::string profiles;
    const char* description;
  };
  auto faults = [](auto change) {
    Faults f;
    change(f);
    return f;
  };
  const Case cases[] = {
      {faults([](Faults& f) { f.tkncol_columns = 32768; }), kTemp, "Overflow: TKNCOL column count 32768 exceeds 32767"},
      {faults([](Faults& f) { f.tkprof_properties = 32768; }), kTemp,
       "Overflow: TKPROP property count 32768 exceeds 32767"},
      {faults([](Faults& f) { f.tkprof_stages = 32768; }), kTemp, "Overflow: TKPRO1 stage count 32768 exceeds 32767"},
      {faults([](Faults& f) { f.tkprof_components = 40000; }), kX,
       "Overflow: TKPRO2 component count 40000 exceeds 32767"},
      {faults([](Faults& f) {
         f.tkprof_stages = 30000;
         f.tkprof_components = 30000;
       }),
       kX, "Overflow: TKPRO2 table count 900000000 exceeds 4194304"},
      {faults([](Faults& f) { f.tkpro1_returned = 4; }), kTemp, "Subscript out of range: index 4 of an array of 3"},
      {faults([](Faults& f) { f.tkpro2_returned_components = 3; }), kX,
       "Subscript out of range: index 3 of an array of 2"},
  };
  for (const Case& c : cases) {
    Open(SummaryOf({ColumnBlock("RADFRAC", {Column(3, c.profiles)})}));
    g_faults = c.faults;
    EXPECT_EQ(FailureOf("C", "RADFRAC"), c.description);
  }
}

TEST_F(ColumnResultsTest, AMissingProfileRoutineFailsTheCall) {
  Open(SummaryOf({ColumnBlock("RADFRAC", {Column(3, kMass)})}));
  table().TKPRFR = nullptr;
  EXPECT_EQ(FailureOf("C", "RADFRAC"), "Routine TKPRFR not found in sumaccess.so");
}

}  // namespace
}  // namespace corvane::testing
