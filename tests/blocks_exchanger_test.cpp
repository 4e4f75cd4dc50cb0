// The heat exchanger results of a block through BlockResults over the real toolkit in-process: the
// six lists in order with their keys, typed values, zero counts and a failing status list by list,
// arrays sized alike, and counts beyond what was sized.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/block_reader.h"

namespace corvane::testing {
namespace {

// ---- Replaced routines, each forwarding to the real one and changing one thing ----

enum List { kDetails, kHydraulics, kShell, kTube, kBaffles, kNozzles, kLists };
const char* const kListNames[kLists] = {"details", "hydraulics", "shell", "tube", "baffles", "nozzles"};

struct Faults {
  std::optional<LONG> announced[kLists];  // as TKNHXD and TKNHXT answer them
  std::optional<LONG> returned[kLists];   // as the list routine leaves it
  LONG status[kLists] = {};
  int calls[kLists] = {};
  bool fills_spare_entries = false;  // the routines write texts and units into every record sized
};
Faults g_faults;

void ReplacedTKNHXD(char* block, tk_width bw, tk_int* details, tk_int* hydraulics) {
  ::TKNHXD(block, bw, details, hydraulics);
  if (g_faults.announced[kDetails]) *details = *g_faults.announced[kDetails];
  if (g_faults.announced[kHydraulics]) *hydraulics = *g_faults.announced[kHydraulics];
}

void ReplacedTKNHXT(char* block, tk_width bw, tk_int* c1, tk_int* c2, tk_int* shell, tk_int* tube, tk_int* baffles,
                    tk_int* nozzles) {
  ::TKNHXT(block, bw, c1, c2, shell, tube, baffles, nozzles);
  tk_int* counts[] = {shell, tube, baffles, nozzles};
  for (int list = kShell; list < kLists; ++list)
    if (g_faults.announced[list]) *counts[list - kShell] = *g_faults.announced[list];
}

// After the real routine: `records` texts and units written when the faults say so, the status and
// count as the faults say.
void Afterwards(List list, tk_int records, char* texts, tk_width tw, char* units, tk_width uw, tk_int* count,
                tk_int* status) {
  ++g_faults.calls[list];
  if (g_faults.fills_spare_entries) {
    std::memset(texts, 'T', static_cast<std::size_t>(records) * static_cast<std::size_t>(tw));
    std::memset(units, 'U', static_cast<std::size_t>(records) * static_cast<std::size_t>(uw));
  }
  if (g_faults.status[list]) *status = g_faults.status[list];
  if (g_faults.returned[list]) *count = *g_faults.returned[list];
}

template <List list, auto& routine>
void ReplacedReals(char* block, tk_width bw, tk_int* count, char* names, tk_width nw, double* values, char* texts,
                   tk_width tw, char* units, tk_width uw, tk_int* status) {
  const tk_int given = *count;
  routine(block, bw, count, names, nw, values, texts, tw, units, uw, status);
  Afterwards(list, list == kNozzles ? given + 10 : given, texts, tw, units, uw, count, status);
}

template <List list, auto& routine>
void ReplacedTyped(char* block, tk_width bw, tk_int* count, char* names, tk_width nw, tk_int* types, tk_int* integers,
                   char* text_values, tk_width vw, double* reals, char* texts, tk_width tw, char* units, tk_width uw,
                   tk_int* status) {
  const tk_int given = *count;
  routine(block, bw, count, names, nw, types, integers, text_values, vw, reals, texts, tw, units, uw, status);
  Afterwards(list, given + 10, texts, tw, units, uw, count, status);
}

class ExchangerTest : public BlockReaderTest {
 protected:
  ExchangerTest() {
    g_faults = Faults{};
    table().TKNHXD = &ReplacedTKNHXD;
    table().TKNHXT = &ReplacedTKNHXT;
    table().TKHXD1 = &ReplacedReals<kDetails, ::TKHXD1>;
    table().TKHXD2 = &ReplacedReals<kHydraulics, ::TKHXD2>;
    table().TKHXNO = &ReplacedReals<kNozzles, ::TKHXNO>;
    table().TKHXSH = &ReplacedTyped<kShell, ::TKHXSH>;
    table().TKHXTU = &ReplacedTyped<kTube, ::TKHXTU>;
    table().TKHXBA = &ReplacedTyped<kBaffles, ::TKHXBA>;
  }
  void OpenExchanger(const std::string& exchanger) {
    Open(SummaryOf({R"({"id": "E1", "type": "HEATX", "exchanger": )" + exchanger + "}"}));
  }
};

const std::string kExchanger = R"({
  "details": [{"name": "DUTY", "value": 281769.1, "quantity": "HEAT", "units": "Watt"},
              {"name": "LMTD-CORR", "value": null, "units": "K"}, {"name": "Area", "value": 318}],
  "hydraulics": [{"name": "PDROP-HOT", "value": 50000, "units": "N/sqm"}],
  "shell": [{"name": "VELOCITY", "real": 6.82, "units": "m/sec"}, {"name": "NPASS", "integer": -2},
            {"name": "TEMA", "text": "  "}, {"name": "FOUL", "real": null}],
  "tube": [{"name": "VELOCITY", "real": 1.46, "units": "m/sec"}, {"name": "PATTERN", "text": " TRI "}],
  "baffles": [{"name": "VELOCITY", "real": 0.9}, {"name": "NBAFFLE", "integer": 14}],
  "nozzles": [{"name": "DUTY", "value": 0.3048, "units": "meter"}]})";

const std::vector<ResultRow> kRows[kLists] = {
    {{"DUTY", "281769.1", "Watt", ""}, {"Area", "318", "", ""}},
    {{"PDROP-HOT", "50000", "N/sqm", ""}},
    {{"VELOCITY_SHELL", "6.82", "m/sec", ""}, {"NPASS_SHELL", "-2", "", ""}},
    {{"VELOCITY_TUBE", "1.46", "m/sec", ""}, {"PATTERN_TUBE", "TRI", "", ""}},
    {{"VELOCITY", "0.9", "", ""}, {"NBAFFLE", "14", "", ""}},
    {{"DUTY", "0.3048", "meter", ""}},
};

// The rows of every list but `left_out`, in list order.
std::vector<ResultRow> AllBut(std::optional<List> left_out = std::nullopt) {
  std::vector<ResultRow> rows;
  for (int list = 0; list < kLists; ++list)
    if (list != left_out) rows.insert(rows.end(), kRows[list].begin(), kRows[list].end());
  return rows;
}

// ---- The lists ----

TEST_F(ExchangerTest, TheSixListsComeInOrderKeyedByNameAndSuffix) {
  OpenExchanger(kExchanger);
  for (const char* type : {"HEATX", "HEATER", "MHEATX"}) EXPECT_EQ(Rows("E1", type), AllBut()) << type;
  EXPECT_TRUE(Rows("E1", "FLASH2").empty()) << "no other type asks for exchanger data";
}

TEST_F(ExchangerTest, ABlockWithAllCountsZeroGetsNothingAndNoListIsAskedFor) {
  Open(SummaryOf({R"({"id": "H1", "type": "HEATER", "exchanger": {}})", R"({"id": "H2", "type": "HEATER"})"}));
  EXPECT_TRUE(Rows("H1", "HEATER").empty());
  EXPECT_TRUE(Rows("H2", "HEATER").empty());
  for (int list = 0; list < kLists; ++list) EXPECT_EQ(g_faults.calls[list], 0) << kListNames[list];
}

TEST_F(ExchangerTest, AListAnnouncedEmptyOrFailingIsLeftOutAndTheOthersAreRead) {
  OpenExchanger(kExchanger);
  for (int list = 0; list < kLists; ++list) {
    for (bool failing : {false, true}) {
      g_faults = Faults{};
      if (failing) g_faults.status[list] = list % 2 ? -1 : 16;
      else g_faults.announced[list] = list % 2 ? -3 : 0;
      EXPECT_EQ(Rows("E1", "HEATX"), AllBut(static_cast<List>(list))) << kListNames[list] << " " << failing;
      EXPECT_EQ(g_faults.calls[list], failing ? 1 : 0) << kListNames[list] << " " << failing;
    }
  }
}

TEST_F(ExchangerTest, EveryArrayOfTheShellTubeBaffleAndNozzleListsHasTheSpareEntries) {
  OpenExchanger(kExchanger);
  g_faults.fills_spare_entries = true;
  std::vector<ResultRow> rows = Rows("E1", "HEATX");
  ASSERT_EQ(rows.size(), AllBut().size());
  EXPECT_EQ(rows.back(), (ResultRow{"DUTY", "0.3048", "UUUUUUUUUUUUUUUU", ""}));
}

// ---- Bad counts ----

TEST_F(ExchangerTest, CountsAbove32767OrBeyondWhatWasSizedFailTheCallWithADescription) {
  struct Case {
    bool announced;
    List list;
    LONG count;
    const char* description;
  } cases[] = {
      {true, kDetails, 32768, "Overflow: TKHXD1 entry count 32768 exceeds 32767"},
      {true, kTube, 2147483647, "Overflow: TKHXTU entry count 2147483647 exceeds 32767"},
      {true, kNozzles, 40000, "Overflow: TKHXNO entry count 40000 exceeds 32767"},
      {false, kHydraulics, 2, "Subscript out of range: index 2 of an array of 1"},
      {false, kBaffles, 13, "Subscript out of range: index 13 of an array of 12"},
      {false, kShell, 32768, "Overflow: TKHXSH entry count 32768 exceeds 32767"},
  };
  OpenExchanger(kExchanger);
  for (const Case& c : cases) {
    g_faults = Faults{};
    (c.announced ? g_faults.announced : g_faults.returned)[c.list] = c.count;
    EXPECT_EQ(FailureOf("E1", "HEATX"), c.description);
  }
}

TEST_F(ExchangerTest, CountsThatComeBackSmallerWalkWhatTheyLeave) {
  OpenExchanger(kExchanger);
  g_faults.returned[kDetails] = 1;
  g_faults.returned[kShell] = -1;
  std::vector<ResultRow> expected = {kRows[kDetails][0]};
  for (int list = kHydraulics; list < kLists; ++list)
    if (list != kShell) expected.insert(expected.end(), kRows[list].begin(), kRows[list].end());
  EXPECT_EQ(Rows("E1", "HEATX"), expected);
}

}  // namespace
}  // namespace corvane::testing
