// BlockResults through the interface over the real toolkit in-process: the identity of the set,
// the generic result list (keys, typed values, skips, the suction heads, the user-model
// numbering), the dispatch by block type, and the failure rule, with one routine replaced for
// each fault.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "blocks/block_lists.h"
#include "blocks/late_bound_set.h"
#include "tests/support/block_reader.h"
#include "tests/support/recording_set.h"

namespace corvane::testing {
namespace {

// ---- Replaced routines, each forwarding to the real one and changing one thing ----

struct Faults {
  int tknres_calls = 0, tknres_status = 0;
  LONG tknres_entries = -1, tknres_fields = -1;  // -1: as the toolkit answered
  std::vector<LONG> tkbres_fields_given;         // M as each TKBRES call received it
  LONG tkbres_returned = -1;                      // the count TKBRES leaves; -1: as answered
  int tkncol_calls = 0;
};
Faults g_faults;

void CountingTKNRES(char* block, tk_width width, tk_int* entries, tk_int* fields, tk_int* status) {
  ++g_faults.tknres_calls;
  ::TKNRES(block, width, entries, fields, status);
  if (g_faults.tknres_status) *status = g_faults.tknres_status;
  if (g_faults.tknres_entries != -1) *entries = g_faults.tknres_entries;
  if (g_faults.tknres_fields != -1) *fields = g_faults.tknres_fields;
}

void RecordingTKBRES(char* block, tk_width bw, tk_int* count, tk_int* fields, char* names, tk_width nw,
                     char* components, tk_width cw, tk_int* types, tk_int* integers, char* texts, tk_width tw,
                     double* reals, char* value_texts, tk_width vw, char* units, tk_width uw) {
  g_faults.tkbres_fields_given.push_back(*fields);
  ::TKBRES(block, bw, count, fields, names, nw, components, cw, types, integers, texts, tw, reals, value_texts, vw,
           units, uw);
  if (g_faults.tkbres_returned != -1) *count = g_faults.tkbres_returned;
}

void CountingTKNCOL(char* block, tk_width width, tk_int* columns) {
  ++g_faults.tkncol_calls;
  ::TKNCOL(block, width, columns);
}

class BlockResultsTest : public BlockReaderTest {
 protected:
  BlockResultsTest() {
    g_faults = Faults{};
    table().TKNRES = &CountingTKNRES;
    table().TKBRES = &RecordingTKBRES;
    table().TKNCOL = &CountingTKNCOL;
  }

  // The rows of a block B of `type` whose generic list is `results` (JSON entries).
  std::vector<ResultRow> ListRows(const std::string& type, const std::string& results) {
    Open(SummaryOf({R"({"id": "B", "type": ")" + type + R"(", "results": [)" + results + "]}"}));
    return Rows("B", type);
  }
};

// ---- The set and its identity ----

TEST_F(BlockResultsTest, NoRunOpenGivesAnEmptySetWithoutIdentityAndCallsNothing) {
  com::Ref<IBlockResultSet> set;
  ASSERT_EQ(BlockResults("B", "FLASH2", set, "SUB"), S_OK);
  ASSERT_TRUE(set);
  com::Bstr id, sub_id, type;
  ASSERT_EQ(set->get_ID(id.out()), S_OK);
  ASSERT_EQ(set->get_SubID(sub_id.out()), S_OK);
  ASSERT_EQ(set->get_BlockType(type.out()), S_OK);
  EXPECT_EQ(id.utf8() + sub_id.utf8() + type.utf8(), "");
  EXPECT_TRUE(RowsOf(set.get()).empty());
  EXPECT_EQ(g_faults.tknres_calls, 0);
}

TEST_F(BlockResultsTest, TheSetCarriesTheBlocksIDSubIDAndType) {
  Open(SummaryOf({R"({"id": "R1", "type": "RSTOIC", "results": [{"name": "NREAC", "integer": 2}]})"}));
  com::Ref<IBlockResultSet> set;
  ASSERT_EQ(BlockResults("R1", "RSTOIC", set, "SUB-2"), S_OK);
  com::Bstr id, sub_id, type;
  ASSERT_EQ(set->get_ID(id.out()), S_OK);
  ASSERT_EQ(set->get_SubID(sub_id.out()), S_OK);
  ASSERT_EQ(set->get_BlockType(type.out()), S_OK);
  EXPECT_EQ(id.utf8(), "R1");
  EXPECT_EQ(sub_id.utf8(), "SUB-2");
  EXPECT_EQ(type.utf8(), "RSTOIC");
  EXPECT_EQ(RowsOf(set.get()), (std::vector<ResultRow>{{"NREAC", "2", "", ""}}));
}

TEST_F(BlockResultsTest, AFailingTKNRESLeavesOnlyTheIdentityNotEvenTheColumnResults) {
  const std::string column = R"({"id": "C1", "type": "RADFRAC", "results": [{"name": "NSTAGE", "integer": 3}],
                                 "column": {"columns": [{"stages": 1, "profiles": [
                                   {"property": "TEMP", "values": [300.0]}]}]}})";
  Open(SummaryOf({column}));
  g_faults.tknres_status = 13;
  EXPECT_TRUE(Rows("C1", "RADFRAC").empty());
  EXPECT_TRUE(Rows("NOSUCH", "RADFRAC").empty()) << "a block the run does not have fails TKNRES itself";
  EXPECT_EQ(g_faults.tkncol_calls, 0);
  EXPECT_TRUE(g_faults.tkbres_fields_given.empty());
}

// ---- The generic list ----

TEST_F(BlockResultsTest, EntriesAreKeyedByTheirUpperCasedNameWithUnitsAndComponent) {
  std::vector<ResultRow> rows = ListRows("RSTOIC", R"(
      {"name": "Temp", "real": 523.15, "units": "K"},
      {"name": "NREAC", "integer": -5},
      {"name": "phase", "text": "  VL "},
      {"name": "CONV", "component": "CO", "real": 0.52},
      {"name": "RXN-EXTENT", "component": ["CO2", "H2O"], "real": 1e-7, "units": "kmol/sec"})");
  EXPECT_EQ(rows, (std::vector<ResultRow>{
                      {"TEMP", "523.15", "K", ""},
                      {"NREAC", "-5", "", ""},
                      {"PHASE", "VL", "", ""},
                      {"CONV", "0.52", "", "CO"},
                      {"RXN-EXTENT", "1E-07", "kmol/sec", "CO2"},
                  }));
  EXPECT_EQ(g_faults.tkbres_fields_given, (std::vector<LONG>{2}));
}

TEST_F(BlockResultsTest, StreamFractionsAndEntriesWithoutValueAreSkipped) {
  std::vector<ResultRow> rows = ListRows("FSPLIT", R"(
      {"name": "STREAMFRAC", "real": 0.05},
      {"name": "streamfrac", "real": 0.95},
      {"name": "MISSING", "real": null},
      {"name": "BLANK", "text": "   "},
      {"name": "PRES", "real": 7550000.0, "units": "N/sqm"})");
  EXPECT_EQ(rows, (std::vector<ResultRow>{{"PRES", "7550000", "N/sqm", ""}}));
}

TEST_F(BlockResultsTest, SuctionHeadsAreDividedByStandardGravityWithABlankInPlaceOfTheSign) {
  struct Case {
    const char* entry;
    std::optional<ResultRow> row;
  } cases[] = {
      {R"({"name": "NPSH-REQ", "real": 19.6133, "units": "N/sqm"})", ResultRow{"NPSH-REQ", " 2", "N/sqm", ""}},
      {R"({"name": "NPSH-AVAIL", "real": -19.6133})", ResultRow{"NPSH-AVAIL", "-2", "", ""}},
      {R"({"name": "npsh-avail", "real": 0.0})", ResultRow{"NPSH-AVAIL", " 0", "", ""}},
      {R"({"name": "NPSH-REQ", "real": null})", std::nullopt},
      {R"({"name": "NPSH-REQ", "integer": 98})", ResultRow{"NPSH-REQ", " 9.9932188871837", "", ""}},
      {R"({"name": "NPSH-AVAIL", "text": "HIGH"})", ResultRow{"NPSH-AVAIL", "HIGH", "", ""}},
      {R"({"name": "NPSH", "real": 19.6133})", ResultRow{"NPSH", "19.6133", "", ""}},
  };
  for (const Case& c : cases) {
    std::vector<ResultRow> expected;
    if (c.row) expected.push_back(*c.row);
    EXPECT_EQ(ListRows("PUMP", c.entry), expected) << c.entry;
  }
}

TEST_F(BlockResultsTest, UserModelVariablesAreNumberedInRunsOfTheSameKey) {
  struct Case {
    const char* type;
    const char* results;
    std::vector<ResultRow> rows;
  } cases[] = {
      {"USER2",
       R"({"name": "VARID", "integer": 1}, {"name": "VARID", "integer": 2}, {"name": "VAR_VAL", "real": 1.5},
          {"name": "VAR_VAL", "real": 2.5}, {"name": "VAR_VAL", "real": 3.5})",
       {{"VARID(1)", "1", "", ""}, {"VARID(2)", "2", "", ""}, {"VAR_VAL(1)", "1.5", "", ""},
        {"VAR_VAL(2)", "2.5", "", ""}, {"VAR_VAL(3)", "3.5", "", ""}}},
      {"USER",
       R"({"name": "VAR_VAL", "real": 1.5, "units": "K"}, {"name": "VAR_VAL", "real": null},
          {"name": "VAR_VAL", "real": 3.5}, {"name": "STREAMFRAC", "real": 1}, {"name": "var_val", "real": 4.5})",
       {{"VAR_VAL(1)", "1.5", "", ""}, {"VAR_VAL(2)", "3.5", "", ""}, {"VAR_VAL(3)", "4.5", "", ""}}},
      {"USER2",
       R"({"name": "VARID", "integer": 1}, {"name": "VAR_VAL", "real": 1}, {"name": "VARID", "integer": 2},
          {"name": "VAL_STRING", "text": "ON"}, {"name": "TEMP", "real": 300}, {"name": "VAL_STRING", "text": "OFF"})",
       {{"VARID(1)", "1", "", ""}, {"VAR_VAL(1)", "1", "", ""}, {"VARID(1)", "2", "", ""},
        {"VAL_STRING(1)", "ON", "", ""}, {"TEMP", "300", "", ""}, {"VAL_STRING(1)", "OFF", "", ""}}},
      {"FLASH2", R"({"name": "VARID", "integer": 1, "component": "CO"}, {"name": "VARID", "integer": 2, "units": "K"})",
       {{"VARID", "1", "", "CO"}, {"VARID", "2", "K", ""}}},
      {"user", R"({"name": "VARID", "integer": 1}, {"name": "VARID", "integer": 2})",
       {{"VARID", "1", "", ""}, {"VARID", "2", "", ""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ListRows(c.type, c.results), c.rows) << c.type << " " << c.results;
}

TEST_F(BlockResultsTest, ABlockWithoutEntriesStillReachesItsModel) {
  Open(SummaryOf({R"({"id": "C1", "type": "RADFRAC"})"}));
  EXPECT_TRUE(Rows("C1", "RADFRAC").empty());
  EXPECT_EQ(g_faults.tkncol_calls, 1);
  EXPECT_EQ(g_faults.tkbres_fields_given, (std::vector<LONG>{1})) << "TKBRES is called with M = 1 for M = 0";
}

TEST_F(BlockResultsTest, ComponentFieldCountsBelowOneAreHandedOnAsOne) {
  Open(SummaryOf({R"({"id": "M1", "type": "MIXER", "results": [{"name": "PRES", "real": 1e5}]})"}));
  for (LONG fields : {0, -1, -2147483647 - 1}) {
    g_faults.tknres_fields = fields;
    EXPECT_EQ(Rows("M1", "MIXER"), (std::vector<ResultRow>{{"PRES", "100000", "", ""}})) << fields;
  }
  EXPECT_EQ(g_faults.tkbres_fields_given, (std::vector<LONG>{1, 1, 1}));
}

// ---- The dispatch ----

TEST(BlockDispatchTest, EachTypeReachesItsModelExactlyAsWritten) {
  using M = BlockModel;
  struct Case {
    const char* type;
    std::optional<BlockModel> model;
    bool equilibrium;
  } cases[] = {
      {"RADFRAC", M::Column, false},      {"MULTIFRAC", M::Column, false},   {"EXTRACT", M::Column, false},
      {"PETROFRAC", M::Column, false},    {"RATEFRAC", M::Column, false},    {"HEATER", M::Exchanger, true},
      {"HEATX", M::Exchanger, false},     {"MHEATX", M::Exchanger, false},   {"PIPELINE", M::Pipe, false},
      {"PIPE", M::Pipe, false},           {"COMPR", M::Compressor, false},   {"MCOMPR", M::Compressor, false},
      {"USER", std::nullopt, false},      {"USER2", std::nullopt, false},    {"FLASH2", std::nullopt, true},
      {"FLASH3", std::nullopt, true},     {"RSTOIC", std::nullopt, true},    {"RYIELD", std::nullopt, true},
      {"MIXER", std::nullopt, false},     {"radfrac", std::nullopt, false},  {"Heater", std::nullopt, false},
      {"flash2", std::nullopt, false},    {"RADFRAC ", std::nullopt, false}, {"", std::nullopt, false},
      {"PIPE-LINE", std::nullopt, false}, {"MCOMPRS", std::nullopt, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ModelOf(c.type), c.model) << '"' << c.type << '"';
    EXPECT_EQ(ReportsEquilibrium(c.type), c.equilibrium) << '"' << c.type << '"';
  }
}

TEST_F(BlockResultsTest, OnlyTheColumnTypesAskForColumns) {
  const char* types[] = {"RADFRAC", "MULTIFRAC", "EXTRACT", "PETROFRAC", "RATEFRAC", "radfrac",
                         "HEATER",  "MCOMPR",    "PIPE",    "USER",      "MIXER"};
  Open(SummaryOf({R"({"id": "B", "type": "RADFRAC"})"}));
  for (const char* type : types) {
    g_faults.tkncol_calls = 0;
    EXPECT_TRUE(Rows("B", type).empty()) << type;
    EXPECT_EQ(g_faults.tkncol_calls, ModelOf(type) == BlockModel::Column ? 1 : 0) << type;
  }
}

// ---- Bad counts and failures ----

TEST_F(BlockResultsTest, CountsBeyondWhatWasSizedFailTheCallWithADescription) {
  const std::string block = R"({"id": "M1", "type": "MIXER", "results": [{"name": "PRES", "real": 1e5}]})";
  struct Case {
    LONG announced, fields, returned;
    const char* description;
  } cases[] = {
      {32768, -1, -1, "Overflow: TKBRES entry count 32768 exceeds 32767"},
      {2147483647, -1, -1, "Overflow: TKBRES entry count 2147483647 exceeds 32767"},
      {1, -1, 12, "Subscript out of range: index 12 of an array of 11"},
      {1, -1, 40000, "Overflow: TKBRES entry count 40000 exceeds 32767"},
      {30000, 200, -1, "Overflow: TKBRES component field count 6002000 exceeds 4194304"},
      {0, 2147483647, -1, "Overflow: TKBRES component field count 21474836470 exceeds 4194304"},
  };
  Open(SummaryOf({block}));
  for (const Case& c : cases) {
    g_faults.tknres_entries = c.announced;
    g_faults.tknres_fields = c.fields;
    g_faults.tkbres_returned = c.returned;
    EXPECT_EQ(FailureOf("M1", "MIXER"), c.description);
  }
}

TEST_F(BlockResultsTest, CountsThatComeBackSmallerOrNegativeWalkWhatTheyLeave) {
  Open(SummaryOf({R"({"id": "M1", "type": "MIXER", "results": [{"name": "PRES", "real": 1e5}, {"name": "N", "integer": 1}]})"}));
  struct Case {
    LONG announced, returned;
    std::vector<ResultRow> rows;
  } cases[] = {
      {2, 1, {{"PRES", "100000", "", ""}}},
      {2, -3, {}},
      {-5, -1, {}},
      {2, 11, {{"PRES", "100000", "", ""}, {"N", "1", "", ""}}},  // the spare entries are blank
  };
  for (const Case& c : cases) {
    g_faults.tknres_entries = c.announced;
    g_faults.tkbres_returned = c.returned;
    EXPECT_EQ(Rows("M1", "MIXER"), c.rows) << c.announced << " " << c.returned;
  }
}

TEST_F(BlockResultsTest, AMissingRoutineFailsTheCall) {
  Open(SummaryOf({R"({"id": "M1", "type": "MIXER", "results": [{"name": "PRES", "real": 1e5}]})"}));
  table().TKBRES = nullptr;
  EXPECT_EQ(FailureOf("M1", "MIXER"), "Routine TKBRES not found in sumaccess.so");
  table().TKBRES = &RecordingTKBRES;
  table().TKNCOL = nullptr;
  EXPECT_EQ(FailureOf("M1", "RADFRAC"), "Routine TKNCOL not found in sumaccess.so");
  EXPECT_EQ(Rows("M1", "MIXER").size(), 1u) << "a block not of a column type never asks for columns";
}

// A host whose classes are not registered cannot make the set: that is the failure of the call.
TEST(BlockResultsHostTest, ASetTheHostCannotMakeFailsTheCallWithADescription) {
  HostEnvironment env(false);
  com::Ref<IVQMapperReader> reader = CreateInProcessReader();
  com::Bstr id("B"), sub_id(""), type("FLASH2");
  BSTR id_ref = id.get(), sub_ref = sub_id.get(), type_ref = type.get();
  com::Ref<IBlockResultSet> set;
  EXPECT_TRUE(FAILED(reader->BlockResults(&id_ref, &sub_ref, &type_ref, set.out())));
  EXPECT_FALSE(set);
  EXPECT_EQ(com::TakeErrorDescription().rfind("Host call CreateObject BlockResultSet failed", 0), 0u);
}

// The generic list against a recording set whose n-th Add fails: the failure ends the list.
TEST_F(BlockResultsTest, AFailingAddEndsTheListWithTheHostsDescription) {
  Open(SummaryOf({R"({"id": "M1", "type": "MIXER", "results": [
               {"name": "PRES", "real": 1e5}, {"name": "TEMP", "real": 300}, {"name": "N", "integer": 1}]})"}));
  com::Ref<RecordingSet> recording = com::Ref<RecordingSet>::Adopt(new RecordingSet());
  recording->FailAdd(2);
  LateBoundSet set(recording.get());
  BlockIDBuffer block = BlockIDBuffer::FromText("M1");
  try {
    AddGenericResults(set, block, 3, 0, "MIXER", 1e35);
    ADD_FAILURE() << "the failing Add was not raised";
  } catch (const RunTimeFailure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::HostCall);
    EXPECT_STREQ(failure.what(), "Host call Add failed: scripted Add failure");
  }
  EXPECT_EQ(recording->calls(), (std::vector<AddCall>{{"PRES", "100000", "", ""}}));
}

// ---- AddValueList ----

TEST(AddValueListTest, AddsEachPresentRealUnderPrefixAndName) {
  struct Case {
    const char* prefix;
    LONG count;
    std::vector<double> values;
    std::vector<AddCall> calls;
  } cases[] = {
      {"", 3, {1.5, 1e35, -2}, {{"Temp", "1.5", "K", ""}, {"b-name", "-2", "kg/hr", ""}}},
      {"SUBCOLUMN(2).", 2, {0.25, 3e35}, {{"SUBCOLUMN(2).Temp", "0.25", "K", ""}}},
      {"X.", 0, {1, 2, 3}, {}},
      {"X.", -4, {1, 2, 3}, {}},
      {"", 1, {std::nextafter(1e35, 0.0)}, {{"Temp", "1E+35", "K", ""}}},
  };
  for (const Case& c : cases) {
    com::Ref<RecordingSet> recording = com::Ref<RecordingSet>::Adopt(new RecordingSet());
    LateBoundSet set(recording.get());
    RealEntries list(3);
    const char* names[] = {"Temp", "  mid  ", " b-name"};
    const char* units[] = {"K", "", "kg/hr"};
    for (int i = 1; i <= 3; ++i) {
      list.Names(i) = Record<TK_RESULT_NAME_WIDTH>::FromText(names[i - 1]);
      list.Units(i) = Record<TK_UNITS_WIDTH>::FromText(units[i - 1]);
      if (i <= static_cast<int>(c.values.size())) list.Values(i) = c.values[static_cast<std::size_t>(i - 1)];
    }
    AddValueList(set, c.prefix, c.count, list.Values, list.Names, list.Units, 1e35);
    EXPECT_EQ(recording->calls(), c.calls) << c.prefix << " " << c.count;
  }
}

TEST(AddValueListTest, ACountBeyondTheArraysOrAbove32767FailsInsteadOfReadingPastThem) {
  com::Ref<RecordingSet> recording = com::Ref<RecordingSet>::Adopt(new RecordingSet());
  LateBoundSet set(recording.get());
  RealEntries list(2);
  list.Names(1) = Record<TK_RESULT_NAME_WIDTH>::FromText("A");
  list.Names(2) = Record<TK_RESULT_NAME_WIDTH>::FromText("B");
  try {
    AddValueList(set, "", 3, list.Values, list.Names, list.Units, 1e35);
    ADD_FAILURE() << "no failure";
  } catch (const RunTimeFailure& failure) {
    EXPECT_STREQ(failure.what(), "Subscript out of range: index 3 of an array of 2");
  }
  EXPECT_EQ(recording->calls().size(), 2u) << "the positions the arrays hold were added";
  try {
    AddValueList(set, "", 32768, list.Values, list.Names, list.Units, 1e35);
    ADD_FAILURE() << "no failure";
  } catch (const RunTimeFailure& failure) {
    EXPECT_STREQ(failure.what(), "Overflow: value list count 32768 exceeds 32767");
  }
}

}  // namespace
}  // namespace corvane::testing
