// ComponentResults through the interface over a scripted toolkit: which constants are reported,
// how the component is found, and what bad counts do.
#include <gtest/gtest.h>

#include "tests/support/stream_reader.h"

namespace corvane::testing {
namespace {

constexpr double kMissing = 1e35;

class ComponentResultsTest : public OpenRunTest {
 protected:
  void SetUp() override {
    components.ids = {"H2O", "MEOH", "C", "H2O"};
    components.extra_ids = {"AIR"};
    components.properties = {{"MW", {18.01528, 32.04186, 12.011, 99}},
                             {"TB", {373.15, kMissing, 2 * kMissing, 99}},
                             {"VSTD", {1.8e-5, 4.05e-5, kMissing, 99}}};
    components.cas_numbers = {"7732-18-5", "67-56-1", std::string(12, '\0'), "0-00-0"};
    Open(4, 1);
  }
  std::vector<std::string> AllCalls(int count = 4, int extra = 1) const {
    std::string n = std::to_string(count);
    return {"TKCIDS " + n + " " + std::to_string(extra), "TKCPRP MW " + n, "TKCPRP TB " + n,
            "TKCPRP VSTD " + n, "TKCASN " + n + " H2O"};
  }
};

TEST(ComponentResultsClosedTest, NoRunOpenGivesNoObjectAndCallsNothing) {
  HostEnvironment env;
  ScriptedToolkit toolkit;
  ComponentScript& components = ScriptComponents(toolkit.table());
  com::Ref<IVQMapperReader> reader = CreateInProcessReader();
  com::Bstr id("H2O");
  BSTR ref = id.get();
  com::Ref<IComponentResultSet> set;
  EXPECT_EQ(reader->ComponentResults(&ref, set.out()), S_OK);
  EXPECT_FALSE(set);
  EXPECT_TRUE(components.calls.empty());
}

TEST_F(ComponentResultsTest, ReportsEachPresentConstantAndTheCasNumber) {
  struct Case {
    const char* id;
    std::vector<ResultRow> rows;
  };
  const Case cases[] = {
      {"H2O",
       {{"MW", "18.01528", "", ""}, {"TB", "373.15", "", ""}, {"VSTD", "1.8E-05", "", ""},
        {"CASNUMBER", "7732-18-5", "", ""}}},
      {"MEOH", {{"MW", "32.04186", "", ""}, {"VSTD", "4.05E-05", "", ""}, {"CASNUMBER", "67-56-1", "", ""}}},
      {"C", {{"MW", "12.011", "", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    components.calls.clear();
    EXPECT_EQ(ComponentRows(c.id), c.rows);
    EXPECT_EQ(components.calls, AllCalls());
  }
}

TEST_F(ComponentResultsTest, OnlyTheFirstListIsSearchedExactlyAndTheFirstMatchWins) {
  struct Case {
    const char* name;
    const char* id;
    std::vector<ResultRow> rows;
  };
  const Case cases[] = {
      {"another case", "h2o", {}},
      {"an extra component", "AIR", {}},
      {"not in the run", "N2", {}},
      {"empty", "", {}},
      {"listed twice", "H2O",
       {{"MW", "18.01528", "", ""}, {"TB", "373.15", "", ""}, {"VSTD", "1.8E-05", "", ""},
        {"CASNUMBER", "7732-18-5", "", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    components.calls.clear();
    EXPECT_EQ(ComponentRows(c.id), c.rows);
    EXPECT_EQ(components.calls, AllCalls()) << "the properties are asked for whether or not the ID is found";
  }
}

TEST_F(ComponentResultsTest, ARunWithoutComponentsGivesAnEmptySetWithoutAsking) {
  Open(0, 1);
  components.calls.clear();
  EXPECT_TRUE(ComponentRows("AIR").empty());
  EXPECT_TRUE(components.calls.empty());
}

TEST_F(ComponentResultsTest, WithoutExtraComponentsTheSecondListStillHasOneEntry) {
  components.extra_ids.clear();
  Open(4, 0);
  components.calls.clear();
  EXPECT_EQ(ComponentRows("C"), (std::vector<ResultRow>{{"MW", "12.011", "", ""}}));
  EXPECT_EQ(components.calls, AllCalls(4, 0));
}

TEST_F(ComponentResultsTest, AShorterListIsSearchedToItsReturnedCount) {
  components.returned_count = 2;
  components.calls.clear();
  EXPECT_TRUE(ComponentRows("C").empty()) << "C is the third entry of a list of two";
  EXPECT_EQ(components.calls, (std::vector<std::string>{"TKCIDS 4 1", "TKCPRP MW 2", "TKCPRP TB 2", "TKCPRP VSTD 2",
                                                        "TKCASN 2 H2O"}));
}

TEST_F(ComponentResultsTest, FailuresEndTheCall) {
  struct Case {
    const char* name;
    void (*script)(ComponentScript&, outside::ToolkitTable&);
    const char* description;
    std::size_t calls_made;
  };
  const Case cases[] = {
      {"a longer list than the run has",
       [](ComponentScript& s, outside::ToolkitTable&) { s.returned_count = 5; },
       "Subscript out of range: index 5 of an array of 4", 1},
      {"component list missing", [](ComponentScript&, outside::ToolkitTable& t) { t.TKCIDS = nullptr; },
       "Routine TKCIDS not found in sumaccess.so", 0},
      {"properties missing", [](ComponentScript&, outside::ToolkitTable& t) { t.TKCPRP = nullptr; },
       "Routine TKCPRP not found in sumaccess.so", 1},
      {"CAS numbers missing", [](ComponentScript&, outside::ToolkitTable& t) { t.TKCASN = nullptr; },
       "Routine TKCASN not found in sumaccess.so", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    outside::ToolkitTable saved = toolkit.table();
    c.script(components, toolkit.table());
    components.calls.clear();
    com::Ref<IComponentResultSet> set;
    EXPECT_TRUE(FAILED(ComponentResults("H2O", set)));
    EXPECT_FALSE(set);
    EXPECT_EQ(com::TakeErrorDescription(), c.description);
    std::vector<std::string> expected = AllCalls();
    expected.resize(c.calls_made);
    EXPECT_EQ(components.calls, expected);
    toolkit.table() = saved;
    components.returned_count = -1;
  }
}

TEST_F(ComponentResultsTest, AComponentCountBeyondSixteenBitsFails) {
  Open(40000, 1);
  components.returned_count = 40000;
  com::Ref<IComponentResultSet> set;
  EXPECT_TRUE(FAILED(ComponentResults("H2O", set)));
  EXPECT_FALSE(set);
  EXPECT_EQ(com::TakeErrorDescription(), "Overflow: TKCIDS component count 40000 exceeds 32767");
}

}  // namespace
}  // namespace corvane::testing
