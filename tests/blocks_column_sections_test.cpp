// Column sections through BlockResults over the real toolkit in-process: kinds and ordinals per
// column, scalar results and point profiles with their keys, the statuses that end each step,
// the counts each routine announces against what it answers, and bad counts, with one routine
// replaced for each fault.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "blocks/column_sections.h"
#include "tests/support/block_reader.h"
#include "tests/support/scripted_toolkit.h"

namespace corvane::testing {
namespace {

// ---- Replaced routines, each forwarding to the real one and changing one thing ----

struct Faults {
  std::vector<std::string> calls;  // the section routines called, with the section and counts given
  int tknsec_status = 0, tklsec_status = 0, tkssec_status = 0, tkscrs_status = 0, tkpsec_status = 0;
  std::optional<LONG> tknsec_count, tklsec_count, tkssec_points, tkssec_variables, tkssec_results, tkscrs_count,
      tkpsec_count, tkscpr_count;
  std::string tklsec_second_type;  // the type the second section is listed with, when not empty
  int tkscrs_blank_name = 0;       // the entry (from 1) whose name is blanked
  int tkscrs_odd_type = 0;         // the entry (from 1) given type code 4
  int tkpsec_blank_name = 0;       // the variable (from 1) whose name is blanked
  std::string tkscpr_failing;      // the variable whose point read fails
  bool scribble_on_names = false;  // every routine writes over the type it was given
};
Faults g_faults;

std::string Field(const char* text, int width) { return ArgumentText(text, width); }
std::string Section(LONG column, const char* type, tk_width width, LONG number) {
  return std::to_string(column) + " " + Field(type, width) + " " + std::to_string(number);
}
void Scribble(char* type, tk_width width) {
  if (g_faults.scribble_on_names) std::memset(type, 'Z', static_cast<std::size_t>(width));
}

void SectionsTKNSEC(char* block, tk_width width, tk_int* column, tk_int* count, tk_int* status) {
  g_faults.calls.push_back("TKNSEC " + std::to_string(*column));
  ::TKNSEC(block, width, column, count, status);
  if (g_faults.tknsec_status && *column == 1) *status = g_faults.tknsec_status;
  if (g_faults.tknsec_count) *count = *g_faults.tknsec_count;
}
void SectionsTKLSEC(char* block, tk_width width, tk_int* column, tk_int* count, char* types, tk_width types_width,
                    tk_int* numbers, tk_int* status) {
  g_faults.calls.push_back("TKLSEC " + std::to_string(*column) + " " + std::to_string(*count));
  ::TKLSEC(block, width, column, count, types, types_width, numbers, status);
  if (!g_faults.tklsec_second_type.empty()) {
    std::memset(types + types_width, ' ', static_cast<std::size_t>(types_width));
    std::memcpy(types + types_width, g_faults.tklsec_second_type.data(), g_faults.tklsec_second_type.size());
  }
  if (g_faults.tklsec_status && *column == 1) *status = g_faults.tklsec_status;
  if (g_faults.tklsec_count) *count = *g_faults.tklsec_count;
}
void SectionsTKSSEC(char* block, tk_width width, tk_int* column, char* type, tk_width type_width, tk_int* number,
                    tk_int* points, tk_int* variables, tk_int* results, tk_int* status) {
  g_faults.calls.push_back("TKSSEC " + Section(*column, type, type_width, *number));
  ::TKSSEC(block, width, column, type, type_width, number, points, variables, results, status);
  Scribble(type, type_width);
  if (g_faults.tkssec_status && *column == 1) *status = g_faults.tkssec_status;
  if (g_faults.tkssec_points) *points = *g_faults.tkssec_points;
  if (g_faults.tkssec_variables) *variables = *g_faults.tkssec_variables;
  if (g_faults.tkssec_results) *results = *g_faults.tkssec_results;
}
void SectionsTKSCRS(char* block, tk_width width, tk_int* column, char* type, tk_width type_width, tk_int* number,
                    tk_int* count, char* names, tk_width names_width, tk_int* codes, tk_int* integers, char* texts,
                    tk_width texts_width, double* reals, char* quantities, tk_width quantities_width, char* units,
                    tk_width units_width, tk_int* status) {
  g_faults.calls.push_back("TKSCRS " + Section(*column, type, type_width, *number) + " " + std::to_string(*count));
  ::TKSCRS(block, width, column, type, type_width, number, count, names, names_width, codes, integers, texts,
           texts_width, reals, quantities, quantities_width, units, units_width, status);
  Scribble(type, type_width);
  if (g_faults.tkscrs_blank_name)
    std::memset(names + (g_faults.tkscrs_blank_name - 1) * names_width, ' ', static_cast<std::size_t>(names_width));
  if (g_faults.tkscrs_odd_type) codes[g_faults.tkscrs_odd_type - 1] = 4;
  if (g_faults.tkscrs_status && *column == 1) *status = g_faults.tkscrs_status;
  if (g_faults.tkscrs_count) *count = *g_faults.tkscrs_count;
}
void SectionsTKPSEC(char* block, tk_width width, tk_int* column, char* type, tk_width type_width, tk_int* number,
                    tk_int* count, char* names, tk_width names_width, char* flags, tk_width flags_width,
                    tk_int* status) {
  g_faults.calls.push_back("TKPSEC " + Section(*column, type, type_width, *number) + " " + std::to_string(*count));
  ::TKPSEC(block, width, column, type, type_width, number, count, names, names_width, flags, flags_width, status);
  Scribble(type, type_width);
  if (g_faults.tkpsec_blank_name)
    std::memset(names + (g_faults.tkpsec_blank_name - 1) * names_width, ' ', static_cast<std::size_t>(names_width));
  if (g_faults.tkpsec_status && *column == 1) *status = g_faults.tkpsec_status;
  if (g_faults.tkpsec_count) *count = *g_faults.tkpsec_count;
}
void SectionsTKSCPR(char* block, tk_width width, tk_int* column, char* type, tk_width type_width, tk_int* number,
                    tk_int* count, tk_int* stages, char* name, tk_width name_width, char* flag, tk_width flag_width,
                    double* values, char* basis, tk_width basis_width, char* units, tk_width units_width,
                    tk_int* status) {
  const std::string variable = Field(name, name_width);
  g_faults.calls.push_back("TKSCPR " + Section(*column, type, type_width, *number) + " " + std::to_string(*count) +
                           " " + variable + "/" + Field(flag, flag_width));
  ::TKSCPR(block, width, column, type, type_width, number, count, stages, name, name_width, flag, flag_width, values,
           basis, basis_width, units, units_width, status);
  Scribble(type, type_width);
  if (!g_faults.tkscpr_failing.empty() && g_faults.tkscpr_failing == variable) *status = 16;
  if (g_faults.tkscpr_count) *count = *g_faults.tkscpr_count;
}

// A RADFRAC block C: column 1 with a tray sizing section of three points (number 7), a packing
// rating section (number 3) and a second tray sizing section (number 2); column 2 with a tray
// rating section.
const std::string kSizing = R"({"type": "TRAY-SIZE", "number": 7, "stages": [2, 3, 4],
  "results": [{"name": "DIAM", "real": 1.5, "quantity": "LENGTH", "units": "meter"}, {"name": "NPASS", "integer": 2},
              {"name": "TRAY-TYPE", "text": "SIEVE"}, {"name": "DP", "real": null}, {"name": "NOTE", "text": ""}],
  "profiles": [{"name": "FLOOD-FAC", "values": [0.6, null, 0.8]},
               {"name": "DIAM", "flag": "S", "units": "meter", "values": [1.4, 1.5, 1.6]}]})";
const std::string kRating = R"({"type": "PACK-RATE", "number": 3, "results": [{"name": "HETP", "real": 0.4}]})";
const std::string kSecondSizing = R"({"type": "TRAY-SIZE", "number": 2, "results": [{"name": "DIAM", "real": 1.8}]})";
const std::string kTrayRating =
    R"({"type": "TRAY-RATE", "number": 1, "stages": [5], "results": [{"name": "FLOOD", "real": 0.7}],
        "profiles": [{"name": "DP", "units": "N/sqm", "values": [310]}]})";

std::string SectionBlock(const std::string& type, const std::string& first, const std::string& second) {
  return R"({"id": "C", "type": ")" + type + R"(", "column": {"columns": [{"stages": 6, "sections": [)" + first +
         R"(]}, {"stages": 6, "sections": [)" + second + "]}]}}";
}

const std::vector<ResultRow> kSizingRows = {
    {"TRAYSIZING(1).DIAM", "1.5", "meter", ""},
    {"TRAYSIZING(1).NPASS", "2", "", ""},
    {"TRAYSIZING(1).TRAY-TYPE", "SIEVE", "", ""},
    {"TRAYSIZING(1).STAGEPROFILE(1).FLOOD-FAC", "0.6", "", ""},
    {"TRAYSIZING(1).STAGEPROFILE(3).FLOOD-FAC", "0.8", "", ""},
    {"TRAYSIZING(1).STAGEPROFILE(1).DIAM", "1.4", "meter", ""},
    {"TRAYSIZING(1).STAGEPROFILE(2).DIAM", "1.5", "meter", ""},
    {"TRAYSIZING(1).STAGEPROFILE(3).DIAM", "1.6", "meter", ""},
};

class ColumnSectionsTest : public BlockReaderTest {
 protected:
  ColumnSectionsTest() {
    g_faults = Faults{};
    table().TKNSEC = &SectionsTKNSEC;
    table().TKLSEC = &SectionsTKLSEC;
    table().TKSSEC = &SectionsTKSSEC;
    table().TKSCRS = &SectionsTKSCRS;
    table().TKPSEC = &SectionsTKPSEC;
    table().TKSCPR = &SectionsTKSCPR;
  }
  // The rows of block C of `type` with the sections given for columns 1 and 2 (JSON lists).
  std::vector<ResultRow> SectionRows(const std::string& first, const std::string& second = "",
                                     const std::string& type = "MULTIFRAC") {
    Open(SummaryOf({SectionBlock(type, first, second)}));
    g_faults.calls.clear();
    std::vector<ResultRow> rows;
    for (ResultRow& row : Rows("C", type))
      if (row[0] != "REB_TYPE") rows.push_back(std::move(row));  // the reboiler of a RADFRAC block
    return rows;
  }
  std::string SectionFailure(const std::string& first) {
    Open(SummaryOf({SectionBlock("MULTIFRAC", first, "")}));
    return FailureOf("C", "MULTIFRAC");
  }
};

TEST_F(ColumnSectionsTest, SectionsAreKeyedByKindAndOrdinalAmongTheirKindInEachColumn) {
  for (const std::string type : {"RADFRAC", "MULTIFRAC", "PETROFRAC", "RATEFRAC", "EXTRACT"}) {
    std::vector<ResultRow> expected = kSizingRows;
    expected.push_back({"PACKRATING(1).HETP", "0.4", "", ""});
    expected.push_back({"TRAYSIZING(2).DIAM", "1.8", "", ""});
    expected.push_back({"SUBCOLUMN(2).TRAYRATING(1).FLOOD", "0.7", "", ""});
    expected.push_back({"SUBCOLUMN(2).TRAYRATING(1).STAGEPROFILE(1).DP", "310", "N/sqm", ""});
    std::vector<ResultRow> rows = SectionRows(kSizing + ", " + kRating + ", " + kSecondSizing, kTrayRating, type);
    EXPECT_EQ(rows, expected) << type;
  }
  EXPECT_EQ(g_faults.calls,
            (std::vector<std::string>{
                "TKNSEC 1", "TKLSEC 1 3", "TKSSEC 1 TRAY-SIZE 7", "TKSCRS 1 TRAY-SIZE 7 5", "TKPSEC 1 TRAY-SIZE 7 2",
                "TKSCPR 1 TRAY-SIZE 7 3 FLOOD-FAC/", "TKSCPR 1 TRAY-SIZE 7 3 DIAM/S", "TKSSEC 1 PACK-RATE 3",
                "TKSCRS 1 PACK-RATE 3 1", "TKPSEC 1 PACK-RATE 3 0", "TKSSEC 1 TRAY-SIZE 2", "TKSCRS 1 TRAY-SIZE 2 1",
                "TKPSEC 1 TRAY-SIZE 2 0", "TKNSEC 2", "TKLSEC 2 1", "TKSSEC 2 TRAY-RATE 1", "TKSCRS 2 TRAY-RATE 1 1",
                "TKPSEC 2 TRAY-RATE 1 1", "TKSCPR 2 TRAY-RATE 1 1 DP/"}));
}

TEST(ClassifySectionTest, EachKnownTypeCountsItsOwnKind) {
  struct Case {
    const char* type;
    SHORT ordinal;
    const char* key_word;  // after the call; the previous one for an unknown type
  } cases[] = {{"TRAY-SIZE", 1, "TRAYSIZING"}, {"TRAY-RATE", 1, "TRAYRATING"},   {"TRAY-SIZE   ", 2, "TRAYSIZING"},
               {"PACK-SIZE", 1, "PACKSIZING"}, {"tray-size", 0, "PACKSIZING"},   {"PACK-RATE", 1, "PACKRATING"},
               {"  PACK-RATE", 2, "PACKRATING"}, {"SIZE", 0, "PACKRATING"},      {"", 0, "PACKRATING"},
               {"TRAY-RATE", 2, "TRAYRATING"}, {"TRAY_SIZE", 0, "TRAYRATING"}};
  SectionCounters counters;
  std::string key_word;
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifySection(c.type, counters, key_word), c.ordinal) << c.type;
    EXPECT_EQ(key_word, c.key_word) << c.type;
  }
  EXPECT_EQ(
      std::vector<SHORT>({counters.tray_sizing, counters.tray_rating, counters.pack_sizing, counters.pack_rating}),
      std::vector<SHORT>({2, 2, 1, 2}));
}

// ---- Scalar results and profiles ----

TEST_F(ColumnSectionsTest, AScalarResultWithoutANameOrAValueIsNotAdded) {
  g_faults.tkscrs_blank_name = 1;
  g_faults.tkscrs_odd_type = 2;
  std::vector<ResultRow> rows = SectionRows(kSizing);
  EXPECT_EQ(rows, std::vector<ResultRow>(kSizingRows.begin() + 2, kSizingRows.end()))
      << "no blank name, no type code 4, no missing real (DP), no empty text (NOTE)";
}

TEST_F(ColumnSectionsTest, AProfileVariableWithABlankNameAddsNothingButIsStillRead) {
  g_faults.tkpsec_blank_name = 1;
  std::vector<ResultRow> rows = SectionRows(kSizing);
  std::vector<ResultRow> expected(kSizingRows.begin(), kSizingRows.begin() + 3);
  expected.insert(expected.end(), kSizingRows.begin() + 5, kSizingRows.end());
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(g_faults.calls[5], "TKSCPR 1 TRAY-SIZE 7 3 /");
}

TEST_F(ColumnSectionsTest, AVariableWhosePointReadFailsAddsNothingAndTheNextKeepsItsName) {
  g_faults.tkscpr_failing = "FLOOD-FAC";
  std::vector<ResultRow> rows = SectionRows(kSizing);
  std::vector<ResultRow> expected(kSizingRows.begin(), kSizingRows.begin() + 3);
  expected.insert(expected.end(), kSizingRows.begin() + 5, kSizingRows.end());
  EXPECT_EQ(rows, expected);
}

TEST_F(ColumnSectionsTest, EveryCallNamesTheSectionAsListedWhateverTheToolkitWritesIntoItsArguments) {
  g_faults.scribble_on_names = true;
  std::vector<ResultRow> rows = SectionRows(kSizing + ", " + kRating);
  std::vector<ResultRow> expected = kSizingRows;
  expected.push_back({"PACKRATING(1).HETP", "0.4", "", ""});
  EXPECT_EQ(rows, expected);
}

TEST_F(ColumnSectionsTest, EachPointReadGetsThePointsOfTheSectionAndWalksWhatItAnswers) {
  g_faults.tkscpr_count = 1;
  std::vector<ResultRow> rows = SectionRows(kSizing);
  std::vector<ResultRow> expected(kSizingRows.begin(), kSizingRows.begin() + 4);
  expected.push_back(kSizingRows[5]);
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(g_faults.calls[5], "TKSCPR 1 TRAY-SIZE 7 3 FLOOD-FAC/");
  EXPECT_EQ(g_faults.calls[6], "TKSCPR 1 TRAY-SIZE 7 3 DIAM/S") << "not the 1 the previous read left";
}

TEST_F(ColumnSectionsTest, APointReadAnsweringMorePointsThanItWasHandedAddsOnlyThoseItHadRoomFor) {
  g_faults.tkscpr_count = 5;
  EXPECT_EQ(SectionRows(kSizing), kSizingRows) << "no zeros for points 4 and 5";
  g_faults = Faults{};
  g_faults.tkssec_points = -2147483647 - 1;
  EXPECT_EQ(SectionRows(kSizing), std::vector<ResultRow>(kSizingRows.begin(), kSizingRows.begin() + 3))
      << "a section of no points: the three points TKSCPR answers had no room";
}

TEST_F(ColumnSectionsTest, NamesLongerThanTheirFieldsArriveCutToThem) {
  const std::string section = R"({"type": "TRAY-SIZE", "number": 1, "stages": [2],
      "results": [{"name": "DOWNCOMER-AREA", "real": 0.12, "units": "square meters each"}]})";
  EXPECT_EQ(SectionRows(section),
            (std::vector<ResultRow>{{"TRAYSIZING(1).DOWNCOMER-AR", "0.12", "square meters ea", ""}}))
      << "a name of 12 characters and units of 16 (a profile variable's name longer than 12 the file refuses)";
}

// ---- Statuses and types that end a step ----

TEST_F(ColumnSectionsTest, EachFailingStatusSkipsWhatItsStepReads) {
  const std::vector<ResultRow> scalars(kSizingRows.begin(), kSizingRows.begin() + 3);
  const std::vector<ResultRow> profiles(kSizingRows.begin() + 3, kSizingRows.end());
  struct Case {
    const char* what;
    void (*fault)(Faults&);
    std::vector<ResultRow> rows;  // of column 1's section; column 2's follow, read as usual
  } cases[] = {
      {"TKNSEC", [](Faults& f) { f.tknsec_status = 3; }, {}},
      {"TKLSEC", [](Faults& f) { f.tklsec_status = 16; }, {}},
      {"TKSSEC: the profiles of the sizes it left", [](Faults& f) { f.tkssec_status = 16; }, profiles},
      {"TKPSEC", [](Faults& f) { f.tkpsec_status = 16; }, scalars},
      {"TKSCRS, not examined", [](Faults& f) { f.tkscrs_status = 16; }, kSizingRows},
  };
  for (const Case& c : cases) {
    g_faults = Faults{};
    c.fault(g_faults);
    std::vector<ResultRow> expected = c.rows;
    expected.push_back({"SUBCOLUMN(2).TRAYRATING(1).FLOOD", "0.7", "", ""});
    expected.push_back({"SUBCOLUMN(2).TRAYRATING(1).STAGEPROFILE(1).DP", "310", "N/sqm", ""});
    EXPECT_EQ(SectionRows(kSizing, kTrayRating), expected) << c.what;
  }
}

TEST_F(ColumnSectionsTest, ASectionOfAnUnknownTypeIsSkippedWithoutACall) {
  for (const char* type : {"tray-size", "OTHER", " "}) {
    g_faults = Faults{};
    g_faults.tklsec_second_type = type;
    std::vector<ResultRow> rows = SectionRows(kSizing + ", " + kRating + ", " + kSecondSizing);
    std::vector<ResultRow> expected = kSizingRows;
    expected.push_back({"TRAYSIZING(2).DIAM", "1.8", "", ""});
    EXPECT_EQ(rows, expected) << "never under the previous section's key word: " << type;
    EXPECT_EQ(g_faults.calls[7], "TKSSEC 1 TRAY-SIZE 2") << type;
  }
}

// ---- Counts ----

TEST_F(ColumnSectionsTest, ASectionListShorterThanAnnouncedIsWalkedAsFarAsItGoes) {
  g_faults.tklsec_count = 1;
  std::vector<ResultRow> rows = SectionRows(kSizing + ", " + kRating);
  EXPECT_EQ(rows, kSizingRows);
  for (LONG none : {0, -1, -2147483647 - 1}) {
    g_faults = Faults{};
    g_faults.tknsec_count = none;
    EXPECT_TRUE(SectionRows(kSizing).empty()) << none;
    EXPECT_EQ(g_faults.calls, (std::vector<std::string>{"TKNSEC 1", "TKNSEC 2"})) << "no TKLSEC for " << none;
  }
}

TEST_F(ColumnSectionsTest, CountsBeyondWhatWasSizedOr16BitsFailTheCallWithADescription) {
  struct Case {
    void (*fault)(Faults&);
    const char* description;
  } cases[] = {
      {[](Faults& f) { f.tknsec_count = 32768; }, "Overflow: TKLSEC section count 32768 exceeds 32767"},
      {[](Faults& f) { f.tknsec_count = 2147483647; }, "Overflow: TKLSEC section count 2147483647 exceeds 32767"},
      {[](Faults& f) { f.tklsec_count = 12; }, "Subscript out of range: index 12 of an array of 11"},
      {[](Faults& f) { f.tkssec_results = 40000; }, "Overflow: TKSCRS result count 40000 exceeds 32767"},
      {[](Faults& f) { f.tkscrs_count = 16; }, "Subscript out of range: index 16 of an array of 15"},
      {[](Faults& f) { f.tkssec_variables = 32768; }, "Overflow: TKPSEC variable count 32768 exceeds 32767"},
      {[](Faults& f) { f.tkpsec_count = 13; }, "Subscript out of range: index 13 of an array of 12"},
      {[](Faults& f) { f.tkssec_points = 70000; }, "Overflow: TKSCPR point count 70000 exceeds 32767"},
      {[](Faults& f) { f.tkscpr_count = 14; }, "Subscript out of range: index 14 of an array of 13"},
  };
  for (const Case& c : cases) {
    g_faults = Faults{};
    c.fault(g_faults);
    EXPECT_EQ(SectionFailure(kSizing), c.description);
  }
}

TEST_F(ColumnSectionsTest, NegativeSizesAddNothingOfTheirList) {
  g_faults.tkssec_results = -3;
  g_faults.tkssec_variables = -1;
  EXPECT_TRUE(SectionRows(kSizing).empty());
  EXPECT_EQ(g_faults.calls, (std::vector<std::string>{"TKNSEC 1", "TKLSEC 1 1", "TKSSEC 1 TRAY-SIZE 7",
                                                      "TKSCRS 1 TRAY-SIZE 7 -3", "TKPSEC 1 TRAY-SIZE 7 -1",
                                                      "TKNSEC 2"}))
      << "no point read for variables TKPSEC had no room for";
}

TEST_F(ColumnSectionsTest, AMissingSectionRoutineFailsTheCall) {
  Open(SummaryOf({SectionBlock("MULTIFRAC", kSizing, "")}));
  table().TKSCPR = nullptr;
  EXPECT_EQ(FailureOf("C", "MULTIFRAC"), "Routine TKSCPR not found in sumaccess.so");
}

}  // namespace
}  // namespace corvane::testing
