// Rate-based results of a RATEFRAC block through BlockResults over the real toolkit in-process:
// each column's list under its prefix, a failed or empty list, the block types that read none,
// and bad counts, with one routine replaced for each fault.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/block_reader.h"

namespace corvane::testing {
namespace {

struct Faults {
  std::vector<std::string> calls;
  std::optional<LONG> tkrtnr_count, tkrtrs_count;
  int tkrtrs_failing_column = 0;
};
Faults g_faults;

void RateTKRTNR(char* block, tk_width width, tk_int* column, tk_int* count) {
  g_faults.calls.push_back("TKRTNR " + std::to_string(*column));
  ::TKRTNR(block, width, column, count);
  if (g_faults.tkrtnr_count) *count = *g_faults.tkrtnr_count;
}
void RateTKRTRS(char* block, tk_width width, tk_int* column, tk_int* count, char* names, tk_width names_width,
                double* values, char* texts, tk_width texts_width, char* units, tk_width units_width, tk_int* status) {
  g_faults.calls.push_back("TKRTRS " + std::to_string(*column) + " " + std::to_string(*count));
  ::TKRTRS(block, width, column, count, names, names_width, values, texts, texts_width, units, units_width, status);
  if (g_faults.tkrtrs_failing_column == *column) *status = 16;
  if (g_faults.tkrtrs_count) *count = *g_faults.tkrtrs_count;
}

// An absorber of two columns, the second with two results (one missing), the third without any.
const std::string kAbsorber = R"({"id": "A", "type": "RATEFRAC", "column": {"columns": [
  {"stages": 1, "rate_based": [{"name": "HETP-AVG", "value": 0.52, "quantity": "LENGTH", "units": "meter"}]},
  {"stages": 1, "rate_based": [{"name": "Flood", "value": 0.71}, {"name": "DP", "value": null, "units": "N/sqm"},
                               {"name": "AREA", "value": 154.2, "units": "sqm"}]},
  {"stages": 1}]}})";

const std::vector<ResultRow> kFirst = {{"HETP-AVG", "0.52", "meter", ""}};
const std::vector<ResultRow> kSecond = {{"SUBCOLUMN(2).Flood", "0.71", "", ""},
                                        {"SUBCOLUMN(2).AREA", "154.2", "sqm", ""}};

class RateBasedTest : public BlockReaderTest {
 protected:
  RateBasedTest() {
    g_faults = Faults{};
    table().TKRTNR = &RateTKRTNR;
    table().TKRTRS = &RateTKRTRS;
  }
  std::vector<ResultRow> AbsorberRows(const std::string& type = "RATEFRAC") {
    Open(SummaryOf({kAbsorber}));
    g_faults.calls.clear();
    return Rows("A", type);
  }
};

TEST_F(RateBasedTest, EachColumnsResultsComeUnderItsPrefixWithTheNamesAsTheyStand) {
  std::vector<ResultRow> expected = kFirst;
  expected.insert(expected.end(), kSecond.begin(), kSecond.end());
  EXPECT_EQ(AbsorberRows(), expected) << "not upper-cased, no missing value";
  EXPECT_EQ(g_faults.calls,
            (std::vector<std::string>{"TKRTNR 1", "TKRTRS 1 1", "TKRTNR 2", "TKRTRS 2 3", "TKRTNR 3"}));
}

TEST_F(RateBasedTest, AFailedReadLeavesOutThatColumnOnly) {
  g_faults.tkrtrs_failing_column = 1;
  EXPECT_EQ(AbsorberRows(), kSecond);
}

TEST_F(RateBasedTest, NoResultsMeansNoRead) {
  for (LONG none : {0, -1, -2147483647 - 1}) {
    g_faults = Faults{};
    g_faults.tkrtnr_count = none;
    EXPECT_TRUE(AbsorberRows().empty()) << none;
    EXPECT_EQ(g_faults.calls, (std::vector<std::string>{"TKRTNR 1", "TKRTNR 2", "TKRTNR 3"})) << none;
  }
}

TEST_F(RateBasedTest, OnlyARatefracBlockReadsRateBasedResults) {
  for (const char* type : {"RADFRAC", "MULTIFRAC", "EXTRACT", "PETROFRAC"}) {
    for (const ResultRow& row : AbsorberRows(type)) EXPECT_EQ(row[0], "REB_TYPE") << type;
    EXPECT_TRUE(g_faults.calls.empty()) << type;
  }
}

TEST_F(RateBasedTest, AListIsReadAsFarAsTheReadFilledIt) {
  g_faults.tkrtrs_count = 1;
  std::vector<ResultRow> expected = kFirst;
  expected.push_back(kSecond[0]);
  EXPECT_EQ(AbsorberRows(), expected);
  g_faults = Faults{};
  g_faults.tkrtrs_count = 5;
  expected = kFirst;
  expected.insert(expected.end(), kSecond.begin(), kSecond.end());
  EXPECT_EQ(AbsorberRows(), expected) << "no rows beyond those the read was handed";
}

TEST_F(RateBasedTest, CountsBeyondWhatWasSizedOr16BitsFailTheCallWithADescription) {
  struct Case {
    std::optional<LONG> announced, answered;
    const char* description;
  } cases[] = {
      {32768, {}, "Overflow: TKRTRS rate-based result count 32768 exceeds 32767"},
      {{}, 12, "Subscript out of range: index 12 of an array of 11"},
  };
  for (const Case& c : cases) {
    Open(SummaryOf({kAbsorber}));
    g_faults = Faults{};
    g_faults.tkrtnr_count = c.announced;
    g_faults.tkrtrs_count = c.answered;
    EXPECT_EQ(FailureOf("A", "RATEFRAC"), c.description);
  }
}

}  // namespace
}  // namespace corvane::testing
