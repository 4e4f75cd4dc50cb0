// The equilibrium results of a block through BlockResults over the real toolkit in-process: the
// six quantities per component with their reference entries, missing values, blank positions, the
// five block types, the flag, no components, positions beyond the buffer, and the order of a
// heater's results.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/block_reader.h"

namespace corvane::testing {
namespace {

// ---- TKVLE replaced, forwarding to the real one and changing one thing ----

struct Faults {
  int calls = 0;
  std::optional<LONG> flag, filled;
  int blanked_position = 0;  // a position whose component ID is blanked
};
Faults g_faults;

void ReplacedTKVLE(char* block, tk_width bw, tk_int* flag, tk_int* count, char* ids, tk_width iw, double* f,
                   double* x, double* y, double* rk, double* x2, double* rk2) {
  ++g_faults.calls;
  ::TKVLE(block, bw, flag, count, ids, iw, f, x, y, rk, x2, rk2);
  if (g_faults.flag) *flag = *g_faults.flag;
  if (g_faults.filled) *count = *g_faults.filled;
  if (g_faults.blanked_position)
    std::memset(ids + static_cast<std::size_t>(g_faults.blanked_position - 1) * static_cast<std::size_t>(iw), ' ',
                static_cast<std::size_t>(iw));
}

class EquilibriumTest : public BlockReaderTest {
 protected:
  EquilibriumTest() {
    g_faults = Faults{};
    table().TKVLE = &ReplacedTKVLE;
  }
};

const std::string kFlash = R"({"id": "FL1", "type": "FLASH2", "equilibrium": [
    {"component": "H2O", "f": 0.6, "x": 0.7, "y": 0.3, "rk": 0.43, "x2": null, "rk2": null},
    {"component": "MEOH", "f": 0.4, "x": 0.3, "y": 0.7, "rk": 2.33, "x2": 0.25, "rk2": 1e35},
    {"component": "CO", "f": null}]})";

const std::vector<ResultRow> kH2O = {{"F", "0.6", "", "H2O"},
                                     {"X", "0.7", "", "H2O"},
                                     {"Y", "0.3", "", "H2O"},
                                     {"RK", "0.43", "", "H2O"},
                                     {"CompRefName", "H2O", "!RefName", "H2O"},
                                     {"CompDbName", "", "!DbName", "H2O"}};
const std::vector<ResultRow> kMEOH = {{"F", "0.4", "", "MEOH"},
                                      {"X", "0.3", "", "MEOH"},
                                      {"Y", "0.7", "", "MEOH"},
                                      {"RK", "2.33", "", "MEOH"},
                                      {"X2", "0.25", "", "MEOH"},
                                      {"CompRefName", "MEOH", "!RefName", "MEOH"},
                                      {"CompDbName", "", "!DbName", "MEOH"}};
const std::vector<ResultRow> kCO = {{"CompRefName", "CO", "!RefName", "CO"}, {"CompDbName", "", "!DbName", "CO"}};

std::vector<ResultRow> Joined(std::initializer_list<const std::vector<ResultRow>*> lists) {
  std::vector<ResultRow> rows;
  for (const auto* list : lists) rows.insert(rows.end(), list->begin(), list->end());
  return rows;
}

TEST_F(EquilibriumTest, EachComponentsPresentValuesThenItsReferenceEntries) {
  Open(SummaryOf({kFlash}));
  EXPECT_EQ(Rows("FL1", "FLASH2"), Joined({&kH2O, &kMEOH, &kCO}))
      << "the same keys for every component, told apart by the component argument";
}

TEST_F(EquilibriumTest, OnlyTheFlashHeaterAndReactorTypesAskForIt) {
  Open(SummaryOf({kFlash}));
  const std::vector<ResultRow> all = Joined({&kH2O, &kMEOH, &kCO});
  struct Case {
    const char* type;
    bool reported;
  } cases[] = {{"FLASH2", true}, {"HEATER", true},  {"FLASH3", true},  {"RSTOIC", true}, {"RYIELD", true},
               {"flash2", false}, {"HEATX", false}, {"MIXER", false}, {"RADFRAC", false}};
  for (const Case& c : cases) {
    g_faults.calls = 0;
    EXPECT_EQ(Rows("FL1", c.type), c.reported ? all : std::vector<ResultRow>{}) << c.type;
    EXPECT_EQ(g_faults.calls, c.reported ? 1 : 0) << c.type;
  }
}

TEST_F(EquilibriumTest, ABlankPositionIsSkippedAndTheNextOnesAreStillAdded) {
  Open(SummaryOf({kFlash}));
  g_faults.blanked_position = 2;
  EXPECT_EQ(Rows("FL1", "FLASH2"), Joined({&kH2O, &kCO}));
}

TEST_F(EquilibriumTest, AZeroFlagOrARunWithoutComponentsGivesNothing) {
  Open(SummaryOf({kFlash, R"({"id": "FL2", "type": "FLASH2"})"}));
  EXPECT_TRUE(Rows("FL2", "FLASH2").empty()) << "a block without equilibrium results answers flag 0";
  g_faults.flag = 0;
  EXPECT_TRUE(Rows("FL1", "FLASH2").empty());
  g_faults = Faults{};
  Open(SummaryOf({R"({"id": "FL3", "type": "FLASH2"})"}, {}));
  EXPECT_TRUE(Rows("FL3", "FLASH2").empty());
  EXPECT_EQ(g_faults.calls, 0) << "TKVLE is not called for a run without components";
}

TEST_F(EquilibriumTest, PositionsBeyondTheBufferAreNotReadAndNegativeCountsReadNothing) {
  Open(SummaryOf({kFlash}));  // four components: nine positions
  struct Case {
    LONG filled;
    std::vector<ResultRow> rows;
  } cases[] = {
      {1, kH2O}, {9, Joined({&kH2O, &kMEOH, &kCO})}, {10, Joined({&kH2O, &kMEOH, &kCO})},
      {2147483647, Joined({&kH2O, &kMEOH, &kCO})}, {0, {}}, {-1, {}}, {-2147483647 - 1, {}},
  };
  for (const Case& c : cases) {
    g_faults.filled = c.filled;
    EXPECT_EQ(Rows("FL1", "FLASH2"), c.rows) << c.filled;
  }
}

TEST_F(EquilibriumTest, AHeatersExchangerResultsCurvesAndEquilibriumComeInThatOrder) {
  Open(SummaryOf({R"({"id": "H1", "type": "HEATER",
      "exchanger": {"details": [{"name": "DUTY", "value": -5}]},
      "curves": [{"id": "1", "property": "COOLING", "points": [{"duty": 0}, {"duty": -5}]}],
      "equilibrium": [{"component": "CO", "f": 1}]})"}));
  std::vector<std::string> names;
  for (const ResultRow& row : Rows("H1", "HEATER")) names.push_back(row[0]);
  EXPECT_EQ(names, (std::vector<std::string>{"DUTY", "HotSideCurves(1).CURVETYPE", "HotSideCurves(1).TEMP(1)",
                                             "HotSideCurves(1).PRES(1)", "HotSideCurves(1).VFRAC(1)",
                                             "HotSideCurves(1).DUTY(1)", "HotSideCurves(1).TEMP(2)",
                                             "HotSideCurves(1).PRES(2)", "HotSideCurves(1).VFRAC(2)",
                                             "HotSideCurves(1).DUTY(2)", "F", "CompRefName", "CompDbName"}));
}

}  // namespace
}  // namespace corvane::testing
