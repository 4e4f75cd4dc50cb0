// The toolkit's curve routines (TKNHCR, TKLHCR, TKSHCR, TKHCUR, TKNHCP): the list in file order,
// a curve found by its ID, property and tag, the count protocol, and curves, properties and blocks
// the run does not have.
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
    {"id": "E1", "type": "HEATX", "curves": [
      {"id": "1", "property": "HOT-SIDE", "tag": 1,
       "points": [{"temperature": 400, "pressure": 2e5, "vapor_fraction": 1, "duty": 0}, {"flag": 1},
                  {"temperature": 360, "pressure": 1.9e5, "vapor_fraction": 0, "duty": -12000}],
       "properties": [{"property": "MUMX", "phase": "VAPOR", "values": [1.7e-5, null, 1.6e-5],
                       "quantity": "VISCOSITY", "units": "N-sec/sqm"},
                      {"property": "MOLEFRAC", "substream": "MIXED", "phase": "LIQUID", "component": "MEOH",
                       "qualifier1": "Q1", "qualifier2": "Q2", "values": [null, 0.2, 0.3]}]},
      {"id": "1", "property": "HOT-SIDE", "tag": 2, "points": [{"duty": 5}]}]},
    {"id": "M1", "type": "MIXER"}
  ]
})json";

// The curve's name fields for a call.
struct CurveFields {
  std::string block, id, property;
  tk_int tag;
  CurveFields(const char* b, const char* i, const char* p, tk_int t)
      : block(Padded(b, 256)), id(Padded(i, 8)), property(Padded(p, 16)), tag(t) {}
};

class CurveRoutines : public ToolkitRunTest<kRun> {
 protected:
  struct Property {
    tk_int points, status;
    std::string property, substream, phase, component, qualifier1, qualifier2, text, units;
    std::vector<double> values;
  };
  static Property ReadProperty(CurveFields curve, tk_int index, tk_int room) {
    Property p{room, -1, std::string(12, '#'), std::string(8, '#'), std::string(8, '#'), std::string(8, '#'),
               std::string(4, '#'), std::string(4, '#'), std::string(12, '#'), std::string(16, '#'),
               std::vector<double>(static_cast<std::size_t>(room) + 1, -7.0)};
    TKNHCP(curve.block.data(), 256, curve.id.data(), 8, curve.property.data(), 16, &curve.tag, &p.points, &index,
           p.property.data(), 12, p.substream.data(), 8, p.phase.data(), 8, p.component.data(), 8,
           p.qualifier1.data(), 4, p.qualifier2.data(), 4, p.values.data(), p.text.data(), 12, p.units.data(), 16,
           &p.status);
    return p;
  }
};

TEST_F(CurveRoutines, TheListGivesEveryCurveOfTheBlockInFileOrder) {
  std::string block = Padded("E1", 256), ids(3 * 8, '#'), properties(3 * 16, '#');
  tk_int count = -1;
  TKNHCR(block.data(), 256, &count);
  EXPECT_EQ(count, 2);
  std::vector<tk_int> tags(3, -7);
  tk_int room = 3, status = -1;
  TKLHCR(block.data(), 256, &room, ids.data(), 8, properties.data(), 16, tags.data(), &status);
  EXPECT_EQ(status, TK_OK);
  EXPECT_EQ(room, 2);
  EXPECT_EQ(Records(ids, 8), (std::vector<std::string>{Padded("1", 8), Padded("1", 8), Padded("", 8)}));
  EXPECT_EQ(Records(properties, 16)[1], Padded("HOT-SIDE", 16));
  EXPECT_EQ(tags, (std::vector<tk_int>{1, 2, 0}));

  tk_int one = 1;
  TKLHCR(block.data(), 256, &one, ids.data(), 8, properties.data(), 16, tags.data(), &status);
  EXPECT_EQ(one, 2) << "the true count comes back";
  EXPECT_EQ(tags[1], 2) << "nothing beyond the room given is written";
}

TEST_F(CurveRoutines, ACurveIsFoundByItsIDPropertyAndTag) {
  struct Case {
    CurveFields curve;
    tk_int points, properties;
  } cases[] = {
      {{"E1", "1", "HOT-SIDE", 1}, 3, 2},
      {{"E1", "1", "HOT-SIDE", 2}, 1, 0},
      {{"E1", "1", "HOT-SIDE", 3}, 0, 0},
      {{"E1", "1", "hot-side", 1}, 0, 0},
      {{"M1", "1", "HOT-SIDE", 1}, 0, 0},
      {{"NOSUCH", "1", "HOT-SIDE", 1}, 0, 0},
  };
  for (Case& c : cases) {
    tk_int points = -1, properties = -1;
    TKSHCR(c.curve.block.data(), 256, c.curve.id.data(), 8, c.curve.property.data(), 16, &c.curve.tag, &points,
           &properties);
    EXPECT_EQ(points, c.points) << c.curve.block.substr(0, 6) << c.curve.tag;
    EXPECT_EQ(properties, c.properties) << c.curve.block.substr(0, 6) << c.curve.tag;
  }
  EXPECT_EQ(session_.LogLines().back(), "TKSHCR: the run has no block \"NOSUCH\"");
}

TEST_F(CurveRoutines, TheTableGivesFlagsAndValuesWithinTheRoomGiven) {
  CurveFields curve("E1", "1", "HOT-SIDE", 1);
  std::vector<tk_int> flags(4, -7);
  std::vector<double> t(4, -7), p(4, -7), v(4, -7), q(4, -7);
  tk_int room = 2, status = -1;
  TKHCUR(curve.block.data(), 256, curve.id.data(), 8, curve.property.data(), 16, &curve.tag, &room, flags.data(),
         t.data(), p.data(), v.data(), q.data(), &status);
  EXPECT_EQ(status, TK_OK);
  EXPECT_EQ(room, 3);
  EXPECT_EQ(flags, (std::vector<tk_int>{0, 1, -7, -7}));
  EXPECT_EQ(t, (std::vector<double>{400, 1e35, -7, -7})) << "a flagged point's values are missing";
  EXPECT_EQ(q[0], 0.0);

  CurveFields unknown("E1", "2", "HOT-SIDE", 1);
  room = 4;
  TKHCUR(unknown.block.data(), 256, unknown.id.data(), 8, unknown.property.data(), 16, &unknown.tag, &room,
         flags.data(), t.data(), p.data(), v.data(), q.data(), &status);
  EXPECT_EQ(status, TK_UNKNOWN_ITEM);
  EXPECT_EQ(room, 0);
  EXPECT_EQ(flags, (std::vector<tk_int>(4, 0)));
  EXPECT_EQ(t, (std::vector<double>(4, 1e35)));
  EXPECT_EQ(session_.LogLines().back(), "TKHCUR: the block \"E1\" has no curve \"2\" of \"HOT-SIDE\" with tag 1");
}

TEST_F(CurveRoutines, APropertyGivesItsFieldsAndOneValuePerPoint) {
  Property p = ReadProperty({"E1", "1", "HOT-SIDE", 1}, 2, 3);
  EXPECT_EQ(p.status, TK_OK);
  EXPECT_EQ(p.points, 3);
  EXPECT_EQ(p.property + p.substream + p.phase + p.component + p.qualifier1 + p.qualifier2,
            Padded("MOLEFRAC", 12) + Padded("MIXED", 8) + Padded("LIQUID", 8) + Padded("MEOH", 8) + "Q1  Q2  ");
  EXPECT_EQ(p.values, (std::vector<double>{1e35, 0.2, 0.3, -7}));

  Property first = ReadProperty({"E1", "1", "HOT-SIDE", 1}, 1, 1);
  EXPECT_EQ(first.points, 3);
  EXPECT_EQ(first.values, (std::vector<double>{1.7e-5, -7}));
  EXPECT_EQ(first.text + first.units, Padded("VISCOSITY", 12) + Padded("N-sec/sqm", 16));
}

TEST_F(CurveRoutines, APropertyOrCurveTheBlockDoesNotHaveIsBlankWithAFailingStatus) {
  struct Case {
    CurveFields curve;
    tk_int index, status;
    const char* log;
  } cases[] = {
      {{"E1", "1", "HOT-SIDE", 1}, 3, TK_UNKNOWN_ITEM, "TKNHCP: the curve \"1\" of \"HOT-SIDE\" has no property 3"},
      {{"E1", "1", "HOT-SIDE", 1}, 0, TK_UNKNOWN_ITEM, "TKNHCP: the curve \"1\" of \"HOT-SIDE\" has no property 0"},
      {{"E1", "1", "COLD", 1}, 1, TK_UNKNOWN_ITEM, "TKNHCP: the block \"E1\" has no curve \"1\" of \"COLD\" with tag 1"},
      {{"B9", "1", "HOT-SIDE", 1}, 1, TK_UNKNOWN_BLOCK, "TKNHCP: the run has no block \"B9\""},
  };
  for (const Case& c : cases) {
    Property p = ReadProperty(c.curve, c.index, 2);
    EXPECT_EQ(p.status, c.status) << c.log;
    EXPECT_EQ(p.points, 0) << c.log;
    EXPECT_EQ(p.property + p.units, std::string(28, ' ')) << c.log;
    EXPECT_EQ(p.values, (std::vector<double>{1e35, 1e35, -7})) << c.log;
    EXPECT_EQ(session_.LogLines().back(), c.log);
  }
}

TEST(CurveRoutinesUnread, AnswerNothingBeforeASummaryFileIsRead) {
  ToolkitSession session;
  std::string block = Padded("E1", 256);
  tk_int count = -1;
  TKNHCR(block.data(), 256, &count);
  EXPECT_EQ(count, 0);
  std::string ids(8, '#'), properties(16, '#');
  tk_int tag = 0, room = 1, status = -1;
  TKLHCR(block.data(), 256, &room, ids.data(), 8, properties.data(), 16, &tag, &status);
  EXPECT_EQ(status, TK_NO_RESULTS);
  EXPECT_EQ(room, 0);
}

}  // namespace
}  // namespace corvane::toolkit::testing
