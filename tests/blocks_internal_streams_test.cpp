// Internal streams through BlockResults over the real toolkit in-process: the kind word per block
// type, the four ends always and the conditions when present, their place after the columns, the
// counts TKNICS announces against what TKICST answers, and bad counts, with one routine replaced
// for each fault.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "blocks/block_lists.h"
#include "tests/support/block_reader.h"

namespace corvane::testing {
namespace {

struct Faults {
  std::vector<std::string> calls;
  std::optional<LONG> tknics_count, tkicst_count;
  int tkicst_status = 0;
};
Faults g_faults;

void StreamsTKNICS(char* block, tk_width width, tk_int* count) {
  g_faults.calls.push_back("TKNICS");
  ::TKNICS(block, width, count);
  if (g_faults.tknics_count) *count = *g_faults.tknics_count;
}
void StreamsTKICST(char* block, tk_width width, tk_int* count, tk_int* a, tk_int* b, tk_int* c, tk_int* d, double* e,
                   double* f, double* g, double* h, double* i, double* j, double* k, tk_int* status) {
  g_faults.calls.push_back("TKICST " + std::to_string(*count));
  ::TKICST(block, width, count, a, b, c, d, e, f, g, h, i, j, k, status);
  if (g_faults.tkicst_status) *status = g_faults.tkicst_status;
  if (g_faults.tkicst_count) *count = *g_faults.tkicst_count;
}

const std::string kFirst = R"({"start_column": 1, "start_stage": 5, "stop_column": 1, "stop_stage": 3,
  "temperature": 420.5, "pressure": 190000, "duty": -2100000, "vapor_fraction": 0, "mole_flow": 0.042,
  "mass_flow": 7.9, "volume_flow": 0.0101})";
const std::string kSecond = R"({"start_column": 2, "start_stage": 1, "stop_column": 1, "stop_stage": 6,
  "temperature": 390, "duty": null})";

std::string StreamBlock(const std::string& type, const std::string& streams) {
  return R"({"id": "C", "type": ")" + type + R"(", "column": {"columns": [{"stages": 6}, {"stages": 2}],
             "internal_streams": [)" + streams + "]}}";
}

std::vector<ResultRow> StreamRows(const std::string& kind) {
  return {{kind + "(1).START_COL", "1", "", ""},    {kind + "(1).START_STG", "5", "", ""},
          {kind + "(1).STOP_COL", "1", "", ""},     {kind + "(1).STOP_STG", "3", "", ""},
          {kind + "(1).B_TEMP", "420.5", "", ""},   {kind + "(1).B_PRES", "190000", "", ""},
          {kind + "(1).DUTY", "-2100000", "", ""},  {kind + "(1).B_VFRAC", "0", "", ""},
          {kind + "(1).B_MOLEFLOW", "0.042", "", ""}, {kind + "(1).B_MASSFLOW", "7.9", "", ""},
          {kind + "(1).VFLOW", "0.0101", "", ""},   {kind + "(2).START_COL", "2", "", ""},
          {kind + "(2).START_STG", "1", "", ""},    {kind + "(2).STOP_COL", "1", "", ""},
          {kind + "(2).STOP_STG", "6", "", ""},     {kind + "(2).B_TEMP", "390", "", ""}};
}

class InternalStreamsTest : public BlockReaderTest {
 protected:
  InternalStreamsTest() {
    g_faults = Faults{};
    table().TKNICS = &StreamsTKNICS;
    table().TKICST = &StreamsTKICST;
  }
  // The internal stream entries of block C (the reboiler's type of a RADFRAC block left out).
  std::vector<ResultRow> StreamEntries(const std::string& type, const std::string& streams) {
    Open(SummaryOf({StreamBlock(type, streams)}));
    g_faults.calls.clear();
    std::vector<ResultRow> rows;
    for (ResultRow& row : Rows("C", type))
      if (row[0] != "REB_TYPE") rows.push_back(std::move(row));
    return rows;
  }
};

TEST_F(InternalStreamsTest, EachStreamIsKeyedByTheKindWordOfItsBlockType) {
  struct Case {
    const char* type;
    const char* kind;
  } cases[] = {{"RADFRAC", "PUMPAROUND"}, {"EXTRACT", "PUMPAROUND"}, {"MULTIFRAC", "IS"}, {"PETROFRAC", "IS"},
               {"RATEFRAC", "IS"}};
  for (const Case& c : cases) {
    EXPECT_EQ(StreamEntries(c.type, kFirst + ", " + kSecond), StreamRows(c.kind))
        << c.type << ": the ends always, no missing condition";
    EXPECT_EQ(g_faults.calls, (std::vector<std::string>{"TKNICS", "TKICST 2"}));
  }
}

TEST(InternalStreamKindTest, OnlyTheExactTypesFileTheirStreamsAsPumparounds) {
  for (const char* type : {"RADFRAC", "EXTRACT"}) EXPECT_EQ(InternalStreamKind(type), "PUMPAROUND") << type;
  for (const char* type : {"radfrac", "Extract", "MULTIFRAC", "PETROFRAC", "RATEFRAC", ""})
    EXPECT_EQ(InternalStreamKind(type), "IS") << type;
}

TEST_F(InternalStreamsTest, TheStreamsFollowEveryColumnsResultsAndCarryNoPrefix) {
  const std::string block = R"({"id": "C", "type": "MULTIFRAC", "column": {"columns": [
      {"stages": 1, "profiles": [{"property": "TEMP", "values": [300]}]},
      {"stages": 1, "profiles": [{"property": "TEMP", "values": [310]}]}],
      "internal_streams": [{"start_column": 2, "start_stage": 1, "stop_column": 1, "stop_stage": 1}]}})";
  Open(SummaryOf({block}));
  EXPECT_EQ(Rows("C", "MULTIFRAC"),
            (std::vector<ResultRow>{{"STAGE(1).TEMP", "300", "", ""},
                                    {"SUBCOLUMN(2).STAGE(1).TEMP", "310", "", ""},
                                    {"IS(1).START_COL", "2", "", ""},
                                    {"IS(1).START_STG", "1", "", ""},
                                    {"IS(1).STOP_COL", "1", "", ""},
                                    {"IS(1).STOP_STG", "1", "", ""}}))
      << "conditions left out of the file are missing values";
}

TEST_F(InternalStreamsTest, NoStreamsOrAFailedListAddNothing) {
  for (LONG none : {0, -1, -2147483647 - 1}) {
    g_faults = Faults{};
    g_faults.tknics_count = none;
    EXPECT_TRUE(StreamEntries("MULTIFRAC", kFirst).empty()) << none;
    EXPECT_EQ(g_faults.calls, (std::vector<std::string>{"TKNICS"})) << "no TKICST for " << none;
  }
  g_faults = Faults{};
  g_faults.tkicst_status = 16;
  EXPECT_TRUE(StreamEntries("RADFRAC", kFirst + ", " + kSecond).empty());
  EXPECT_TRUE(StreamEntries("MULTIFRAC", "").empty());
  EXPECT_EQ(g_faults.calls, (std::vector<std::string>{"TKNICS"}));
}

TEST_F(InternalStreamsTest, TheListIsWalkedAsFarAsTKICSTFilledIt) {
  g_faults.tkicst_count = 1;
  std::vector<ResultRow> first = StreamRows("IS");
  first.resize(11);
  EXPECT_EQ(StreamEntries("PETROFRAC", kFirst + ", " + kSecond), first) << "a shorter list";
  g_faults = Faults{};
  g_faults.tknics_count = 1;
  EXPECT_EQ(StreamEntries("PETROFRAC", kFirst + ", " + kSecond), first)
      << "the second stream TKICST had no room for is not read";
}

TEST_F(InternalStreamsTest, CountsBeyondWhatWasSizedOr16BitsFailTheCallWithADescription) {
  struct Case {
    std::optional<LONG> announced, answered;
    const char* description;
  } cases[] = {
      {32768, {}, "Overflow: TKICST internal stream count 32768 exceeds 32767"},
      {2147483647, {}, "Overflow: TKICST internal stream count 2147483647 exceeds 32767"},
      {{}, 13, "Subscript out of range: index 13 of an array of 12"},
  };
  for (const Case& c : cases) {
    Open(SummaryOf({StreamBlock("MULTIFRAC", kFirst + ", " + kSecond)}));
    g_faults = Faults{};
    g_faults.tknics_count = c.announced;
    g_faults.tkicst_count = c.answered;
    EXPECT_EQ(FailureOf("C", "MULTIFRAC"), c.description);
  }
}

}  // namespace
}  // namespace corvane::testing
