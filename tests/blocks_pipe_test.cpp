// The pipe results of a block through BlockResults over the real toolkit in-process: inlet and
// outlet pairs of the named quantities and of each component, type codes and texts, statuses list
// by list, components beyond the values' buffer, and counts beyond what was sized.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/block_reader.h"
#include "tests/support/scripted_toolkit.h"

namespace corvane::testing {
namespace {

// ---- Replaced routines, each forwarding to the real one and changing one thing ----

struct Faults {
  LONG tkplsz_status = 0, tkplio_status = 0, tkplcp_status = 0;
  std::optional<LONG> entries, component_values, components;  // as TKPLSZ answers them
  std::optional<LONG> tkplio_returned, tkplcp_returned;
  std::optional<LONG> type_code;  // the type code TKPLIO gives entry 1
  int tkplcp_calls = 0;
  std::vector<std::string> tkplco_asked;  // "<component>:<count given>" per TKPLCO call
  std::string tkplco_failing;             // the component whose TKPLCO fails
};
Faults g_faults;

void ReplacedTKPLSZ(char* block, tk_width bw, tk_int* entries, tk_int* values, tk_int* components, tk_int* c4,
                    tk_int* c5, tk_int* c6, tk_int* c7, tk_int* c8, tk_int* c9, tk_int* status) {
  ::TKPLSZ(block, bw, entries, values, components, c4, c5, c6, c7, c8, c9, status);
  if (g_faults.tkplsz_status) *status = g_faults.tkplsz_status;
  if (g_faults.entries) *entries = *g_faults.entries;
  if (g_faults.component_values) *values = *g_faults.component_values;
  if (g_faults.components) *components = *g_faults.components;
}

void ReplacedTKPLIO(char* block, tk_width bw, tk_int* count, char* names, tk_width nw, tk_int* types, char* inlet_texts,
                    tk_width iw, char* outlet_texts, tk_width ow, double* inlets, double* outlets, char* texts,
                    tk_width tw, char* units, tk_width uw, tk_int* status) {
  ::TKPLIO(block, bw, count, names, nw, types, inlet_texts, iw, outlet_texts, ow, inlets, outlets, texts, tw, units,
           uw, status);
  if (g_faults.tkplio_status) *status = g_faults.tkplio_status;
  if (g_faults.tkplio_returned) *count = *g_faults.tkplio_returned;
  if (g_faults.type_code) types[0] = *g_faults.type_code;
}

void ReplacedTKPLCP(char* block, tk_width bw, tk_int* count, char* ids, tk_width iw, tk_int* status) {
  ++g_faults.tkplcp_calls;
  ::TKPLCP(block, bw, count, ids, iw, status);
  if (g_faults.tkplcp_status) *status = g_faults.tkplcp_status;
  if (g_faults.tkplcp_returned) *count = *g_faults.tkplcp_returned;
}

void ReplacedTKPLCO(char* block, tk_width bw, tk_int* count, char* component, tk_width cw, double* inlets,
                    double* outlets, char* text, tk_width tw, char* units, tk_width uw, tk_int* status) {
  const std::string id = ArgumentText(component, cw);
  g_faults.tkplco_asked.push_back(id + ":" + std::to_string(*count));
  ::TKPLCO(block, bw, count, component, cw, inlets, outlets, text, tw, units, uw, status);
  if (id == g_faults.tkplco_failing) *status = 14;
  *count = 0;  // what a call leaves never reaches the next
}

class PipeTest : public BlockReaderTest {
 protected:
  PipeTest() {
    g_faults = Faults{};
    table().TKPLSZ = &ReplacedTKPLSZ;
    table().TKPLIO = &ReplacedTKPLIO;
    table().TKPLCP = &ReplacedTKPLCP;
    table().TKPLCO = &ReplacedTKPLCO;
  }
  void OpenPipe(const std::string& pipe) { Open(SummaryOf({R"({"id": "P1", "type": "PIPE", "pipe": )" + pipe + "}"})); }
};

const std::string kPipe = R"({
  "results": [
    {"name": "PRES", "inlet": 2e6, "outlet": 1.94e6, "quantity": "PRES", "units": "N/sqm"},
    {"name": "Regime", "inlet_text": " BUBBLE", "outlet_text": "SLUG"},
    {"name": "VEL", "inlet": 3.5, "outlet": null, "units": "m/sec"},
    {"name": "HOLDUP", "inlet": null, "outlet": 0.25},
    {"name": "NOTE", "inlet_text": "  ", "outlet_text": ""}],
  "components": [
    {"component": "H2O", "inlet": 0.41, "outlet": 0.40, "units": "kmol/sec"},
    {"component": "MEOH", "inlet": null, "outlet": 0.02, "units": "kmol/hr"},
    {"component": "CO", "inlet": 1e-3, "outlet": 1e-3}]})";

const std::vector<ResultRow> kEntryRows = {
    {"PRES_PIPEIN", "2000000", "N/sqm", ""}, {"PRES_PIPEOUT", "1940000", "N/sqm", ""},
    {"Regime_PIPEIN", "BUBBLE", "", ""},     {"Regime_PIPEOUT", "SLUG", "", ""},
    {"VEL_PIPEIN", "3.5", "m/sec", ""},      {"HOLDUP_PIPEOUT", "0.25", "", ""}};
const std::vector<ResultRow> kComponentRows = {
    {"H2O_PIPEIN", "0.41", "kmol/sec", ""}, {"H2O_PIPEOUT", "0.4", "kmol/sec", ""},
    {"MEOH_PIPEOUT", "0.02", "kmol/hr", ""}, {"CO_PIPEIN", "0.001", "", ""},
    {"CO_PIPEOUT", "0.001", "", ""}};

std::vector<ResultRow> Joined(const std::vector<ResultRow>& a, const std::vector<ResultRow>& b) {
  std::vector<ResultRow> rows = a;
  rows.insert(rows.end(), b.begin(), b.end());
  return rows;
}

// ---- The lists ----

TEST_F(PipeTest, InletAndOutletPairsOfTheQuantitiesThenOfEachComponent) {
  OpenPipe(kPipe);
  for (const char* type : {"PIPE", "PIPELINE"}) EXPECT_EQ(Rows("P1", type), Joined(kEntryRows, kComponentRows)) << type;
  EXPECT_TRUE(Rows("P1", "pipe").empty()) << "the type is compared exactly";
  EXPECT_EQ(g_faults.tkplco_asked,
            (std::vector<std::string>{"H2O:3", "MEOH:3", "CO:3", "H2O:3", "MEOH:3", "CO:3"}))
      << "every component is read with the count of reals announced, not what the previous call left";
}

TEST_F(PipeTest, OnlyRealAndTextEntriesHaveValues) {
  OpenPipe(kPipe);
  struct Case {
    LONG type;
    std::vector<ResultRow> first;  // what entry 1 (PRES, reals 2e6 and 1.94e6) gives
  } cases[] = {
      {1, {}}, {0, {}}, {4, {}}, {-1, {}}, {3, {}},  // a text entry with blank texts
      {2, {kEntryRows[0], kEntryRows[1]}},
  };
  for (const Case& c : cases) {
    g_faults.type_code = c.type;
    std::vector<ResultRow> expected = c.first;
    expected.insert(expected.end(), kEntryRows.begin() + 2, kEntryRows.end());
    EXPECT_EQ(Rows("P1", "PIPE"), Joined(expected, kComponentRows)) << c.type;
  }
}

TEST_F(PipeTest, EachFailingStatusEndsOrSkipsWhatItShould) {
  struct Case {
    const char* what;
    LONG Faults::*status;
    std::vector<ResultRow> expected;
    int list_calls;
  } cases[] = {
      {"TKPLSZ", &Faults::tkplsz_status, {}, 0},
      {"TKPLIO: not even the components", &Faults::tkplio_status, {}, 0},
      {"TKPLCP: the quantities stay", &Faults::tkplcp_status, kEntryRows, 1},
  };
  OpenPipe(kPipe);
  for (const Case& c : cases) {
    g_faults = Faults{};
    g_faults.*c.status = 16;
    EXPECT_EQ(Rows("P1", "PIPE"), c.expected) << c.what;
    EXPECT_EQ(g_faults.tkplcp_calls, c.list_calls) << c.what;
  }
  g_faults = Faults{};
  g_faults.tkplco_failing = "MEOH";
  EXPECT_EQ(Rows("P1", "PIPE"), Joined(kEntryRows, {kComponentRows[0], kComponentRows[1], kComponentRows[3],
                                                   kComponentRows[4]}))
      << "a failing TKPLCO skips that component only";
}

TEST_F(PipeTest, NoComponentsOrComponentsBeyondTheValuesBufferAreSkipped) {
  OpenPipe(kPipe);
  g_faults.components = 0;
  EXPECT_EQ(Rows("P1", "PIPE"), kEntryRows);
  EXPECT_EQ(g_faults.tkplcp_calls, 0) << "no component list is asked for";

  g_faults = Faults{};
  g_faults.component_values = 2;  // the third component's position has no room
  EXPECT_EQ(Rows("P1", "PIPE"), Joined(kEntryRows, {kComponentRows.begin(), kComponentRows.begin() + 3}));
  EXPECT_EQ(g_faults.tkplco_asked, (std::vector<std::string>{"H2O:2", "MEOH:2"}));

  g_faults = Faults{};
  g_faults.component_values = 0;
  EXPECT_EQ(Rows("P1", "PIPE"), kEntryRows);
  EXPECT_TRUE(g_faults.tkplco_asked.empty());
}

// ---- Bad counts ----

TEST_F(PipeTest, CountsAbove32767OrBeyondWhatWasSizedFailTheCallWithADescription) {
  struct Case {
    std::optional<LONG> Faults::*count;
    LONG value;
    const char* description;
  } cases[] = {
      {&Faults::entries, 32768, "Overflow: TKPLIO entry count 32768 exceeds 32767"},
      {&Faults::components, 2147483647, "Overflow: TKPLCP component count 2147483647 exceeds 32767"},
      {&Faults::component_values, 40000, "Overflow: TKPLCO value count 40000 exceeds 32767"},
      {&Faults::tkplio_returned, 16, "Subscript out of range: index 16 of an array of 15"},
      {&Faults::tkplcp_returned, 9, "Subscript out of range: index 9 of an array of 8"},
  };
  OpenPipe(kPipe);
  for (const Case& c : cases) {
    g_faults = Faults{};
    g_faults.*c.count = c.value;
    EXPECT_EQ(FailureOf("P1", "PIPE"), c.description);
  }
}

TEST_F(PipeTest, CountsThatComeBackSmallerWalkWhatTheyLeave) {
  OpenPipe(kPipe);
  g_faults.tkplio_returned = 1;
  g_faults.tkplcp_returned = -2;
  EXPECT_EQ(Rows("P1", "PIPE"), (std::vector<ResultRow>{kEntryRows[0], kEntryRows[1]}));
}

}  // namespace
}  // namespace corvane::testing
