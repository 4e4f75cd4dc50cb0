// The heating and cooling curves of a block through BlockResults over the real toolkit in-process:
// the side and number of each curve (flagged ends, one point, no points), the point keys, the keys
// of curve properties with qualifiers, phases and components, their markers, and the counts and
// statuses of the curve routines, one routine replaced for each fault.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/block_reader.h"

namespace corvane::testing {
namespace {

// ---- Replaced routines, each forwarding to the real one and changing one thing ----

// A count left empty is as the toolkit answered it.
struct Faults {
  std::optional<LONG> tknhcr_count;                // the curve count TKNHCR answers
  LONG tklhcr_status = 0;
  std::optional<LONG> tklhcr_count;                // the count TKLHCR leaves
  int tklhcr_calls = 0;
  bool tklhcr_indents = false;  // TKLHCR writes the first curve's ID and property after a blank
  std::optional<LONG> tkshcr_points, tkshcr_properties;
  std::vector<std::string> tkshcr_names;  // "<id>|<property>|<tag>" as each TKSHCR call received them
  bool tkshcr_scribbles = false;           // TKSHCR overwrites the ID, property and tag it was given
  std::optional<LONG> tkhcur_count;
  std::vector<std::string> tkhcur_names;
  std::vector<LONG> tknhcp_points_given;  // NP as each TKNHCP call received it
  std::optional<LONG> tknhcp_count;       // the NP every TKNHCP call leaves
  LONG tknhcp_failing_index = 0;          // the property index answered with a failing status
};
Faults g_faults;

std::string Name(const char* id, const char* property, const tk_int* tag) {
  return std::string(id, TK_CURVE_ID_WIDTH) + "|" + std::string(property, TK_CURVE_PROPERTY_WIDTH) + "|" +
         std::to_string(*tag);
}

void ReplacedTKNHCR(char* block, tk_width width, tk_int* count) {
  ::TKNHCR(block, width, count);
  if (g_faults.tknhcr_count) *count = *g_faults.tknhcr_count;
}

void ReplacedTKLHCR(char* block, tk_width bw, tk_int* count, char* ids, tk_width iw, char* properties, tk_width pw,
                    tk_int* tags, tk_int* status) {
  ++g_faults.tklhcr_calls;
  ::TKLHCR(block, bw, count, ids, iw, properties, pw, tags, status);
  if (g_faults.tklhcr_status) *status = g_faults.tklhcr_status;
  if (g_faults.tklhcr_count) *count = *g_faults.tklhcr_count;
  if (g_faults.tklhcr_indents) {
    std::memmove(ids + 1, ids, static_cast<std::size_t>(iw) - 1);
    std::memmove(properties + 1, properties, static_cast<std::size_t>(pw) - 1);
    ids[0] = properties[0] = ' ';
  }
}

void ReplacedTKSHCR(char* block, tk_width bw, char* id, tk_width iw, char* property, tk_width pw, tk_int* tag,
                    tk_int* points, tk_int* properties) {
  g_faults.tkshcr_names.push_back(Name(id, property, tag));
  ::TKSHCR(block, bw, id, iw, property, pw, tag, points, properties);
  if (g_faults.tkshcr_points) *points = *g_faults.tkshcr_points;
  if (g_faults.tkshcr_properties) *properties = *g_faults.tkshcr_properties;
  if (g_faults.tkshcr_scribbles) {
    std::fill(id, id + iw, 'X');
    std::fill(property, property + pw, 'Y');
    *tag = -99;
  }
}

void ReplacedTKHCUR(char* block, tk_width bw, char* id, tk_width iw, char* property, tk_width pw, tk_int* tag,
                    tk_int* count, tk_int* flags, double* temperatures, double* pressures, double* fractions,
                    double* duties, tk_int* status) {
  g_faults.tkhcur_names.push_back(Name(id, property, tag));
  ::TKHCUR(block, bw, id, iw, property, pw, tag, count, flags, temperatures, pressures, fractions, duties, status);
  if (g_faults.tkhcur_count) *count = *g_faults.tkhcur_count;
}

void ReplacedTKNHCP(char* block, tk_width bw, char* id, tk_width iw, char* property, tk_width pw, tk_int* tag,
                    tk_int* points, tk_int* index, char* p, tk_width p_w, char* s, tk_width s_w, char* ph,
                    tk_width ph_w, char* c, tk_width c_w, char* q1, tk_width q1_w, char* q2, tk_width q2_w,
                    double* values, char* text, tk_width text_w, char* units, tk_width units_w, tk_int* status) {
  g_faults.tknhcp_points_given.push_back(*points);
  ::TKNHCP(block, bw, id, iw, property, pw, tag, points, index, p, p_w, s, s_w, ph, ph_w, c, c_w, q1, q1_w, q2, q2_w,
           values, text, text_w, units, units_w, status);
  if (g_faults.tknhcp_count) *points = *g_faults.tknhcp_count;
  if (*index == g_faults.tknhcp_failing_index) *status = 16;
}

class HeatCurvesTest : public BlockReaderTest {
 protected:
  HeatCurvesTest() {
    g_faults = Faults{};
    table().TKNHCR = &ReplacedTKNHCR;
    table().TKLHCR = &ReplacedTKLHCR;
    table().TKSHCR = &ReplacedTKSHCR;
    table().TKHCUR = &ReplacedTKHCUR;
    table().TKNHCP = &ReplacedTKNHCP;
  }

  // The rows of a MIXER block B holding `curves` (JSON curve objects) and nothing else.
  std::vector<ResultRow> CurveRows(const std::string& curves) {
    Open(SummaryOf({R"({"id": "B", "type": "MIXER", "curves": [)" + curves + "]}"}));
    return Rows("B", "MIXER");
  }
};

// A curve of points whose duties are `duties`; a flagged point is written as null.
std::string Curve(const std::string& id, const std::vector<std::optional<double>>& duties,
                  const std::string& properties = "") {
  std::string points;
  for (std::size_t j = 0; j < duties.size(); ++j) {
    points += j ? ", " : "";
    points += duties[j] ? R"({"temperature": 300, "pressure": 1e5, "vapor_fraction": 1, "duty": )" +
                              std::to_string(*duties[j]) + "}"
                        : std::string(R"({"flag": 1})");
  }
  return R"({"id": ")" + id + R"(", "property": "SIDE-)" + id + R"(", "points": [)" + points + "]" +
         (properties.empty() ? "" : R"(, "properties": [)" + properties + "]") + "}";
}

// The CURVETYPE entries of `rows`: which curves were filed, under which base, in order.
std::vector<std::string> CurveTypes(const std::vector<ResultRow>& rows) {
  std::vector<std::string> types;
  for (const ResultRow& row : rows)
    if (row[0].ends_with(".CURVETYPE")) types.push_back(row[0] + "=" + row[1]);
  return types;
}

// ---- Sides and numbers ----

TEST_F(HeatCurvesTest, EachCurveIsFiledOnTheSideItsDutyChangeGivesAndNumberedWithinIt) {
  using D = std::optional<double>;
  const D flag;
  struct Case {
    const char* what;
    std::vector<std::vector<D>> curves;
    std::vector<std::string> types;
  } cases[] = {
      {"-5, +2, -1",
       {{D(10), D(5)}, {D(0), D(2)}, {D(3), D(2)}},
       {"HotSideCurves(1).CURVETYPE=SIDE-1", "ColdSideCurves(1).CURVETYPE=SIDE-2",
        "HotSideCurves(2).CURVETYPE=SIDE-3"}},
      {"an unchanged duty is cold", {{D(4), D(1), D(4)}}, {"ColdSideCurves(1).CURVETYPE=SIDE-1"}},
      {"a flagged middle point does not count", {{D(0), flag, D(-1)}}, {"HotSideCurves(1).CURVETYPE=SIDE-1"}},
      {"flagged ends: the first and last unflagged points decide",
       {{flag, D(0), D(-7), flag}, {flag, flag, D(1), D(2)}, {D(5), D(9), flag}},
       {"HotSideCurves(1).CURVETYPE=SIDE-1", "ColdSideCurves(1).CURVETYPE=SIDE-2",
        "ColdSideCurves(2).CURVETYPE=SIDE-3"}},
      {"fewer than two unflagged points beside a flagged end: skipped, no number used",
       {{flag, D(5)}, {flag}, {D(1), flag, flag}, {D(9), D(1)}},
       {"HotSideCurves(1).CURVETYPE=SIDE-4"}},
      {"one point, unflagged: cold", {{D(-3)}}, {"ColdSideCurves(1).CURVETYPE=SIDE-1"}},
      {"no points: skipped, no number used", {{}, {D(1), D(0)}}, {"HotSideCurves(1).CURVETYPE=SIDE-2"}},
  };
  for (const Case& c : cases) {
    std::string curves;
    for (std::size_t i = 0; i < c.curves.size(); ++i) curves += (i ? ", " : "") + Curve(std::to_string(i + 1), c.curves[i]);
    EXPECT_EQ(CurveTypes(CurveRows(curves)), c.types) << c.what;
  }
}

TEST_F(HeatCurvesTest, PointsAreAddedByPositionAndAFlaggedPointIsLeftOutWithoutRenumbering) {
  const std::string curve = R"({"id": "1", "property": "HOT SIDE", "tag": 3, "points": [
      {"temperature": 400.5, "pressure": 2e5, "vapor_fraction": 1, "duty": 0},
      {"flag": 1, "temperature": 390, "duty": -1},
      {"temperature": 1e35, "pressure": null, "vapor_fraction": 0.25, "duty": -12000}]})";
  g_faults.tklhcr_indents = true;
  EXPECT_EQ(CurveRows(curve), (std::vector<ResultRow>{
                                  {"HotSideCurves(1).CURVETYPE", "HOT SIDE", "", ""},
                                  {"HotSideCurves(1).TEMP(1)", "400.5", "", ""},
                                  {"HotSideCurves(1).PRES(1)", "200000", "", ""},
                                  {"HotSideCurves(1).VFRAC(1)", "1", "", ""},
                                  {"HotSideCurves(1).DUTY(1)", "0", "", ""},
                                  {"HotSideCurves(1).TEMP(3)", "1E+35", "", ""},
                                  {"HotSideCurves(1).PRES(3)", "1E+35", "", ""},
                                  {"HotSideCurves(1).VFRAC(3)", "0.25", "", ""},
                                  {"HotSideCurves(1).DUTY(3)", "-12000", "", ""},
                              }))
      << "point values are never left out for the threshold";
  EXPECT_EQ(g_faults.tkshcr_names, (std::vector<std::string>{"1       |HOT SIDE        |3"}))
      << "the curve ID and property reach the toolkit trimmed and blank-padded to 8 and 16";
}

// ---- Curve properties ----

TEST_F(HeatCurvesTest, CurvePropertiesAreKeyedByTheResultNameOfTheirPartsUnderTheCurve) {
  const std::string properties = R"(
      {"property": "MUMX", "phase": "VAPOR", "substream": "CISOLID", "values": [1.5e-5, 1.4e-5, 1e35]},
      {"property": "KMX", "qualifier1": "Q1", "qualifier2": "Q2", "phase": "TOTAL", "values": [0.1, null, 0.3]},
      {"property": "MOLEFRAC", "phase": "LIQUID", "component": "MEOH", "values": [null, 0.2, 0.3]},
      {"property": "", "phase": "VAPOR", "values": [7, 8, 9]})";
  std::vector<ResultRow> rows = CurveRows(Curve("1", {0, std::nullopt, -4}, properties));
  std::vector<ResultRow> values(rows.begin() + 9, rows.end());  // after CURVETYPE and points 1 and 3
  EXPECT_EQ(values, (std::vector<ResultRow>{
                        {"HotSideCurves(1).MUMX_VAPOR(1)", "1.5E-05", "", ""},
                        {"HotSideCurves(1).MUMX_VAPOR(2)", "1.4E-05", "", ""},
                        {"HotSideCurves(1).KMX_Q1_Q2(1)", "0.1", "", ""},
                        {"HotSideCurves(1).KMX_Q1_Q2(3)", "0.3", "", ""},
                        {"HotSideCurves(1).MOLEFRAC_LIQUID.CompRefName", "MEOH", "!RefName", "MEOH"},
                        {"HotSideCurves(1).MOLEFRAC_LIQUID.CompDbName", "", "!DbName", "MEOH"},
                        {"HotSideCurves(1).MOLEFRAC_LIQUID(2)", "0.2", "", "MEOH"},
                        {"HotSideCurves(1).MOLEFRAC_LIQUID(3)", "0.3", "", "MEOH"},
                        {"HotSideCurves(1).(1)", "7", "", ""},
                        {"HotSideCurves(1).(2)", "8", "", ""},
                        {"HotSideCurves(1).(3)", "9", "", ""},
                    }))
      << "a flagged point keeps its property values; values at the threshold are left out";
  EXPECT_EQ(g_faults.tknhcp_points_given, (std::vector<LONG>{3, 3, 3, 3}));
}

TEST_F(HeatCurvesTest, EachPropertyReadGetsTheCurvesPointCountAndAFailingOneIsSkippedAlone) {
  const std::string properties = R"(
      {"property": "A", "values": [1, 2, 3]}, {"property": "B", "values": [4, 5, 6]},
      {"property": "C", "values": [7, 8, 9]})";
  const std::string curve = Curve("1", {0, 1, 2}, properties);
  g_faults.tknhcp_count = 2;  // every read answers fewer points than it was given
  g_faults.tknhcp_failing_index = 2;
  std::vector<ResultRow> rows = CurveRows(curve);
  std::vector<ResultRow> values(rows.begin() + 13, rows.end());
  EXPECT_EQ(values, (std::vector<ResultRow>{{"ColdSideCurves(1).A(1)", "1", "", ""},
                                            {"ColdSideCurves(1).A(2)", "2", "", ""},
                                            {"ColdSideCurves(1).C(1)", "7", "", ""},
                                            {"ColdSideCurves(1).C(2)", "8", "", ""}}));
  EXPECT_EQ(g_faults.tknhcp_points_given, (std::vector<LONG>{3, 3, 3}));
}

TEST_F(HeatCurvesTest, EveryCallAboutACurveGetsItsNameAsListedWhateverAnEarlierCallWrote) {
  g_faults.tkshcr_scribbles = true;
  std::vector<ResultRow> rows = CurveRows(Curve("7", {1, 0}, R"({"property": "A", "values": [1, 2]})"));
  EXPECT_EQ(g_faults.tkhcur_names, (std::vector<std::string>{"7       |SIDE-7          |0"}));
  EXPECT_EQ(rows.back(), (ResultRow{"HotSideCurves(1).A(2)", "2", "", ""}));
}

// ---- Counts and statuses ----

TEST_F(HeatCurvesTest, NoCurvesOrAFailingListAddNothing) {
  const std::string curve = Curve("1", {0, 1});
  struct Case {
    std::optional<LONG> curves;
    LONG status;
    int list_calls;
  } cases[] = {{0, 0, 0}, {-3, 0, 0}, {std::nullopt, 16, 1}, {std::nullopt, -1, 1}};
  for (const Case& c : cases) {
    g_faults = Faults{};
    g_faults.tknhcr_count = c.curves;
    g_faults.tklhcr_status = c.status;
    EXPECT_TRUE(CurveRows(curve).empty()) << c.curves.value_or(1) << " " << c.status;
    EXPECT_EQ(g_faults.tklhcr_calls, c.list_calls) << c.curves.value_or(1) << " " << c.status;
  }
}

TEST_F(HeatCurvesTest, CountsBeyondWhatWasSizedOrAbove32767FailTheCallWithADescription) {
  const std::string curve = Curve("1", {0, 1}, R"({"property": "A", "values": [1, 2]})");
  struct Case {
    std::optional<LONG> Faults::*count;
    LONG answered;
    const char* description;
  } cases[] = {
      {&Faults::tknhcr_count, 32768, "Overflow: TKLHCR curve count 32768 exceeds 32767"},
      {&Faults::tklhcr_count, 2, "Subscript out of range: index 2 of an array of 1"},
      {&Faults::tkshcr_points, 40000, "Overflow: TKHCUR point count 40000 exceeds 32767"},
      {&Faults::tkshcr_properties, 2147483647, "Overflow: TKSHCR curve property count 2147483647 exceeds 32767"},
      {&Faults::tkhcur_count, 3, "Subscript out of range: index 3 of an array of 2"},
      {&Faults::tknhcp_count, 13, "Subscript out of range: index 13 of an array of 12"},
  };
  Open(SummaryOf({R"({"id": "B", "type": "MIXER", "curves": [)" + curve + "]}"}));
  for (const Case& c : cases) {
    g_faults = Faults{};
    g_faults.*c.count = c.answered;
    EXPECT_EQ(FailureOf("B", "MIXER"), c.description);
  }
}

TEST_F(HeatCurvesTest, PointCountsThatComeBackSmallerWalkWhatTheyLeave) {
  const std::string curve = Curve("1", {0, 1, -5}, R"({"property": "A", "values": [1, 2, 3]})");
  g_faults.tkhcur_count = 2;  // the table answers two of three points: judged and walked on two
  std::vector<ResultRow> rows = CurveRows(curve);
  EXPECT_EQ(CurveTypes(rows), (std::vector<std::string>{"ColdSideCurves(1).CURVETYPE=SIDE-1"}));
  EXPECT_EQ(rows.size(), 1u + 8u + 3u) << "the property list keeps its own count";
  g_faults.tkhcur_count = 0;
  EXPECT_TRUE(Rows("B", "MIXER").empty()) << "a table of no points is no curve";
}

TEST_F(HeatCurvesTest, TheDecoratedRoutineMissingFailsTheCallByItsName) {
  Open(SummaryOf({R"({"id": "B", "type": "MIXER", "curves": [)" +
                  Curve("1", {0, 1}, R"({"property": "A", "values": [1, 2]})") + "]}"}));
  table().TKNHCP = nullptr;
  EXPECT_EQ(FailureOf("B", "MIXER"), "Routine _TKNHCP@108 not found in sumaccess.so");
}

}  // namespace
}  // namespace corvane::testing
