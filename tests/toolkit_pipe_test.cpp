// The toolkit's pipe routines (TKPLSZ, TKPLIO, TKPLCP, TKPLCO): the nine sizes, the typed
// inlet/outlet list, the component list, one component's values at its position, and blocks and
// components the pipe does not have.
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
  "components": [{"id": "H2O"}, {"id": "MEOH"}, {"id": "CO"}],
  "blocks": [
    {"id": "P1", "type": "PIPE", "pipe": {
      "results": [{"name": "PRES", "inlet": 2e6, "outlet": null, "quantity": "PRES", "units": "N/sqm"},
                  {"name": "REGIME", "inlet_text": "BUBBLE", "outlet_text": "SLUG"}],
      "components": [{"component": "MEOH", "inlet": 0.1, "outlet": 0.2, "quantity": "MOLE-FLOW", "units": "kmol/sec"},
                     {"component": "H2O", "inlet": 0.3}]}},
    {"id": "M1", "type": "MIXER"}
  ]
})json";

class PipeRoutines : public ToolkitRunTest<kRun> {
 protected:
  struct Sizes {
    std::vector<tk_int> counts;
    tk_int status;
  };
  static Sizes SizesOf(const char* block) {
    std::string id = Padded(block, 256);
    Sizes s{std::vector<tk_int>(9, -7), -1};
    tk_int* c = s.counts.data();
    TKPLSZ(id.data(), 256, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7], &c[8], &s.status);
    return s;
  }

  struct Values {
    tk_int count, status;
    std::vector<double> inlets, outlets;
    std::string text, units;
  };
  static Values ComponentValues(const char* block, const char* component, tk_int room) {
    std::string id = Padded(block, 256), name = Padded(component, 12);
    Values v{room, -1, std::vector<double>(static_cast<std::size_t>(room) + 1, -7.0),
             std::vector<double>(static_cast<std::size_t>(room) + 1, -7.0), std::string(12, '#'),
             std::string(16, '#')};
    TKPLCO(id.data(), 256, &v.count, name.data(), 12, v.inlets.data(), v.outlets.data(), v.text.data(), 12,
           v.units.data(), 16, &v.status);
    return v;
  }
};

TEST_F(PipeRoutines, TheNineSizes) {
  EXPECT_EQ(SizesOf("P1").counts, (std::vector<tk_int>{2, 2, 2, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(SizesOf("P1").status, TK_OK);
  Sizes none = SizesOf("M1");
  EXPECT_EQ(none.counts, std::vector<tk_int>(9, 0));
  EXPECT_EQ(none.status, TK_UNKNOWN_ITEM);
  EXPECT_EQ(session_.LogLines().back(), "TKPLSZ: the block \"M1\" has no pipe data");
  EXPECT_EQ(SizesOf("NOSUCH").status, TK_UNKNOWN_BLOCK);
}

TEST_F(PipeRoutines, TheInletOutletListIsTyped) {
  std::string id = Padded("P1", 256), names(3 * 12, '#'), inlet_texts(3 * 12, '#'), outlet_texts(3 * 12, '#'),
                       texts(3 * 12, '#'), units(3 * 16, '#');
  std::vector<tk_int> types(3, -7);
  std::vector<double> inlets(3, -7), outlets(3, -7);
  tk_int count = 3, status = -1;
  TKPLIO(id.data(), 256, &count, names.data(), 12, types.data(), inlet_texts.data(), 12, outlet_texts.data(), 12,
         inlets.data(), outlets.data(), texts.data(), 12, units.data(), 16, &status);
  EXPECT_EQ(status, TK_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(types, (std::vector<tk_int>{2, 3, 0}));
  EXPECT_EQ(inlets, (std::vector<double>{2e6, 0, 0}));
  EXPECT_EQ(outlets, (std::vector<double>{1e35, 0, 0}));
  EXPECT_EQ(Records(inlet_texts, 12), (std::vector<std::string>{Padded("", 12), Padded("BUBBLE", 12), Padded("", 12)}));
  EXPECT_EQ(Records(outlet_texts, 12)[1], Padded("SLUG", 12));
  EXPECT_EQ(Records(texts, 12)[0] + Records(units, 16)[0], Padded("PRES", 12) + Padded("N/sqm", 16));
}

TEST_F(PipeRoutines, TheComponentListAndEachComponentsValuesAtItsPosition) {
  std::string id = Padded("P1", 256), ids(2 * 12, '#');
  tk_int count = 2, status = -1;
  TKPLCP(id.data(), 256, &count, ids.data(), 12, &status);
  EXPECT_EQ(Records(ids, 12), (std::vector<std::string>{Padded("MEOH", 12), Padded("H2O", 12)}));

  Values h2o = ComponentValues("P1", "H2O", 2);
  EXPECT_EQ(h2o.status, TK_OK);
  EXPECT_EQ(h2o.count, 2);
  EXPECT_EQ(h2o.inlets, (std::vector<double>{1e35, 0.3, -7}));
  EXPECT_EQ(h2o.outlets, (std::vector<double>{1e35, 1e35, -7}));
  Values meoh = ComponentValues("P1", "MEOH", 1);
  EXPECT_EQ(meoh.inlets, (std::vector<double>{0.1, -7}));
  EXPECT_EQ(meoh.text + meoh.units, Padded("MOLE-FLOW", 12) + Padded("kmol/sec", 16));
  Values no_room = ComponentValues("P1", "H2O", 1);
  EXPECT_EQ(no_room.inlets, (std::vector<double>{1e35, -7})) << "a position beyond the room is not written";

  Values co = ComponentValues("P1", "CO", 2);
  EXPECT_EQ(co.status, TK_UNKNOWN_COMPONENT);
  EXPECT_EQ(co.count, 0);
  EXPECT_EQ(co.inlets, (std::vector<double>{1e35, 1e35, -7}));
  EXPECT_EQ(session_.LogLines().back(), "TKPLCO: the pipe lists no component \"CO\"");
}

}  // namespace
}  // namespace corvane::toolkit::testing
