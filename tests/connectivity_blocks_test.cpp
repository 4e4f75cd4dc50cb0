// The streams and ports of an ordinary block as the toolkit gives them, and every way asking for
// them ends in an empty answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/inventory_fixture.h"

namespace corvane::testing {
namespace {

using Strings = std::vector<std::string>;
using Icon = com::MessageIcon;

class ConnectivityTest : public InventoryTest {
 protected:
  ConnectivityTest() {
    script.blocks = {{"HX1", "HEATX"}};
    script.block_streams["HX1"] = Streams({{"S3", "MATERIAL", "H"}, {"Q1", "HEAT", "HQ"}, {"CW-IN", "MATERIAL", "C"}},
                                          {{"S4", "MATERIAL", "HO"}, {"W1", "WORK", "WO"}, {"CW-OUT", "MATERIAL", "CO"}});
    Open();
  }
};

TEST_F(ConnectivityTest, InletsComeFirstThenOutletsEachWithItsPort) {
  EXPECT_EQ(Connectivity("HX1", "HEATX", "Main"),
            (Connections{"HX1",
                         {{"S3", "MATERIAL", true, "H"},
                          {"CW-IN", "MATERIAL", true, "C"},
                          {"S4", "MATERIAL", false, "HO"},
                          {"CW-OUT", "MATERIAL", false, "CO"}}}));
  EXPECT_EQ(Calls(), (Strings{"TKCNTN HX1", "TKCNCT HX1 3 3", "TKPORT HX1 3 3"}));
  EXPECT_TRUE(env.Messages().empty());
}

TEST_F(ConnectivityTest, AnInnerBlockIsAskedInItsOwnFlowsheet) {
  script.block_streams["B1.CYC"] = Streams({{"B1.S2", "MATERIAL", "F"}},
                                           {{"B1.S3", "MATERIAL", "V"}, {"B1.FINES", "MATERIAL", "S"}});
  EXPECT_EQ(Connectivity("B1.CYC", "CYCLONE", "B1"),
            (Connections{"B1.CYC",
                         {{"B1.S2", "MATERIAL", true, "F"},
                          {"B1.S3", "MATERIAL", false, "V"},
                          {"B1.FINES", "MATERIAL", false, "S"}}}));
}

// A port record is 4 bytes: a longer port is cut, blanks and zero bytes are dropped.
TEST_F(ConnectivityTest, PortsAreReadWithinTheirRecords) {
  script.block_streams["FL1"] =
      Streams({{"S6", "MATERIAL", "FEED(IN)"}}, {{"S7", "MATERIAL", std::string("V\0P", 3)}, {"CRUDE", "MATERIAL", " L "}});
  EXPECT_EQ(Connectivity("FL1", "FLASH2", "Main"),
            (Connections{"FL1", {{"S6", "MATERIAL", true, "FEED"}, {"S7", "MATERIAL", false, "VP"},
                                 {"CRUDE", "MATERIAL", false, "L"}}}));
}

TEST_F(ConnectivityTest, AFailingPortCallGivesEveryStreamAnEmptyPort) {
  script.block_streams["HX1"].ports_status = 2;
  EXPECT_EQ(Connectivity("HX1", "HEATX", "Main"),
            (Connections{"HX1",
                         {{"S3", "MATERIAL", true, ""},
                          {"CW-IN", "MATERIAL", true, ""},
                          {"S4", "MATERIAL", false, ""},
                          {"CW-OUT", "MATERIAL", false, ""}}}));
  EXPECT_TRUE(env.Messages().empty());
}

TEST_F(ConnectivityTest, ABlockWithOnlyHeatAndWorkStreamsGivesAListWithoutEntries) {
  script.block_streams["Q"] = Streams({{"Q1", "HEAT"}, {"Q2", "material"}}, {{"W1", "WORK"}});
  EXPECT_EQ(Connectivity("Q", "HEATER", "Main"), (Connections{"Q", {}}));
}

// A block without inlets (or without outlets) still lists the streams it has.
TEST_F(ConnectivityTest, ABlockWithStreamsOnOneSideOnlyListsThem) {
  script.block_streams["SRC"] = Streams({}, {{"S1", "MATERIAL", "P"}});
  script.block_streams["SINK"] = Streams({{"S2", "MATERIAL", "F"}}, {});
  script.block_streams["NONE"] = Streams({}, {});
  EXPECT_EQ(Connectivity("SRC", "MIXER", "Main"), (Connections{"SRC", {{"S1", "MATERIAL", false, "P"}}}));
  EXPECT_EQ(Connectivity("SINK", "MIXER", "Main"), (Connections{"SINK", {{"S2", "MATERIAL", true, "F"}}}));
  EXPECT_EQ(Connectivity("NONE", "MIXER", "Main"), (Connections{"NONE", {}}));
}

TEST_F(ConnectivityTest, ABlockTheToolkitCannotAnswerForIsReported) {
  EXPECT_EQ(Connectivity("GHOST", "MIXER", "Main"), std::nullopt);
  EXPECT_EQ(env.Messages(),
            (std::vector<ShownMessage>{{"Cannot retrieve stream connectivity data for process unit GHOST", Icon::Critical}}));
  EXPECT_EQ(Calls(), Strings{"TKCNTN GHOST"}) << "the streams are not asked for";
}

TEST_F(ConnectivityTest, ABlockNotDirectlyInTheFlowsheetGivesNothingWithoutAskingTheToolkit) {
  struct Case {
    const char* block;
    const char* flowsheet;
  };
  for (const Case& c : {Case{"B1.B2", "Main"}, Case{"HX1", "main"}, Case{"HX1", "B1"}, Case{"B1.B2.R1", "B1"},
                        Case{"B1.R1", "b1"}, Case{"B1.R1", ""}, Case{"HX1", ""}}) {
    EXPECT_EQ(Connectivity(c.block, "HEATX", c.flowsheet), std::nullopt) << c.block << " in " << c.flowsheet;
  }
  EXPECT_EQ(Calls(), Strings{});
  EXPECT_TRUE(env.Messages().empty());
}

// "HIERARCHY" is compared exactly: other spellings are ordinary blocks asked of the toolkit.
TEST_F(ConnectivityTest, OnlyTheExactHierarchyTypeIsAnsweredFromTheSheetConnections) {
  EXPECT_EQ(Connectivity("B1", "HIERARCHY", "Main"), std::nullopt);
  EXPECT_EQ(Calls(), Strings{});
  EXPECT_EQ(Connectivity("B1", "Hierarchy", "Main"), std::nullopt);
  EXPECT_EQ(Calls(), Strings{"TKCNTN B1"});
  EXPECT_EQ(env.Messages(),
            (std::vector<ShownMessage>{{"Cannot retrieve stream connectivity data for process unit B1", Icon::Critical}}));
}

TEST_F(ConnectivityTest, TheToolkitIsAskedAlsoWithNoRunOpen) {
  VARIANT_BOOL closed = VARIANT_FALSE;
  ASSERT_EQ(reader->CloseResultsFile(&closed), S_OK);
  ClearCalls();
  EXPECT_EQ(Connectivity("HX1", "HEATX", "Main").value().entries.size(), 4u);
  EXPECT_EQ(Calls(), (Strings{"TKCNTN HX1", "TKCNCT HX1 3 3", "TKPORT HX1 3 3"}));
}

struct EmptyCase {
  const char* name;
  void (*script)(ScriptedBlockStreams&, outside::ToolkitTable&);
  std::vector<std::string> calls;
};

class ConnectivityFailureTest : public ConnectivityTest, public ::testing::WithParamInterface<EmptyCase> {};

// A run-time failure ends the call with an empty reference and no message; nothing is read or
// written past the arrays sized from the announced counts.
TEST_P(ConnectivityFailureTest, AnswersAnEmptyReferenceWithoutAMessage) {
  GetParam().script(script.block_streams["HX1"], toolkit.table());
  EXPECT_EQ(Connectivity("HX1", "HEATX", "Main"), std::nullopt);
  EXPECT_TRUE(env.Messages().empty());
  EXPECT_EQ(Calls(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectivityFailureTest,
    ::testing::Values(
        EmptyCase{"MissingCountRoutine", [](ScriptedBlockStreams&, outside::ToolkitTable& t) { t.TKCNTN = nullptr; },
                  {}},
        EmptyCase{"MissingStreamRoutine", [](ScriptedBlockStreams&, outside::ToolkitTable& t) { t.TKCNCT = nullptr; },
                  {"TKCNTN HX1"}},
        EmptyCase{"MissingPortRoutine", [](ScriptedBlockStreams&, outside::ToolkitTable& t) { t.TKPORT = nullptr; },
                  {"TKCNTN HX1", "TKCNCT HX1 3 3"}},
        EmptyCase{"MoreInletsFromTheStreamCall",
                  [](ScriptedBlockStreams& b, outside::ToolkitTable&) { b.connected_inlets = 4; },
                  {"TKCNTN HX1", "TKCNCT HX1 3 3"}},
        EmptyCase{"MoreOutletsFromTheStreamCall",
                  [](ScriptedBlockStreams& b, outside::ToolkitTable&) { b.connected_outlets = 9; },
                  {"TKCNTN HX1", "TKCNCT HX1 3 3"}},
        EmptyCase{"MoreInletsFromThePortCall",
                  [](ScriptedBlockStreams& b, outside::ToolkitTable&) { b.ported_inlets = 4; },
                  {"TKCNTN HX1", "TKCNCT HX1 3 3", "TKPORT HX1 3 3"}},
        EmptyCase{"MoreOutletsFromThePortCall",
                  [](ScriptedBlockStreams& b, outside::ToolkitTable&) { b.ported_outlets = 4; },
                  {"TKCNTN HX1", "TKCNCT HX1 3 3", "TKPORT HX1 3 3"}},
        // Counts a 16-bit counter cannot reach are refused before anything is sized: the streams
        // are not asked for, and a count far beyond any array allocates nothing.
        EmptyCase{"InletsAboveWhatA16BitCounterHolds",
                  [](ScriptedBlockStreams& b, outside::ToolkitTable&) {
                    b.inlets.assign(32768, {"S"});
                    b.counted_inlets = 32768;
                  },
                  {"TKCNTN HX1"}},
        EmptyCase{"InletsFarBeyondAnyArray",
                  [](ScriptedBlockStreams& b, outside::ToolkitTable&) { b.counted_inlets = 2147483647; },
                  {"TKCNTN HX1"}},
        EmptyCase{"OutletsFarBeyondAnyArray",
                  [](ScriptedBlockStreams& b, outside::ToolkitTable&) { b.counted_outlets = 2147483647; },
                  {"TKCNTN HX1"}},
        EmptyCase{"OutletsOneAboveWhatA16BitCounterHolds",
                  [](ScriptedBlockStreams& b, outside::ToolkitTable&) { b.counted_outlets = 32768; },
                  {"TKCNTN HX1"}}),
    [](const ::testing::TestParamInfo<EmptyCase>& info) { return std::string(info.param.name); });

// The most a 16-bit counter reaches is read whole.
TEST_F(ConnectivityTest, ACountOf32767IsReadWhole) {
  ScriptedBlockStreams& streams = script.block_streams["HX1"];
  streams.inlets.assign(32767, {"S"});
  streams.inlets.back() = {"LAST", "MATERIAL", "L"};
  Connections many = Connectivity("HX1", "HEATX", "Main").value();
  ASSERT_EQ(many.entries.size(), 32767u + 2);
  EXPECT_EQ(many.entries[32766], (ConnectionEntry{"LAST", "MATERIAL", true, "L"}));
}

// Fewer streams returned than announced: the loops follow the counts the toolkit returned last.
TEST_F(ConnectivityTest, TheLoopsFollowTheCountsReturnedLast) {
  script.block_streams["HX1"].connected_inlets = 2;
  script.block_streams["HX1"].ported_inlets = 1;
  script.block_streams["HX1"].ported_outlets = 0;
  EXPECT_EQ(Connectivity("HX1", "HEATX", "Main"), (Connections{"HX1", {{"S3", "MATERIAL", true, "H"}}}));
  EXPECT_EQ(Calls(), (Strings{"TKCNTN HX1", "TKCNCT HX1 3 3", "TKPORT HX1 2 3"}));
}

TEST_F(ConnectivityTest, NamesAreTrimmedAndConvertedFromTheCodePage) {
  script.block_streams["\xC9" "VAP"] = Streams({{"  S\xE9 ", "MATERIAL", "\xB0"}}, {{std::string(300, 'V')}});
  EXPECT_EQ(Connectivity("\u00C9VAP", "FLASH2", "Main"),
            (Connections{"\u00C9VAP", {{"S\u00E9", "MATERIAL", true, "\u00B0"},
                                       {std::string(256, 'V'), "MATERIAL", false, ""}}}));
}

TEST_F(ConnectivityTest, ConnectivityIsReachedByNameThroughDispatch) {
  com::Variant args[] = {com::Variant::Text("HX1"), com::Variant::Text("HEATX"), com::Variant::Text("Main")};
  VARIANT raw[] = {*args[0].get(), *args[1].get(), *args[2].get()};
  com::Variant answer;
  ASSERT_EQ(com::InvokeByName(reader.get(), u"Connectivity", DISPATCH_METHOD, raw, answer.out()), S_OK);
  ASSERT_EQ(answer.get()->vt, VT_DISPATCH);
  auto list = com::Ref<IDispatch>::Share(answer.get()->pdispVal).As<IConnectionList>();
  ASSERT_TRUE(list);
  EXPECT_EQ(ReadList(list.get()).entries.size(), 4u);

  com::Variant outside_args[] = {com::Variant::Text("B1.R1"), com::Variant::Text("RSTOIC"),
                                 com::Variant::Text("Main")};
  VARIANT outside_raw[] = {*outside_args[0].get(), *outside_args[1].get(), *outside_args[2].get()};
  ASSERT_EQ(com::InvokeByName(reader.get(), u"Connectivity", DISPATCH_METHOD, outside_raw, answer.out()), S_OK);
  EXPECT_EQ(answer.get()->vt, VT_DISPATCH);
  EXPECT_EQ(answer.get()->pdispVal, nullptr) << "an empty reference";
}

}  // namespace
}  // namespace corvane::testing
