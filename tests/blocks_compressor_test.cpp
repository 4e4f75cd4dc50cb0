// The compressor results of a block through BlockResults over the real toolkit in-process: the
// stage, intercooler and performance lists keyed by row, the STAGE_NO entries, COMPR against
// MCOMPR, zero counts and failing statuses list by list, and counts beyond what was sized.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/block_reader.h"

namespace corvane::testing {
namespace {

// ---- Replaced routines, each forwarding to the real one and changing one thing ----

enum List { kStages, kCoolers, kPerformance, kLists };

struct Faults {
  int tknmcp_calls = 0, tknper_calls = 0;
  std::optional<LONG> announced[kLists][2];  // rows, values per row as TKNMCP / TKNPER answer them
  std::optional<LONG> returned[kLists][2];   // rows, values per row as the list routine leaves them
  LONG status[kLists] = {0, 0, 0};
  bool fills_every_record = false;  // the list routines write names, texts and units once per value
};
Faults g_faults;

void Answer(List list, tk_int* rows, tk_int* per_row, const std::optional<LONG> (&with)[kLists][2]) {
  if (with[list][0]) *rows = *with[list][0];
  if (with[list][1]) *per_row = *with[list][1];
}

void ReplacedTKNMCP(char* block, tk_width width, tk_int* stages, tk_int* per_stage, tk_int* coolers,
                    tk_int* per_cooler) {
  ++g_faults.tknmcp_calls;
  ::TKNMCP(block, width, stages, per_stage, coolers, per_cooler);
  Answer(kStages, stages, per_stage, g_faults.announced);
  Answer(kCoolers, coolers, per_cooler, g_faults.announced);
}

void ReplacedTKNPER(char* block, tk_width width, tk_int* per_set, tk_int* sets) {
  ++g_faults.tknper_calls;
  ::TKNPER(block, width, per_set, sets);
  Answer(kPerformance, sets, per_set, g_faults.announced);
}

template <List list, auto& routine>
void ReplacedTable(char* block, tk_width bw, tk_int* per_row, tk_int* rows, char* names, tk_width nw, double* values,
                   char* texts, tk_width tw, char* units, tk_width uw, tk_int* status) {
  const std::size_t cells = static_cast<std::size_t>(*per_row) * static_cast<std::size_t>(*rows);
  routine(block, bw, per_row, rows, names, nw, values, texts, tw, units, uw, status);
  if (g_faults.fills_every_record) {
    std::memset(names, 'N', cells * static_cast<std::size_t>(nw));
    std::memset(texts, 'T', cells * static_cast<std::size_t>(tw));
    std::memset(units, 'U', cells * static_cast<std::size_t>(uw));
  }
  if (g_faults.status[list]) *status = g_faults.status[list];
  Answer(list, rows, per_row, g_faults.returned);
}

class CompressorTest : public BlockReaderTest {
 protected:
  CompressorTest() {
    g_faults = Faults{};
    table().TKNMCP = &ReplacedTKNMCP;
    table().TKNPER = &ReplacedTKNPER;
    table().TKMCPR = &ReplacedTable<kStages, ::TKMCPR>;
    table().TKMCCP = &ReplacedTable<kCoolers, ::TKMCCP>;
    table().TKPERF = &ReplacedTable<kPerformance, ::TKPERF>;
  }

  void OpenCompressor(const std::string& compressor) {
    Open(SummaryOf({R"({"id": "K1", "type": "MCOMPR", "compressor": )" + compressor + "}"}));
  }
};

const std::string kCompressor = R"({
  "stages": {"fields": [{"name": "PRES-OUT", "units": "N/sqm"}, {"name": "TOTAL-WORK", "units": "Watt"},
                        {"name": "-EFF-"}],
             "rows": [[8e6, 197602.5, 0.78], [8.5e6, null, 0.79]]},
  "intercoolers": {"fields": [{"name": "TEMP", "units": "K"}, {"name": "PRES-OUT", "units": "bar"}],
                   "rows": [[318.15, null], [320, 80]]},
  "performance": {"fields": [{"name": "SPEED", "units": "rpm"}], "rows": [[11250], [11300]]}})";

const std::vector<ResultRow> kStageRows = {
    {"STAGE(1).STAGE_NO", "1", "", ""},          {"STAGE(1).PRESOUT", "8000000", "N/sqm", ""},
    {"STAGE(1).TOTALWORK", "197602.5", "Watt", ""}, {"STAGE(1).EFF", "0.78", "", ""},
    {"STAGE(2).STAGE_NO", "2", "", ""},          {"STAGE(2).PRESOUT", "8500000", "N/sqm", ""},
    {"STAGE(2).EFF", "0.79", "", ""}};
const std::vector<ResultRow> kCoolerRows = {
    {"STAGE(1).TEMP", "318.15", "K", ""}, {"STAGE(2).TEMP", "320", "K", ""}, {"STAGE(2).PRESOUT", "80", "bar", ""}};
const std::vector<ResultRow> kPerformanceRows = {{"STAGE(1).SPEED", "11250", "rpm", ""},
                                                 {"STAGE(2).SPEED", "11300", "rpm", ""}};

std::vector<ResultRow> Joined(std::initializer_list<const std::vector<ResultRow>*> lists) {
  std::vector<ResultRow> rows;
  for (const auto* list : lists) rows.insert(rows.end(), list->begin(), list->end());
  return rows;
}

// ---- The lists ----

TEST_F(CompressorTest, StagesIntercoolersAndPerformanceSetsAreKeyedByTheirRowInThatOrder) {
  OpenCompressor(kCompressor);
  EXPECT_EQ(Rows("K1", "MCOMPR"), Joined({&kStageRows, &kCoolerRows, &kPerformanceRows}))
      << "names lose their hyphens, units are those of the positions, and a stage's value shares its key with "
         "the cooler's of the same row: both are kept";
}

TEST_F(CompressorTest, AStageWithEveryValueMissingStillHasItsNumber) {
  OpenCompressor(R"({"stages": {"fields": [{"name": "A"}], "rows": [[null], [null], [1.5]]}})");
  EXPECT_EQ(Rows("K1", "MCOMPR"), (std::vector<ResultRow>{{"STAGE(1).STAGE_NO", "1", "", ""},
                                                          {"STAGE(2).STAGE_NO", "2", "", ""},
                                                          {"STAGE(3).STAGE_NO", "3", "", ""},
                                                          {"STAGE(3).A", "1.5", "", ""}}));
}

TEST_F(CompressorTest, OnlyAnMCOMPRBlockIsRead) {
  OpenCompressor(kCompressor);
  for (const char* type : {"COMPR", "mcompr", "MCOMPR "}) {
    EXPECT_TRUE(Rows("K1", type).empty()) << type;
    EXPECT_EQ(g_faults.tknmcp_calls + g_faults.tknper_calls, 0) << type << ": no compressor routine is called";
  }
}

TEST_F(CompressorTest, AListWithNoRowsNoValuesOrAFailingStatusIsLeftOutAlone) {
  struct Case {
    const char* what;
    List list;
    std::optional<LONG> rows, per_row;
    LONG status;
    std::vector<ResultRow> expected;
  } cases[] = {
      {"no stages", kStages, 0, std::nullopt, 0, Joined({&kCoolerRows, &kPerformanceRows})},
      {"no values per stage", kStages, std::nullopt, -2, 0, Joined({&kCoolerRows, &kPerformanceRows})},
      {"stages failing", kStages, std::nullopt, std::nullopt, 16, Joined({&kCoolerRows, &kPerformanceRows})},
      {"no coolers", kCoolers, -1, std::nullopt, 0, Joined({&kStageRows, &kPerformanceRows})},
      {"coolers failing", kCoolers, std::nullopt, std::nullopt, -3, Joined({&kStageRows, &kPerformanceRows})},
      {"no performance sets, values per set positive", kPerformance, 0, std::nullopt, 0,
       Joined({&kStageRows, &kCoolerRows})},
      {"no values per set", kPerformance, std::nullopt, 0, 0, Joined({&kStageRows, &kCoolerRows})},
      {"performance failing", kPerformance, std::nullopt, std::nullopt, 1, Joined({&kStageRows, &kCoolerRows})},
  };
  OpenCompressor(kCompressor);
  for (const Case& c : cases) {
    g_faults = Faults{};
    if (c.status) {
      g_faults.status[c.list] = c.status;
    } else {
      g_faults.announced[c.list][0] = c.rows;
      g_faults.announced[c.list][1] = c.per_row;
    }
    EXPECT_EQ(Rows("K1", "MCOMPR"), c.expected) << c.what;
  }
}

TEST_F(CompressorTest, EveryArrayOfAListHoldsWhatTheLargestNeeds) {
  OpenCompressor(kCompressor);
  g_faults.fills_every_record = true;  // names, texts and units once per value, not once per name
  std::vector<ResultRow> rows = Rows("K1", "MCOMPR");
  ASSERT_EQ(rows.size(), kStageRows.size() + kCoolerRows.size() + kPerformanceRows.size());
  EXPECT_EQ(rows.back(), (ResultRow{"STAGE(2).NNNNNNNNNNNN", "11300", "UUUUUUUUUUUUUUUU", ""}));
}

// ---- Bad counts ----

TEST_F(CompressorTest, CountsAbove32767OrBeyondWhatWasSizedFailTheCallWithADescription) {
  struct Case {
    bool announced;
    List list;
    std::optional<LONG> rows, per_row;
    const char* description;
  } cases[] = {
      {true, kStages, 32768, std::nullopt, "Overflow: TKMCPR stage count 32768 exceeds 32767"},
      {true, kCoolers, std::nullopt, 2147483647, "Overflow: TKMCCP intercooler value count 2147483647 exceeds 32767"},
      {true, kPerformance, 30000, 200, "Overflow: TKPERF value count 6000000 exceeds 4194304"},
      {false, kStages, 3, std::nullopt, "Subscript out of range: index 7 of an array of 6"},
      {false, kCoolers, std::nullopt, 5, "Subscript out of range: index 5 of an array of 4"},
      {false, kPerformance, 40000, std::nullopt, "Overflow: PerfResults_ row count 40000 exceeds 32767"},
  };
  OpenCompressor(kCompressor);
  for (const Case& c : cases) {
    g_faults = Faults{};
    auto& counts = c.announced ? g_faults.announced : g_faults.returned;
    counts[c.list][0] = c.rows;
    counts[c.list][1] = c.per_row;
    EXPECT_EQ(FailureOf("K1", "MCOMPR"), c.description);
  }
}

TEST_F(CompressorTest, CountsThatComeBackSmallerWalkWhatTheyLeave) {
  OpenCompressor(kCompressor);
  g_faults.returned[kStages][0] = 1;  // one stage of two
  g_faults.returned[kCoolers][1] = 1;  // one value per cooler: the values read with that stride
  g_faults.returned[kPerformance][0] = -4;
  EXPECT_EQ(Rows("K1", "MCOMPR"),
            (std::vector<ResultRow>{kStageRows[0], kStageRows[1], kStageRows[2], kStageRows[3],
                                    {"STAGE(1).TEMP", "318.15", "K", ""}}))
      << "cooler 2 reads position 2, the missing PRES-OUT of cooler 1";
}

}  // namespace
}  // namespace corvane::testing
