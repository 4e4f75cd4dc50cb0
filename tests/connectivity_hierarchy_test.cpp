// The connectivity of hierarchy blocks, derived from the sheet connections that listing the
// blocks recorded: which connections enter and which leave a hierarchy block in a flowsheet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/inventory_fixture.h"

namespace corvane::testing {
namespace {

using Strings = std::vector<std::string>;

class HierarchyConnectivityTest : public InventoryTest {
 protected:
  // Lists the blocks of a run whose connectors join the streams of `pairs` (inlet, outlet).
  void Record(const std::vector<std::pair<std::string, std::string>>& pairs) {
    int n = 0;
    for (const auto& [from, to] : pairs) {
      std::string name = "C" + std::to_string(++n);
      script.blocks.push_back({name, "CONNECT"});
      script.block_streams[name] = Streams({{from}}, {{to}});
    }
    Open();
    BlockIDs();
    ClearCalls();
  }
};

TEST_F(HierarchyConnectivityTest, StreamsLeavingAndEnteringTheBlockInRecordingOrder) {
  Record({{"H1.S1", "S2"}, {"S3", "H1.S4"}});
  EXPECT_EQ(Connectivity("H1", "HIERARCHY", "Main"),
            (Connections{"H1", {{"S2", "MATERIAL", false, ""}, {"S3", "MATERIAL", true, ""}}}));
  EXPECT_EQ(Calls(), Strings{}) << "a hierarchy block is not asked of the toolkit";
}

TEST_F(HierarchyConnectivityTest, OnlyConnectionsBetweenTheBlockAndTheFlowsheetCount) {
  Record({{"S4", "B1.S1"},          // enters B1 from Main
          {"B1.S5", "S6"},          // leaves B1 for Main
          {"S7", "B2.S1"},          // another hierarchy block
          {"B1.S2", "B1.S3"},       // inside B1 only
          {"B1.B3.S1", "S8"},       // from deeper inside, not directly in B1
          {"B1.S9", "B1.B3.S2"},    // into a hierarchy block inside B1
          {"S10", "S11"}});         // on Main only
  EXPECT_EQ(Connectivity("B1", "HIERARCHY", "Main"),
            (Connections{"B1", {{"S4", "MATERIAL", true, ""}, {"S6", "MATERIAL", false, ""}}}));
  EXPECT_EQ(Connectivity("B2", "HIERARCHY", "Main"), (Connections{"B2", {{"S7", "MATERIAL", true, ""}}}));
  EXPECT_EQ(Connectivity("B1.B3", "HIERARCHY", "B1"),
            (Connections{"B1.B3", {{"B1.S9", "MATERIAL", true, ""}}}));
  EXPECT_EQ(Calls(), Strings{});
}

TEST_F(HierarchyConnectivityTest, NoConnectionTouchingTheBlockGivesAnEmptyReference) {
  Record({{"S4", "B1.S1"}});
  EXPECT_EQ(Connectivity("B2", "HIERARCHY", "Main"), std::nullopt);
  EXPECT_EQ(Connectivity("B1", "HIERARCHY", "B1"), std::nullopt) << "B1 is not in its own flowsheet";
  EXPECT_EQ(Connectivity("B1", "HIERARCHY", "B2"), std::nullopt);
}

TEST_F(HierarchyConnectivityTest, BeforeTheBlocksAreListedNothingIsKnown) {
  script.blocks = {{"CIN", "CONNECT"}};
  script.block_streams["CIN"] = Streams({{"S4"}}, {{"B1.S1"}});
  Open();
  EXPECT_EQ(Connectivity("B1", "HIERARCHY", "Main"), std::nullopt);
  EXPECT_EQ(Calls(), Strings{});
}

// The flowsheet names are compared exactly: the block's own ID is the name of its inner sheet.
TEST_F(HierarchyConnectivityTest, FlowsheetNamesAreComparedExactly) {
  Record({{"S4", "B1.S1"}, {"b1.S5", "S6"}});
  EXPECT_EQ(Connectivity("B1", "HIERARCHY", "Main"), (Connections{"B1", {{"S4", "MATERIAL", true, ""}}}));
  EXPECT_EQ(Connectivity("B1", "HIERARCHY", "main"), std::nullopt);
}

TEST_F(HierarchyConnectivityTest, AnsweredAlsoAfterTheRunIsClosed) {
  Record({{"S4", "B1.S1"}, {"B1.S5", "S6"}});
  VARIANT_BOOL closed = VARIANT_FALSE;
  ASSERT_EQ(reader->CloseResultsFile(&closed), S_OK);
  EXPECT_EQ(Connectivity("B1", "HIERARCHY", "Main"),
            (Connections{"B1", {{"S4", "MATERIAL", true, ""}, {"S6", "MATERIAL", false, ""}}}));
}

}  // namespace
}  // namespace corvane::testing
