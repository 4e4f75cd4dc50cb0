// Strippers and pumparounds of a PETROFRAC block through BlockResults over the real toolkit
// in-process: stripper names and results and pumparounds across columns with their prefixes, the
// statuses that end a step, every pumparound read with the count its column announced, and bad
// counts, with one routine replaced for each fault.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/block_reader.h"
#include "tests/support/scripted_toolkit.h"

namespace corvane::testing {
namespace {

struct Faults {
  std::vector<std::string> calls;
  std::optional<LONG> tknpet_results, tknpet_pumparounds, tknpet_pumparound_results;  // for every column
  int tkptrs_status = 0, tkptpp_status = 0;
  std::optional<LONG> tkptrs_count, tkptpp_count, tkptpp_first_count;
  int tkptpp_blank_name = 0;  // the entry (from 1) whose name is blanked
  int tkptpp_odd_type = 0;    // the entry (from 1) given type code 4
  std::vector<std::string> names_given;  // the stripper name buffer as each TKPTRS call got it
};
Faults g_faults;

void StrippersTKNPET(char* block, tk_width width, tk_int* column, tk_int* stages, tk_int* components,
                     tk_int* profiles, tk_int* results, tk_int* pumparounds, tk_int* pumparound_results,
                     tk_int* rate_based, tk_int* sections, tk_int* ninth, tk_int* tenth, tk_int* eleventh,
                     tk_int* twelfth) {
  g_faults.calls.push_back("TKNPET " + std::to_string(*column));
  ::TKNPET(block, width, column, stages, components, profiles, results, pumparounds, pumparound_results, rate_based,
           sections, ninth, tenth, eleventh, twelfth);
  if (g_faults.tknpet_results) *results = *g_faults.tknpet_results;
  if (g_faults.tknpet_pumparounds) *pumparounds = *g_faults.tknpet_pumparounds;
  if (g_faults.tknpet_pumparound_results) *pumparound_results = *g_faults.tknpet_pumparound_results;
}
void StrippersTKPTRS(char* block, tk_width width, tk_int* column, tk_int* count, char* name, tk_width name_width,
                     char* names, tk_width names_width, double* values, char* texts, tk_width texts_width,
                     char* units, tk_width units_width, tk_int* status) {
  g_faults.calls.push_back("TKPTRS " + std::to_string(*column) + " " + std::to_string(*count));
  g_faults.names_given.emplace_back(name, static_cast<std::size_t>(name_width));
  ::TKPTRS(block, width, column, count, name, name_width, names, names_width, values, texts, texts_width, units,
           units_width, status);
  if (g_faults.tkptrs_status && *column == 2) *status = g_faults.tkptrs_status;
  if (g_faults.tkptrs_count) *count = *g_faults.tkptrs_count;
}
void StrippersTKPTPP(char* block, tk_width width, tk_int* pumparound, tk_int* count, char* names,
                     tk_width names_width, tk_int* codes, tk_int* integers, double* reals, char* texts,
                     tk_width texts_width, char* units, tk_width units_width, tk_int* status) {
  g_faults.calls.push_back("TKPTPP " + std::to_string(*pumparound) + " " + std::to_string(*count));
  const bool first = *pumparound == 1;
  ::TKPTPP(block, width, pumparound, count, names, names_width, codes, integers, reals, texts, texts_width, units,
           units_width, status);
  if (g_faults.tkptpp_blank_name)
    std::memset(names + (g_faults.tkptpp_blank_name - 1) * names_width, ' ', static_cast<std::size_t>(names_width));
  if (g_faults.tkptpp_odd_type) codes[g_faults.tkptpp_odd_type - 1] = 4;
  if (g_faults.tkptpp_status) *status = g_faults.tkptpp_status;
  if (g_faults.tkptpp_count) *count = *g_faults.tkptpp_count;
  if (first && g_faults.tkptpp_first_count) *count = *g_faults.tkptpp_first_count;
}

// A crude column: pumparounds on the main column (given by the block), strippers on columns 2
// and 3, and a pumparound on column 3.
const std::string kCrude = R"({"id": "C", "type": "PETROFRAC", "column": {
  "columns": [
    {"stages": 2},
    {"stages": 1, "stripper": {"name": "STRIP1", "results": [
        {"name": "STEAM-RATE", "value": 0.11, "units": "kg/sec"}, {"name": "BOTTOMS", "value": null}]}},
    {"stages": 1, "stripper": {"name": "STRIP2", "results": [{"name": "STEAM-RATE", "value": 0.2, "units": "kg/sec"}]},
     "pumparounds": [{"results": [{"name": "DUTY", "real": -500000, "units": "Watt"}]}]}],
  "pumparounds": [
    {"results": [{"name": "DRAW-STAGE", "integer": 8}, {"name": "DUTY", "real": -2100000, "units": "Watt"},
                 {"name": "MODE", "text": "DUTY"}, {"name": "TEMP", "real": null, "units": "K"}]},
    {"results": [{"name": "DUTY", "real": -1000000, "units": "Watt"}]}]}})";

const std::vector<ResultRow> kMainPumparounds = {{"PUMPAROUND(1).DRAW-STAGE", "8", "", ""},
                                                 {"PUMPAROUND(1).DUTY", "-2100000", "Watt", ""},
                                                 {"PUMPAROUND(2).DUTY", "-1000000", "Watt", ""}};
const std::vector<ResultRow> kFirstStripper = {{"SUBCOLUMN(2).STRIPPERNAME", "STRIP1", "", ""},
                                               {"SUBCOLUMN(2).STEAM-RATE", "0.11", "kg/sec", ""}};
const std::vector<ResultRow> kSecondStripper = {{"SUBCOLUMN(3).STRIPPERNAME", "STRIP2", "", ""},
                                                {"SUBCOLUMN(3).STEAM-RATE", "0.2", "kg/sec", ""},
                                                {"SUBCOLUMN(3).PUMPAROUND(1).DUTY", "-500000", "Watt", ""}};

std::vector<ResultRow> Joined(std::initializer_list<std::vector<ResultRow>> parts) {
  std::vector<ResultRow> all;
  for (const std::vector<ResultRow>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class StrippersTest : public BlockReaderTest {
 protected:
  StrippersTest() {
    g_faults = Faults{};
    table().TKNPET = &StrippersTKNPET;
    table().TKPTRS = &StrippersTKPTRS;
    table().TKPTPP = &StrippersTKPTPP;
  }
  std::vector<ResultRow> CrudeRows(const std::string& type = "PETROFRAC") {
    Open(SummaryOf({kCrude}));
    g_faults.calls.clear();
    g_faults.names_given.clear();
    return Rows("C", type);
  }
};

TEST_F(StrippersTest, StrippersAndPumparoundsAreFiledColumnByColumnUnderTheColumnPrefix) {
  EXPECT_EQ(CrudeRows(), Joined({kMainPumparounds, kFirstStripper, kSecondStripper}))
      << "no text pumparound entry, no missing value";
  EXPECT_EQ(g_faults.calls, (std::vector<std::string>{"TKNPET 1", "TKPTPP 1 4", "TKPTPP 2 4", "TKNPET 2",
                                                      "TKPTRS 2 2", "TKNPET 3", "TKPTRS 3 1", "TKPTPP 1 1"}))
      << "no stripper read for the main column, none of its pumparounds read with what the first left";
}

TEST_F(StrippersTest, TheStripperNameBufferStartsAsZeroBytesAndServesEveryColumn) {
  CrudeRows();
  EXPECT_EQ(g_faults.names_given, (std::vector<std::string>{std::string(8, '\0'), "STRIP1  "}));
}

TEST_F(StrippersTest, OnlyAPetrofracBlockReadsStrippers) {
  for (const char* type : {"RADFRAC", "MULTIFRAC", "EXTRACT", "RATEFRAC"}) {
    for (const ResultRow& row : CrudeRows(type)) EXPECT_EQ(row[0], "REB_TYPE") << type;
    EXPECT_TRUE(g_faults.calls.empty()) << type;
  }
}

TEST_F(StrippersTest, AFailedStripperReadLeavesOutItsColumnsStripperOnly) {
  g_faults.tkptrs_status = 16;
  EXPECT_EQ(CrudeRows(), Joined({kMainPumparounds, kSecondStripper}));
}

TEST_F(StrippersTest, EveryPumparoundIsReadWithTheCountItsColumnAnnounced) {
  g_faults.tkptpp_first_count = 0;
  EXPECT_EQ(CrudeRows(), Joined({{kMainPumparounds[2]}, kFirstStripper, {kSecondStripper[0], kSecondStripper[1]}}))
      << "a first pumparound that answers no entries does not end its column's pumparounds";
  EXPECT_EQ(g_faults.calls, (std::vector<std::string>{"TKNPET 1", "TKPTPP 1 4", "TKPTPP 2 4", "TKNPET 2",
                                                      "TKPTRS 2 2", "TKNPET 3", "TKPTRS 3 1", "TKPTPP 1 1"}));
}

TEST_F(StrippersTest, NoPumparoundResultsMeansNoPumparoundRead) {
  for (LONG none : {0, -1, -2147483647 - 1}) {
    g_faults = Faults{};
    g_faults.tknpet_pumparound_results = none;
    EXPECT_EQ(CrudeRows(), Joined({kFirstStripper, {kSecondStripper[0], kSecondStripper[1]}})) << none;
    EXPECT_EQ(g_faults.calls, (std::vector<std::string>{"TKNPET 1", "TKNPET 2", "TKPTRS 2 2", "TKNPET 3",
                                                        "TKPTRS 3 1"}))
        << none;
  }
  g_faults = Faults{};
  g_faults.tknpet_results = 0;
  EXPECT_EQ(CrudeRows(), Joined({kMainPumparounds, {kSecondStripper[2]}})) << "no stripper read without results";
}

TEST_F(StrippersTest, APumparoundEntryIsAddedByItsValueAloneAndItsStatusIsNotExamined) {
  g_faults.tkptpp_blank_name = 1;
  g_faults.tkptpp_odd_type = 2;
  g_faults.tkptpp_status = 16;
  std::vector<ResultRow> rows = CrudeRows();
  EXPECT_EQ(std::vector<ResultRow>(rows.begin(), rows.begin() + 2),
            (std::vector<ResultRow>{{"PUMPAROUND(1).", "8", "", ""}, {"PUMPAROUND(2).", "-1000000", "Watt", ""}}))
      << "an empty name ends the key in ).; a type code 4 entry has no value";
}

TEST_F(StrippersTest, ListsAreReadAsFarAsTheirRoutinesFilledThem) {
  g_faults.tkptpp_count = 1;
  g_faults.tkptrs_count = 1;
  EXPECT_EQ(CrudeRows(), Joined({{kMainPumparounds[0]}, {kMainPumparounds[2]}, kFirstStripper, kSecondStripper}));
  g_faults = Faults{};
  g_faults.tkptpp_count = 7;
  g_faults.tkptrs_count = 5;
  EXPECT_EQ(CrudeRows(), Joined({kMainPumparounds, kFirstStripper, kSecondStripper}))
      << "no rows beyond those each read was handed";
}

TEST_F(StrippersTest, CountsBeyondWhatWasSizedOr16BitsFailTheCallWithADescription) {
  struct Case {
    void (*fault)(Faults&);
    const char* description;
  } cases[] = {
      {[](Faults& f) { f.tknpet_results = 32768; }, "Overflow: TKPTRS stripper result count 32768 exceeds 32767"},
      {[](Faults& f) { f.tknpet_pumparound_results = 40000; }, "Overflow: TKPTPP result count 40000 exceeds 32767"},
      {[](Faults& f) { f.tknpet_pumparounds = 32768; }, "Overflow: TKNPET pumparound count 32768 exceeds 32767"},
      {[](Faults& f) { f.tknpet_pumparounds = 2147483647; },
       "Overflow: TKNPET pumparound count 2147483647 exceeds 32767"},
      {[](Faults& f) { f.tkptpp_count = 15; }, "Subscript out of range: index 15 of an array of 14"},
      {[](Faults& f) { f.tkptrs_count = 13; }, "Subscript out of range: index 13 of an array of 12"},
  };
  for (const Case& c : cases) {
    Open(SummaryOf({kCrude}));
    g_faults = Faults{};
    c.fault(g_faults);
    EXPECT_EQ(FailureOf("C", "PETROFRAC"), c.description);
  }
}

}  // namespace
}  // namespace corvane::testing
