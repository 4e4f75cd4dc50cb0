// The toolkit's heat exchanger routines (TKNHXD, TKHXD1, TKHXD2, TKNHXT, TKHXSH, TKHXTU, TKHXBA,
// TKHXNO): the counts of the six lists, real and typed entries within the room given, and blocks
// without exchanger data.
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
    {"id": "E1", "type": "HEATX", "exchanger": {
      "details": [{"name": "DUTY", "value": 1.5, "quantity": "HEAT", "units": "Watt"}, {"name": "AREA", "value": null}],
      "shell": [{"name": "NPASS", "integer": 2}, {"name": "TEMA-TYPE", "text": "AES-TYPE-LONG"},
                {"name": "VELOCITY", "real": 6.8, "quantity": "VELOCITY", "units": "m/sec"}],
      "tube": [{"name": "VELOCITY", "real": 1.4}],
      "nozzles": [{"name": "SHELL-IN-D", "value": 0.3, "units": "meter"}]}},
    {"id": "M1", "type": "MIXER"}
  ]
})json";

using RealRoutine = decltype(&::TKHXD1);
using TypedRoutine = decltype(&::TKHXSH);

struct Reals {
  tk_int count, status;
  std::vector<std::string> names, texts, units;
  std::vector<double> values;
};
Reals ReadReals(RealRoutine routine, const char* block, tk_int room) {
  std::string id = Padded(block, 256);
  const std::size_t n = static_cast<std::size_t>(room);
  std::string names(n * 12, '#'), texts(n * 12, '#'), units(n * 16, '#');
  Reals r{room, -1, {}, {}, {}, std::vector<double>(n + 1, -7.0)};
  routine(id.data(), 256, &r.count, names.data(), 12, r.values.data(), texts.data(), 12, units.data(), 16, &r.status);
  r.names = Records(names, 12);
  r.texts = Records(texts, 12);
  r.units = Records(units, 16);
  return r;
}

struct Typed {
  tk_int count, status;
  std::vector<std::string> names, text_values, units;
  std::vector<tk_int> types, integers;
  std::vector<double> reals;
};
Typed ReadTyped(TypedRoutine routine, const char* block, tk_int room) {
  std::string id = Padded(block, 256);
  const std::size_t n = static_cast<std::size_t>(room);
  std::string names(n * 12, '#'), text_values(n * 12, '#'), texts(n * 12, '#'), units(n * 16, '#');
  Typed t{room, -1, {}, {}, {}, std::vector<tk_int>(n, -7), std::vector<tk_int>(n, -7), std::vector<double>(n, -7)};
  routine(id.data(), 256, &t.count, names.data(), 12, t.types.data(), t.integers.data(), text_values.data(), 12,
          t.reals.data(), texts.data(), 12, units.data(), 16, &t.status);
  t.names = Records(names, 12);
  t.text_values = Records(text_values, 12);
  t.units = Records(units, 16);
  return t;
}

class ExchangerRoutines : public ToolkitRunTest<kRun> {};

TEST_F(ExchangerRoutines, TheCountsOfTheSixLists) {
  struct Case {
    const char* block;
    std::vector<tk_int> counts;
  } cases[] = {{"E1", {2, 0, 2, 0, 3, 1, 0, 1}}, {"M1", std::vector<tk_int>(8, 0)}, {"B9", std::vector<tk_int>(8, 0)}};
  for (const Case& c : cases) {
    std::string id = Padded(c.block, 256);
    std::vector<tk_int> n(8, -7);
    TKNHXD(id.data(), 256, &n[0], &n[1]);
    TKNHXT(id.data(), 256, &n[2], &n[3], &n[4], &n[5], &n[6], &n[7]);
    EXPECT_EQ(n, c.counts) << c.block;
  }
}

TEST_F(ExchangerRoutines, RealListsGiveNamesValuesTextsAndUnits) {
  Reals details = ReadReals(&TKHXD1, "E1", 3);
  EXPECT_EQ(details.status, TK_OK);
  EXPECT_EQ(details.count, 2);
  EXPECT_EQ(details.values, (std::vector<double>{1.5, 1e35, 1e35, -7}));
  EXPECT_EQ(details.names[0] + details.texts[0] + details.units[0],
            Padded("DUTY", 12) + Padded("HEAT", 12) + Padded("Watt", 16));
  EXPECT_EQ(details.names[2], Padded("", 12));
  Reals nozzles = ReadReals(&TKHXNO, "E1", 0);
  EXPECT_EQ(nozzles.count, 1) << "the true count comes back";
  EXPECT_EQ(nozzles.values[0], -7.0) << "nothing is written without room";
  EXPECT_EQ(ReadReals(&TKHXD2, "E1", 1).count, 0);
}

TEST_F(ExchangerRoutines, TypedListsGiveTheTypedSlots) {
  Typed shell = ReadTyped(&TKHXSH, "E1", 3);
  EXPECT_EQ(shell.status, TK_OK);
  EXPECT_EQ(shell.types, (std::vector<tk_int>{1, 3, 2}));
  EXPECT_EQ(shell.integers, (std::vector<tk_int>{2, 0, 0}));
  EXPECT_EQ(shell.reals, (std::vector<double>{0, 0, 6.8}));
  EXPECT_EQ(shell.text_values[1], "AES-TYPE-LON") << "the text slot is cut to its 12 characters";
  EXPECT_EQ(shell.units[2], Padded("m/sec", 16));
  Typed tube = ReadTyped(&TKHXTU, "E1", 2);
  EXPECT_EQ(tube.count, 1);
  EXPECT_EQ(tube.names, (std::vector<std::string>{Padded("VELOCITY", 12), Padded("", 12)}));
  EXPECT_EQ(tube.types, (std::vector<tk_int>{2, 0}));
  EXPECT_EQ(ReadTyped(&TKHXBA, "E1", 1).count, 0);
}

TEST_F(ExchangerRoutines, ABlockWithoutExchangerDataAnswersUnknownItem) {
  for (RealRoutine routine : {&TKHXD1, &TKHXD2, &TKHXNO}) {
    Reals r = ReadReals(routine, "M1", 1);
    EXPECT_EQ(r.status, TK_UNKNOWN_ITEM);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.values[0], 1e35);
  }
  for (TypedRoutine routine : {&TKHXSH, &TKHXTU, &TKHXBA}) {
    Typed t = ReadTyped(routine, "M1", 1);
    EXPECT_EQ(t.status, TK_UNKNOWN_ITEM);
    EXPECT_EQ(t.types[0], 0);
  }
  EXPECT_EQ(session_.LogLines().back(), "TKHXBA: the block \"M1\" has no exchanger data");
  EXPECT_EQ(ReadTyped(&TKHXSH, "B9", 1).status, TK_UNKNOWN_BLOCK);
}

}  // namespace
}  // namespace corvane::toolkit::testing
