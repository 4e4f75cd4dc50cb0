// The toolkit's equilibrium routine TKVLE: the flag, the entries in file order, the positions it
// blanks (the run's components and five more, whatever the count holds on entry), and blocks
// without equilibrium results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/status.h"
#include "toolkit/testing/toolkit_session.h"

namespace corvane::toolkit::testing {
namespace {

const std::string kRun = R"json({
  "format": "corvane-summary", "version": 1,
  "components": [{"id": "H2O"}, {"id": "MEOH"}],
  "blocks": [
    {"id": "FL1", "type": "FLASH2", "equilibrium": [
      {"component": "MEOH", "f": 0.4, "x": 0.3, "y": 0.7, "rk": 2.33, "x2": null},
      {"component": "H2O", "f": 0.6, "rk2": 9}]},
    {"id": "FL2", "type": "FLASH2", "equilibrium": []},
    {"id": "M1", "type": "MIXER"}
  ]
})json";

struct Answer {
  tk_int flag, count;
  std::vector<std::string> ids;
  std::vector<double> f, x, y, rk, x2, rk2;
};

// TKVLE into arrays of `positions` + 1 entries, the count set to `count` on entry.
Answer Read(const char* block, std::size_t positions, tk_int count) {
  std::string id = Padded(block, 256), ids((positions + 1) * 8, '#');
  std::vector<double> init(positions + 1, -7.0);
  Answer a{-1, count, {}, init, init, init, init, init, init};
  TKVLE(id.data(), 256, &a.flag, &a.count, ids.data(), 8, a.f.data(), a.x.data(), a.y.data(), a.rk.data(),
        a.x2.data(), a.rk2.data());
  a.ids = Records(ids, 8);
  return a;
}

TEST(EquilibriumRoutine, EntriesInFileOrderWithinTheComponentsAndFivePositions) {
  ToolkitSession session;
  ASSERT_EQ(session.Read(kRun), TK_OK) << session.Reason();
  for (tk_int given : {0, 1, -5, 1000}) {  // the count given is no room: it is not read
    Answer a = Read("FL1", 7, given);
    EXPECT_EQ(a.flag, 1);
    EXPECT_EQ(a.count, 2);
    std::vector<std::string> ids(8, Padded("", 8));
    ids[0] = Padded("MEOH", 8);
    ids[1] = Padded("H2O", 8);
    ids[7] = "########";
    EXPECT_EQ(a.ids, ids) << "two components and five positions are blanked, no more";
    EXPECT_EQ(a.f, (std::vector<double>{0.4, 0.6, 1e35, 1e35, 1e35, 1e35, 1e35, -7}));
    EXPECT_EQ(a.x2[0], 1e35);
    EXPECT_EQ(a.rk2[1], 9);
  }
}

TEST(EquilibriumRoutine, TheFlagTellsWhetherTheBlockHasEquilibriumResults) {
  ToolkitSession session;
  Answer unread = Read("FL1", 7, 0);
  EXPECT_EQ(unread.flag + unread.count, 0);
  EXPECT_EQ(unread.ids[0], "########") << "nothing is written before a run is read";
  ASSERT_EQ(session.Read(kRun), TK_OK) << session.Reason();
  struct Case {
    const char* block;
    tk_int flag;
  } cases[] = {{"FL2", 1}, {"M1", 0}, {"B9", 0}};
  for (const Case& c : cases) {
    Answer a = Read(c.block, 7, 0);
    EXPECT_EQ(a.flag, c.flag) << c.block;
    EXPECT_EQ(a.count, 0) << c.block;
    EXPECT_EQ(a.ids[6], Padded("", 8)) << c.block;
  }
}

}  // namespace
}  // namespace corvane::toolkit::testing
