// The toolkit's generic block results (TKNRES, TKBRES) and column count (TKNCOL): the counts
// announced, the typed slots, the component fields laid out by the count passed in, the count
// protocol, and blocks the run does not have.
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
  "components": [{"id": "CO"}, {"id": "CO2"}, {"id": "MEOH"}, {"id": "H2O"}],
  "blocks": [
    {"id": "R1", "type": "RSTOIC",
     "results": [
       {"name": "QCALC", "real": -303081.2, "quantity": "HEAT", "units": "Watt"},
       {"name": "NREAC", "integer": 2},
       {"name": "PHASE", "text": "VAPOR-LIQ"},
       {"name": "CONV", "component": "CO", "real": 0.52},
       {"name": "RXN-EXTENT", "component": ["CO2", "H2O", "MEOH"], "real": null, "units": "kmol/sec"}
     ]},
    {"id": "M1", "type": "MIXER", "results": [{"name": "PRES", "real": 1e5}]},
    {"id": "EMPTY", "type": "MIXER"},
    {"id": "COL", "type": "RADFRAC",
     "column": {"columns": [{"stages": 3}, {"stages": 2}]}}
  ]
})json";

class BlockResultRoutines : public ToolkitRunTest<kRun> {
 protected:
  // TKBRES of `block` with room for `rows` entries and `fields` component fields per entry.
  struct Answer {
    tk_int count, fields;
    std::vector<std::string> names, components, texts, value_texts, units;
    std::vector<tk_int> types, integers;
    std::vector<double> reals;
  };
  static Answer Read(const std::string& block, tk_int rows, tk_int fields) {
    std::string id = Padded(block, 256);
    const std::size_t n = static_cast<std::size_t>(rows);
    std::string names(n * 12, '#'), components(n * static_cast<std::size_t>(fields) * 8, '#'), texts(n * 8, '#'),
        value_texts(n * 12, '#'), units(n * 16, '#');
    std::vector<tk_int> types(n, -7), integers(n, -7);
    std::vector<double> reals(n, -7.0);
    Answer answer{rows, fields, {}, {}, {}, {}, {}, {}, {}, {}};
    TKBRES(id.data(), 256, &answer.count, &answer.fields, names.data(), 12, components.data(), 8, types.data(),
           integers.data(), texts.data(), 8, reals.data(), value_texts.data(), 12, units.data(), 16);
    answer.names = Records(names, 12);
    answer.components = Records(components, 8);
    answer.texts = Records(texts, 8);
    answer.value_texts = Records(value_texts, 12);
    answer.units = Records(units, 16);
    answer.types = types;
    answer.integers = integers;
    answer.reals = reals;
    return answer;
  }
};

TEST_F(BlockResultRoutines, TKNRESAnnouncesTheEntriesAndTheMostComponentsAnEntryNames) {
  struct Case {
    const char* block;
    tk_int entries, fields, status;
  } cases[] = {{"R1", 5, 3, TK_OK}, {"M1", 1, 0, TK_OK}, {"EMPTY", 0, 0, TK_OK}, {"NOSUCH", 0, 0, TK_UNKNOWN_BLOCK}};
  for (const Case& c : cases) {
    std::string id = Padded(c.block, 256);
    tk_int entries = -1, fields = -1, status = -1;
    TKNRES(id.data(), 256, &entries, &fields, &status);
    EXPECT_EQ(entries, c.entries) << c.block;
    EXPECT_EQ(fields, c.fields) << c.block;
    EXPECT_EQ(status, c.status) << c.block;
  }
  EXPECT_EQ(session_.LogLines().back(), "TKNRES: the run has no block \"NOSUCH\"");
}

TEST_F(BlockResultRoutines, TKBRESFillsTheTypedSlotsAndLaysComponentsOutByTheCountPassedIn) {
  Answer a = Read("R1", 7, 3);
  EXPECT_EQ(a.count, 5);
  EXPECT_EQ(a.fields, 3);
  EXPECT_EQ(a.names, (std::vector<std::string>{"QCALC       ", "NREAC       ", "PHASE       ", "CONV        ",
                                               "RXN-EXTENT  ", Padded("", 12), Padded("", 12)}));
  EXPECT_EQ(a.types, (std::vector<tk_int>{2, 1, 3, 2, 2, 0, 0}));
  EXPECT_EQ(a.integers, (std::vector<tk_int>{0, 2, 0, 0, 0, 0, 0}));
  EXPECT_EQ(a.reals, (std::vector<double>{-303081.2, 0.0, 0.0, 0.52, 1e35, 0.0, 0.0}));
  EXPECT_EQ(a.texts[2], "VAPOR-LI") << "the text slot is cut to its 8 characters";
  EXPECT_EQ(a.texts[0], Padded("", 8));
  EXPECT_EQ(a.value_texts[0], "HEAT        ");
  EXPECT_EQ(a.units[4], Padded("kmol/sec", 16));
  // Component j of entry i in field (j - 1) x 7 + i: the first components in fields 1 to 7.
  std::vector<std::string> fields(21, Padded("", 8));
  fields[3] = Padded("CO", 8);
  fields[4] = Padded("CO2", 8);
  fields[7 + 4] = Padded("H2O", 8);
  fields[14 + 4] = Padded("MEOH", 8);
  EXPECT_EQ(a.components, fields);
}

TEST_F(BlockResultRoutines, TKBRESWritesNoMoreEntriesOrComponentsThanItIsGiven) {
  Answer a = Read("R1", 2, 1);
  EXPECT_EQ(a.count, 5) << "the true count comes back";
  EXPECT_EQ(a.fields, 3);
  EXPECT_EQ(a.names, (std::vector<std::string>{"QCALC       ", "NREAC       "}));
  EXPECT_EQ(a.components, (std::vector<std::string>{Padded("", 8), Padded("", 8)}));

  Answer b = Read("R1", 5, 1);
  EXPECT_EQ(b.components[4], Padded("CO2", 8)) << "only the first component of each entry has room";
}

TEST_F(BlockResultRoutines, TKBRESOfABlockTheRunDoesNotHaveIsBlankWithZeroCounts) {
  Answer a = Read("NOSUCH", 2, 1);
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.fields, 0);
  EXPECT_EQ(a.names, (std::vector<std::string>(2, Padded("", 12))));
  EXPECT_EQ(a.types, (std::vector<tk_int>{0, 0}));
  EXPECT_EQ(session_.LogLines().back(), "TKBRES: the run has no block \"NOSUCH\"");
}

TEST_F(BlockResultRoutines, TKNCOLCountsTheColumnsOfAColumnBlockOnly) {
  struct Case {
    const char* block;
    tk_int columns;
  } cases[] = {{"COL", 2}, {"R1", 0}, {"NOSUCH", 0}};
  for (const Case& c : cases) {
    std::string id = Padded(c.block, 256);
    tk_int columns = -1;
    TKNCOL(id.data(), 256, &columns);
    EXPECT_EQ(columns, c.columns) << c.block;
  }
}

TEST(BlockResultRoutinesUnread, AnswerNothingBeforeASummaryFileIsRead) {
  ToolkitSession session;
  std::string id = Padded("R1", 256);
  tk_int entries = -1, fields = -1, status = -1, columns = -1;
  TKNRES(id.data(), 256, &entries, &fields, &status);
  EXPECT_EQ(status, TK_NO_RESULTS);
  EXPECT_EQ(entries, 0);
  TKNCOL(id.data(), 256, &columns);
  EXPECT_EQ(columns, 0);
}

}  // namespace
}  // namespace corvane::toolkit::testing
