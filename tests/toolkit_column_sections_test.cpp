// The toolkit's column sections (TKNSEC, TKLSEC, TKSSEC, TKSCRS, TKPSEC, TKSCPR): the sections of
// each column in list order, a section named by its type and number, its sizes, scalar results
// and profiles by variable name and flag, the count protocol, and what a section, column or
// variable the block does not have answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/toolkit_run.h"
#include "toolkit/status.h"
#include "toolkit/testing/toolkit_session.h"

namespace corvane::toolkit::testing {
namespace {

const std::string kRun = R"json({
  "format": "corvane-summary", "version": 1,
  "components": [{"id": "MEOH"}],
  "blocks": [
    {"id": "COL", "type": "RADFRAC",
     "column": {"columns": [
       {"stages": 6, "sections": [
         {"type": "TRAY-SIZE", "number": 4, "stages": [2, 3, 4],
          "results": [{"name": "DIAM", "real": 1.5, "quantity": "LENGTH", "units": "meter"},
                      {"name": "NPASS", "integer": 2}, {"name": "TRAY-TYPE", "text": "SIEVE"},
                      {"name": "DP", "real": null}],
          "profiles": [{"name": "FLOOD-FAC", "values": [0.6, 0.7, null]},
                       {"name": "DIAM", "flag": "S", "basis": "LENGTH", "units": "meter", "values": [1.4, 1.5, 1.6]},
                       {"name": "DIAM", "values": [9, 8, 7]}]},
         {"type": "PACK-RATE", "number": 1}
       ]},
       {"stages": 2}
     ]}},
    {"id": "HX", "type": "HEATX"}
  ]
})json";

class ColumnSectionRoutines : public ToolkitRunTest<kRun> {
 protected:
  std::string block_ = Padded("COL", 256);
};

TEST_F(ColumnSectionRoutines, TKNSECCountsEachColumnsSections) {
  struct Case {
    const char* block;
    tk_int column, count, status;
  } cases[] = {{"COL", 1, 2, TK_OK},          {"COL", 2, 0, TK_OK},           {"COL", 3, 0, TK_UNKNOWN_ITEM},
               {"COL", 0, 0, TK_UNKNOWN_ITEM}, {"HX", 1, 0, TK_UNKNOWN_ITEM}, {"NOSUCH", 1, 0, TK_UNKNOWN_BLOCK}};
  for (const Case& c : cases) {
    std::string id = Padded(c.block, 256);
    tk_int column = c.column, count = -1, status = -1;
    TKNSEC(id.data(), 256, &column, &count, &status);
    EXPECT_EQ(std::vector<tk_int>({count, status}), std::vector<tk_int>({c.count, c.status}))
        << c.block << " " << c.column;
  }
}

TEST_F(ColumnSectionRoutines, TKLSECListsTypesAndNumbersAndAnswersTheTrueCount) {
  tk_int column = 1, count = 3, status = -1;
  std::string types(3 * 12, '#');
  std::vector<tk_int> numbers(3, -1);
  TKLSEC(block_.data(), 256, &column, &count, types.data(), 12, numbers.data(), &status);
  EXPECT_EQ(status, TK_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Records(types, 12), (std::vector<std::string>{Padded("TRAY-SIZE", 12), Padded("PACK-RATE", 12),
                                                          std::string(12, ' ')}));
  EXPECT_EQ(numbers, (std::vector<tk_int>{4, 1, 0}));

  count = 1;
  std::string one(12, '#');
  numbers.assign(1, -1);
  TKLSEC(block_.data(), 256, &column, &count, one.data(), 12, numbers.data(), &status);
  EXPECT_EQ(count, 2) << "the true count, with only the room given written";
  EXPECT_EQ(one, Padded("TRAY-SIZE", 12));
}

TEST_F(ColumnSectionRoutines, TKSSECGivesTheSizesOfTheSectionNamedByTypeAndNumber) {
  struct Case {
    const char* type;
    tk_int number, points, variables, results, status;
  } cases[] = {{"TRAY-SIZE", 4, 3, 3, 4, TK_OK},
               {"PACK-RATE", 1, 0, 0, 0, TK_OK},
               {"TRAY-SIZE", 1, 0, 0, 0, TK_UNKNOWN_ITEM},
               {"tray-size", 4, 0, 0, 0, TK_UNKNOWN_ITEM}};
  for (const Case& c : cases) {
    std::string type = Padded(c.type, 12);
    tk_int column = 1, number = c.number, points = -1, variables = -1, results = -1, status = -1;
    TKSSEC(block_.data(), 256, &column, type.data(), 12, &number, &points, &variables, &results, &status);
    EXPECT_EQ(std::vector<tk_int>({points, variables, results, status}),
              std::vector<tk_int>({c.points, c.variables, c.results, c.status}))
        << c.type << " " << c.number;
  }
}

TEST_F(ColumnSectionRoutines, TKSCRSFillsTheTypedEntriesAndBlanksTheRest) {
  std::string type = Padded("TRAY-SIZE", 12);
  tk_int column = 1, number = 4, count = 5, status = -1;
  std::string names(5 * 12, '#'), texts(5 * 12, '#'), quantities(5 * 12, '#'), units(5 * 16, '#');
  std::vector<tk_int> codes(5, -1), integers(5, -1);
  std::vector<double> reals(5, -1.0);
  TKSCRS(block_.data(), 256, &column, type.data(), 12, &number, &count, names.data(), 12, codes.data(),
         integers.data(), texts.data(), 12, reals.data(), quantities.data(), 12, units.data(), 16, &status);
  EXPECT_EQ(status, TK_OK);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(Trimmed(Records(names, 12)[0]), "DIAM");
  EXPECT_EQ(codes, (std::vector<tk_int>{2, 1, 3, 2, 0}));
  EXPECT_EQ(integers, (std::vector<tk_int>{0, 2, 0, 0, 0}));
  EXPECT_EQ(reals, (std::vector<double>{1.5, 0.0, 0.0, kMissing, 0.0}));
  EXPECT_EQ(Trimmed(Records(texts, 12)[2]), "SIEVE");
  EXPECT_EQ(Trimmed(Records(quantities, 12)[0]), "LENGTH");
  EXPECT_EQ(Trimmed(Records(units, 16)[0]), "meter");
  EXPECT_EQ(Records(names, 12)[4], std::string(12, ' '));
}

TEST_F(ColumnSectionRoutines, TKPSECListsNamesAndFlags) {
  std::string type = Padded("TRAY-SIZE", 12);
  tk_int column = 1, number = 4, count = 4, status = -1;
  std::string names(4 * 12, '#'), flags(4, '#');
  TKPSEC(block_.data(), 256, &column, type.data(), 12, &number, &count, names.data(), 12, flags.data(), 1, &status);
  EXPECT_EQ(status, TK_OK);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Records(names, 12), (std::vector<std::string>{Padded("FLOOD-FAC", 12), Padded("DIAM", 12),
                                                          Padded("DIAM", 12), std::string(12, ' ')}));
  EXPECT_EQ(flags, " S  ");
}

TEST_F(ColumnSectionRoutines, TKSCPRAnswersTheVariableOfThatNameAndFlag) {
  struct Case {
    const char* name;
    const char* flag;
    std::vector<double> values;
    const char* units;
  } cases[] = {{"DIAM", "S", {1.4, 1.5, 1.6}, "meter"},
               {"DIAM", " ", {9, 8, 7}, ""},
               {"FLOOD-FAC", " ", {0.6, 0.7, kMissing}, ""}};
  for (const Case& c : cases) {
    std::string type = Padded("TRAY-SIZE", 12), name = Padded(c.name, 12), flag = c.flag, basis(12, '#'),
                units(16, '#');
    tk_int column = 1, number = 4, points = 3, status = -1;
    std::vector<tk_int> stages(3, -1);
    std::vector<double> values(3, -1.0);
    TKSCPR(block_.data(), 256, &column, type.data(), 12, &number, &points, stages.data(), name.data(), 12,
           flag.data(), 1, values.data(), basis.data(), 12, units.data(), 16, &status);
    EXPECT_EQ(status, TK_OK) << c.name;
    EXPECT_EQ(points, 3);
    EXPECT_EQ(stages, (std::vector<tk_int>{2, 3, 4}));
    EXPECT_EQ(values, c.values) << c.name << c.flag;
    EXPECT_EQ(Trimmed(units), c.units);
  }
}

TEST_F(ColumnSectionRoutines, AVariableOrSectionTheColumnDoesNotHaveWritesNothing) {
  struct Case {
    const char* type;
    tk_int number;
    const char* name;
    const char* flag;
  } cases[] = {{"TRAY-SIZE", 4, "FLOOD-FAC", "S"}, {"TRAY-SIZE", 4, "", " "}, {"PACK-RATE", 1, "DIAM", " "},
               {"TRAY-RATE", 4, "DIAM", "S"}};
  for (const Case& c : cases) {
    std::string type = Padded(c.type, 12), name = Padded(c.name, 12), flag = c.flag, basis(12, '#'), units(16, '#');
    tk_int column = 1, number = c.number, points = 3, status = -1;
    std::vector<tk_int> stages(3, -1);
    std::vector<double> values(3, -1.0);
    TKSCPR(block_.data(), 256, &column, type.data(), 12, &number, &points, stages.data(), name.data(), 12,
           flag.data(), 1, values.data(), basis.data(), 12, units.data(), 16, &status);
    EXPECT_EQ(status, TK_UNKNOWN_ITEM) << c.type << " " << c.name;
    EXPECT_EQ(values, (std::vector<double>(3, -1.0)));
    EXPECT_EQ(name, Padded(c.name, 12));
    EXPECT_EQ(units, std::string(16, '#'));
  }
}

}  // namespace
}  // namespace corvane::toolkit::testing
