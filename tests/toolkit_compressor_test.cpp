// The toolkit's compressor routines (TKNMCP, TKMCPR, TKMCCP, TKNPER, TKPERF): the sizes of the
// three tables, the values laid out with the counts passed in, and blocks without compressor data.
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
  "blocks": [
    {"id": "K1", "type": "MCOMPR", "compressor": {
      "stages": {"fields": [{"name": "PRES-OUT", "quantity": "PRES", "units": "N/sqm"}, {"name": "TEMP-OUT"},
                            {"name": "EFF"}],
                 "rows": [[1, 2, 3], [4, null, 6]]},
      "intercoolers": {"fields": [{"name": "DUTY", "units": "Watt"}], "rows": [[-800]]},
      "performance": {"fields": [{"name": "SPEED"}, {"name": "HEAD"}], "rows": [[9000, 10], [9100, 11], [9200, 12]]}}},
    {"id": "M1", "type": "MIXER"}
  ]
})json";

using Routine = decltype(&::TKMCPR);

struct Table {
  tk_int per_row, rows, status;
  std::vector<std::string> names, texts, units;
  std::vector<double> values;
};

Table Read(Routine routine, const char* block, tk_int per_row, tk_int rows) {
  std::string id = Padded(block, 256);
  const std::size_t n = static_cast<std::size_t>(per_row);
  std::string names(n * 12, '#'), texts(n * 12, '#'), units(n * 16, '#');
  Table t{per_row, rows, -1, {}, {}, {}, std::vector<double>(n * static_cast<std::size_t>(rows) + 1, -7.0)};
  routine(id.data(), 256, &t.per_row, &t.rows, names.data(), 12, t.values.data(), texts.data(), 12, units.data(), 16,
          &t.status);
  t.names = Records(names, 12);
  t.texts = Records(texts, 12);
  t.units = Records(units, 16);
  return t;
}

class CompressorRoutines : public ToolkitRunTest<kRun> {};

TEST_F(CompressorRoutines, TheSizesOfTheThreeTables) {
  struct Case {
    const char* block;
    tk_int stages, per_stage, coolers, per_cooler, per_set, sets;
  } cases[] = {{"K1", 2, 3, 1, 1, 2, 3}, {"M1", 0, 0, 0, 0, 0, 0}, {"NOSUCH", 0, 0, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    std::string id = Padded(c.block, 256);
    tk_int stages = -1, per_stage = -1, coolers = -1, per_cooler = -1, per_set = -1, sets = -1;
    TKNMCP(id.data(), 256, &stages, &per_stage, &coolers, &per_cooler);
    TKNPER(id.data(), 256, &per_set, &sets);
    EXPECT_EQ(std::vector<tk_int>({stages, per_stage, coolers, per_cooler, per_set, sets}),
              std::vector<tk_int>({c.stages, c.per_stage, c.coolers, c.per_cooler, c.per_set, c.sets}))
        << c.block;
  }
  EXPECT_EQ(session_.LogLines().back(), "TKNPER: the run has no block \"NOSUCH\"");
}

TEST_F(CompressorRoutines, ATableIsLaidOutRowByRowWithTheCountsPassedIn) {
  Table whole = Read(&TKMCPR, "K1", 3, 2);
  EXPECT_EQ(whole.status, TK_OK);
  EXPECT_EQ(whole.values, (std::vector<double>{1, 2, 3, 4, 1e35, 6, -7}));
  EXPECT_EQ(whole.names, (std::vector<std::string>{Padded("PRES-OUT", 12), Padded("TEMP-OUT", 12), Padded("EFF", 12)}));
  EXPECT_EQ(whole.texts[0] + whole.units[0], Padded("PRES", 12) + Padded("N/sqm", 16));

  Table narrow = Read(&TKPERF, "K1", 1, 2);  // one value per row, two rows: the first field of each
  EXPECT_EQ(narrow.per_row, 2) << "the true counts come back";
  EXPECT_EQ(narrow.rows, 3);
  EXPECT_EQ(narrow.values, (std::vector<double>{9000, 9100, -7}));
  EXPECT_EQ(narrow.names, (std::vector<std::string>{Padded("SPEED", 12)}));

  Table wide = Read(&TKMCCP, "K1", 2, 2);  // room beyond the table: blank names, missing values
  EXPECT_EQ(wide.values, (std::vector<double>{-800, 1e35, 1e35, 1e35, -7}));
  EXPECT_EQ(wide.names[1], Padded("", 12));
  EXPECT_EQ(wide.per_row, 1);
  EXPECT_EQ(wide.rows, 1);
}

TEST_F(CompressorRoutines, ABlockWithoutCompressorDataAnswersUnknownItem) {
  for (Routine routine : {&TKMCPR, &TKMCCP, &TKPERF}) {
    Table t = Read(routine, "M1", 1, 1);
    EXPECT_EQ(t.status, TK_UNKNOWN_ITEM);
    EXPECT_EQ(t.per_row + t.rows, 0);
    EXPECT_EQ(t.values[0], 1e35);
  }
  EXPECT_EQ(session_.LogLines().back(), "TKPERF: the block \"M1\" has no compressor data");
  EXPECT_EQ(Read(&TKMCPR, "NOSUCH", 1, 1).status, TK_UNKNOWN_BLOCK);
}

}  // namespace
}  // namespace corvane::toolkit::testing
