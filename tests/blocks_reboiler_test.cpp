// The reboiler of a RADFRAC column through BlockResults over the real toolkit in-process: kettle or
// thermosyphon by the three counts, the thermosyphon's results under their own names, a failed
// read, the block types that get no reboiler entry, and bad counts, with one routine replaced
// for each fault.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/block_reader.h"

namespace corvane::testing {
namespace {

struct Faults {
  std::vector<std::string> calls;
  std::optional<std::vector<LONG>> tktrnr_counts;  // A, B, C
  std::optional<LONG> tktrrs_results;
  int tktrrs_status = 0;
};
Faults g_faults;

void ReboilerTKTRNR(char* block, tk_width width, tk_int* results, tk_int* properties, tk_int* locations) {
  g_faults.calls.push_back("TKTRNR");
  ::TKTRNR(block, width, results, properties, locations);
  if (g_faults.tktrnr_counts) {
    *results = (*g_faults.tktrnr_counts)[0];
    *properties = (*g_faults.tktrnr_counts)[1];
    *locations = (*g_faults.tktrnr_counts)[2];
  }
}
void ReboilerTKTRRS(char* block, tk_width width, tk_int* results, tk_int* properties, tk_int* locations, char* names,
                    tk_width names_width, double* values, char* texts, tk_width texts_width, char* units,
                    tk_width units_width, char* property_names, tk_width property_width, char* location_names,
                    tk_width location_width, double* table, tk_int* status) {
  g_faults.calls.push_back("TKTRRS " + std::to_string(*results) + " " + std::to_string(*properties) + " " +
                           std::to_string(*locations));
  ::TKTRRS(block, width, results, properties, locations, names, names_width, values, texts, texts_width, units,
           units_width, property_names, property_width, location_names, location_width, table, status);
  if (g_faults.tktrrs_status) *status = g_faults.tktrrs_status;
  if (g_faults.tktrrs_results) *results = *g_faults.tktrrs_results;
}

const std::string kThermosyphon = R"("thermosyphon": {
  "results": [{"name": "REB-DUTY", "value": 7183302.0, "quantity": "HEAT", "units": "Watt"},
              {"name": "PDROP", "value": null, "units": "N/sqm"},
              {"name": "CIRC-RATE", "value": 0.0856, "units": "kmol/sec"}, {"name": "OUT-VFRAC", "value": 0.168}],
  "properties": ["TEMP", "PRES"], "locations": ["INLET", "OUTLET", "RETURN"],
  "table": [[384.3, 386.1, 384.9], [136500.0, 133200.0, 132000.0]]})";

const std::vector<ResultRow> kThermosyphonRows = {{"REB_TYPE", "Thermosyphon", "", ""},
                                                  {"REB-DUTY", "7183302", "Watt", ""},
                                                  {"CIRC-RATE", "0.0856", "kmol/sec", ""},
                                                  {"OUT-VFRAC", "0.168", "", ""}};
const std::vector<ResultRow> kKettleRows = {{"REB_TYPE", "Kettle", "", ""}};

// A block C of `type` with two columns and the column members given (JSON, after "columns").
std::string ReboilerBlock(const std::string& type, const std::string& members) {
  return R"({"id": "C", "type": ")" + type + R"(", "column": {"columns": [{"stages": 2}, {"stages": 1}])" +
         (members.empty() ? "" : ", " + members) + "}}";
}

class ReboilerTest : public BlockReaderTest {
 protected:
  ReboilerTest() {
    g_faults = Faults{};
    table().TKTRNR = &ReboilerTKTRNR;
    table().TKTRRS = &ReboilerTKTRRS;
  }
  std::vector<ResultRow> ReboilerRows(const std::string& members, const std::string& type = "RADFRAC") {
    Open(SummaryOf({ReboilerBlock(type, members)}));
    g_faults.calls.clear();
    return Rows("C", type);
  }
};

TEST_F(ReboilerTest, AThermosyphonReboilerGivesItsTypeAndItsPresentResultsUnderTheirOwnNames) {
  EXPECT_EQ(ReboilerRows(kThermosyphon), kThermosyphonRows) << "no prefix with two columns, no missing PDROP";
  EXPECT_EQ(g_faults.calls, (std::vector<std::string>{"TKTRNR", "TKTRRS 4 2 3"}));
}

TEST_F(ReboilerTest, AnyCountOfZeroOrBelowIsAKettleAndNothingMoreIsRead) {
  EXPECT_EQ(ReboilerRows(""), kKettleRows) << "no thermosyphon in the run";
  EXPECT_EQ(g_faults.calls, (std::vector<std::string>{"TKTRNR"}));
  for (const std::vector<LONG>& counts : std::vector<std::vector<LONG>>{
           {4, 0, 3}, {0, 2, 3}, {4, 2, 0}, {0, 0, 0}, {-1, 2, 3}, {4, -2147483647 - 1, 3}, {4, 2, -5}}) {
    g_faults = Faults{};
    g_faults.tktrnr_counts = counts;
    EXPECT_EQ(ReboilerRows(kThermosyphon), kKettleRows) << counts[0] << " " << counts[1] << " " << counts[2];
    EXPECT_EQ(g_faults.calls, (std::vector<std::string>{"TKTRNR"}));
  }
}

TEST_F(ReboilerTest, ABlockWithoutColumnsHasNoReboilerEntry) {
  Open(SummaryOf({R"({"id": "C", "type": "RADFRAC", "column": {"columns": [], )" + kThermosyphon + "}}"}));
  g_faults.calls.clear();
  EXPECT_TRUE(Rows("C", "RADFRAC").empty());
  EXPECT_TRUE(g_faults.calls.empty());
}

TEST_F(ReboilerTest, AFailedReadLeavesTheTypeTheOnlyReboilerEntry) {
  g_faults.tktrrs_status = 16;
  EXPECT_EQ(ReboilerRows(kThermosyphon), (std::vector<ResultRow>{{"REB_TYPE", "Thermosyphon", "", ""}}));
}

TEST_F(ReboilerTest, OnlyARadfracBlockHasAReboilerEntry) {
  for (const char* type : {"MULTIFRAC", "EXTRACT", "PETROFRAC", "RATEFRAC"}) {
    EXPECT_TRUE(ReboilerRows(kThermosyphon, type).empty()) << type;
    EXPECT_TRUE(g_faults.calls.empty()) << type;
  }
}

TEST_F(ReboilerTest, TheReboilerFollowsTheInternalStreams) {
  std::vector<ResultRow> rows = ReboilerRows(
      R"("internal_streams": [{"start_column": 1, "start_stage": 2, "stop_column": 1, "stop_stage": 1}], )" +
      kThermosyphon);
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[3], (ResultRow{"PUMPAROUND(1).STOP_STG", "1", "", ""}));
  EXPECT_EQ(std::vector<ResultRow>(rows.begin() + 4, rows.end()), kThermosyphonRows);
}

TEST_F(ReboilerTest, ResultsAreAddedAsFarAsTheReadFilledThem) {
  g_faults.tktrrs_results = 1;
  EXPECT_EQ(ReboilerRows(kThermosyphon),
            std::vector<ResultRow>(kThermosyphonRows.begin(), kThermosyphonRows.begin() + 2));
  g_faults = Faults{};
  g_faults.tktrrs_results = 9;
  EXPECT_EQ(ReboilerRows(kThermosyphon), kThermosyphonRows) << "no rows beyond the four it was handed";
}

TEST_F(ReboilerTest, CountsBeyondWhatWasSizedOr16BitsFailTheCallWithADescription) {
  struct Case {
    std::optional<std::vector<LONG>> counts;
    std::optional<LONG> answered;
    const char* description;
  } cases[] = {
      {std::vector<LONG>{32768, 2, 3}, {}, "Overflow: TKTRRS result count 32768 exceeds 32767"},
      {std::vector<LONG>{4, 40000, 3}, {}, "Overflow: TKTRRS property count 40000 exceeds 32767"},
      {std::vector<LONG>{4, 2, 2147483647}, {}, "Overflow: TKTRRS location count 2147483647 exceeds 32767"},
      {std::vector<LONG>{4, 30000, 30000}, {}, "Overflow: TKTRRS table count 900000000 exceeds 4194304"},
      {{}, 11, "Subscript out of range: index 11 of an array of 10"},
  };
  for (const Case& c : cases) {
    Open(SummaryOf({ReboilerBlock("RADFRAC", kThermosyphon)}));
    g_faults = Faults{};
    g_faults.tktrnr_counts = c.counts;
    g_faults.tktrrs_results = c.answered;
    EXPECT_EQ(FailureOf("C", "RADFRAC"), c.description);
  }
}

}  // namespace
}  // namespace corvane::testing
