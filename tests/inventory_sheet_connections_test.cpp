// The sheet connections recorded from connector blocks while the blocks are listed: which pairs
// are recorded, their directions, their order, and that each listing records them afresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/inventory_fixture.h"

namespace corvane::testing {
namespace {

using Strings = std::vector<std::string>;
using Recorded = std::vector<SheetConnectionEntry>;

class SheetConnectionsTest : public InventoryTest {
 protected:
  // A run with one connector CIN joining `from` to `to`.
  void OneConnector(const std::string& from, const std::string& to) {
    script.blocks = {{"CIN", "CONNECT"}};
    script.block_streams["CIN"] = Streams({{from}}, {{to}});
  }
};

struct DirectionCase {
  const char* from;
  const char* to;
  LONG direction;
};

class ConnectorDirectionTest : public SheetConnectionsTest, public ::testing::WithParamInterface<DirectionCase> {};

// 2 when the outlet lies deeper in the hierarchy than the inlet, 1 otherwise.
TEST_P(ConnectorDirectionTest, RecordsTheConnectorsStreamsAndDirection) {
  OneConnector(GetParam().from, GetParam().to);
  Open();
  EXPECT_EQ(BlockIDs(), std::vector<BlockEntry>{}) << "a connector is never listed";
  EXPECT_EQ(SheetConnections(), (Recorded{{GetParam().from, GetParam().to, GetParam().direction}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, ConnectorDirectionTest,
                         ::testing::Values(DirectionCase{"B1.S1", "S2", 1}, DirectionCase{"S2", "B1.S1", 2},
                                           DirectionCase{"S1", "S2", 1}, DirectionCase{"B1.S5", "B1.B2.S1", 2},
                                           DirectionCase{"B1.B2.S1", "B2.S1", 1},
                                           DirectionCase{"B1.S1", "B2.S1", 1}));

TEST_F(SheetConnectionsTest, NothingIsRecordedBeforeTheBlocksAreListed) {
  OneConnector("S4", "B1.S1");
  Open();
  EXPECT_EQ(SheetConnections(), Recorded{});
  EXPECT_EQ(Calls(), Strings{}) << "the list is answered from what was recorded";
}

TEST_F(SheetConnectionsTest, ConnectionsFollowTheOrderOfTheBlockListing) {
  script.blocks = {{"COUT", "CONNECT"}, {"MIX1", "MIXER"}, {"CIN", "Connect"}, {"B1", "HIERARCHY"}};
  script.block_streams["CIN"] = Streams({{"S4"}}, {{"B1.S1"}});
  script.block_streams["COUT"] = Streams({{"B1.S5"}}, {{"S6"}});
  Open();
  EXPECT_EQ(BlockIDs(), (std::vector<BlockEntry>{{"MIX1", "1", "MIXER", "MIX1"}, {"B1", "1", "HIERARCHY", "B1"}}));
  EXPECT_EQ(SheetConnections(), (Recorded{{"B1.S5", "S6", 1}, {"S4", "B1.S1", 2}}));
  EXPECT_EQ(Calls(), (Strings{"TKBIDS 4", "TKCNTN COUT", "TKCNCT COUT 1 1", "TKCNTN CIN", "TKCNCT CIN 1 1"}));
}

// Only the first inlet and the first outlet count, and both must be material streams.
TEST_F(SheetConnectionsTest, OnlyAConnectorsFirstMaterialStreamsAreRecorded) {
  script.blocks = {{"C1", "CONNECT"}, {"C2", "CONNECT"}, {"C3", "CONNECT"}, {"C4", "CONNECT"}, {"C5", "CONNECT"}};
  script.block_streams["C1"] = Streams({{"S1"}, {"S9"}}, {{"B1.S1"}, {"B1.S9"}});
  script.block_streams["C2"] = Streams({{"Q1", "HEAT"}}, {{"B1.Q1"}});
  script.block_streams["C3"] = Streams({{"S3"}}, {{"B1.W1", "WORK"}});
  script.block_streams["C4"] = Streams({{"S4", "material"}}, {{"B1.S4"}});
  script.block_streams["C5"] = Streams({{"Q5", "HEAT"}, {"S5"}}, {{"B1.S5"}});
  Open();
  EXPECT_EQ(BlockIDs(), std::vector<BlockEntry>{});
  EXPECT_EQ(SheetConnections(), (Recorded{{"S1", "B1.S1", 2}}));
}

// A connector the toolkit does not know, and one without an inlet or an outlet, are skipped
// silently; the other blocks are listed and the other connectors recorded.
TEST_F(SheetConnectionsTest, ConnectorsThatCannotBeReadAreSkipped) {
  script.blocks = {{"GONE", "CONNECT"}, {"NOIN", "CONNECT"}, {"NOOUT", "CONNECT"}, {"BAD", "CONNECT"},
                   {"MIX1", "MIXER"},   {"CIN", "CONNECT"}};
  script.block_streams["NOIN"] = Streams({}, {{"B1.S1"}});
  script.block_streams["NOOUT"] = Streams({{"S1"}}, {});
  script.block_streams["BAD"] = Streams({{"S2"}}, {{"B1.S2"}});
  script.block_streams["BAD"].counts_status = 4;
  script.block_streams["CIN"] = Streams({{"S4"}}, {{"B1.S1"}});
  Open();
  EXPECT_EQ(BlockIDs(), (std::vector<BlockEntry>{{"MIX1", "1", "MIXER", "MIX1"}}));
  EXPECT_EQ(SheetConnections(), (Recorded{{"S4", "B1.S1", 2}}));
  EXPECT_EQ(Calls(), (Strings{"TKBIDS 6", "TKCNTN GONE", "TKCNTN NOIN", "TKCNTN NOOUT", "TKCNTN BAD", "TKCNTN CIN",
                              "TKCNCT CIN 1 1"}))
      << "the streams of a connector that cannot be read are not asked for";
  EXPECT_TRUE(env.Messages().empty());
}

// The toolkit may return other counts from TKCNCT than TKCNTN announced; only record 1 is read,
// and it lies within the arrays.
TEST_F(SheetConnectionsTest, CountsChangedByTheStreamCallAreNotFollowed) {
  OneConnector("S4", "B1.S1");
  script.block_streams["CIN"].connected_inlets = 40000;
  script.block_streams["CIN"].connected_outlets = 0;
  Open();
  EXPECT_EQ(BlockIDs(), std::vector<BlockEntry>{});
  EXPECT_EQ(SheetConnections(), (Recorded{{"S4", "B1.S1", 2}}));
}

// A connector's counts are checked before anything is sized: one that a 16-bit counter cannot
// reach fails the listing with a counter overflow, and nothing of that listing is kept; a count
// far beyond any array allocates nothing.
TEST_F(SheetConnectionsTest, ConnectorCountsBeyond16BitsFailTheListing) {
  struct Case {
    int inlets, outlets;
    const char* description;
  };
  const Case cases[] = {
      {2147483647, 1, "Overflow: inlet stream count 2147483647 exceeds 32767"},
      {1, 2147483647, "Overflow: outlet stream count 2147483647 exceeds 32767"},
      {32768, 1, "Overflow: inlet stream count 32768 exceeds 32767"},
      {1, 32768, "Overflow: outlet stream count 32768 exceeds 32767"},
  };
  script.blocks = {{"CIN", "CONNECT"}, {"COUT", "CONNECT"}};
  script.block_streams["CIN"] = Streams({{"S4"}}, {{"B1.S1"}});
  script.block_streams["COUT"] = Streams({{"B1.S5"}}, {{"S6"}});
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    script.block_streams["COUT"].counted_inlets = c.inlets;
    script.block_streams["COUT"].counted_outlets = c.outlets;
    ClearCalls();
    EXPECT_EQ(FailureOf(&IVQMapperReader::BlockIDS), c.description);
    EXPECT_EQ(Calls(), (Strings{"TKBIDS 2", "TKCNTN CIN", "TKCNCT CIN 1 1", "TKCNTN COUT"}))
        << "the streams of the connector are not asked for";
    EXPECT_EQ(SheetConnections(), Recorded{});
  }
  script.block_streams["COUT"].counted_inlets = 32767;
  script.block_streams["COUT"].counted_outlets = -1;
  script.block_streams["COUT"].inlets.resize(32767, {"S"});
  BlockIDs();
  EXPECT_EQ(SheetConnections(), (Recorded{{"S4", "B1.S1", 2}, {"B1.S5", "S6", 1}})) << "32767 is within reach";
}

TEST_F(SheetConnectionsTest, NamesAreTrimmedAndConvertedFromTheCodePage) {
  script.blocks = {{"C\xC4", "CONNECT"}};
  script.block_streams["C\xC4"] = Streams({{"  K\xDC" "HL "}}, {{std::string(300, 'Z')}});
  Open();
  EXPECT_EQ(BlockIDs(), std::vector<BlockEntry>{});
  EXPECT_EQ(SheetConnections(), (Recorded{{"K\u00DCHL", std::string(256, 'Z'), 1}}));
  EXPECT_EQ(Calls(), (Strings{"TKBIDS 1", "TKCNTN C\xC4", "TKCNCT C\xC4 1 1"}))
      << "the connector's name goes back to the toolkit in the code page";
}

// Listing the blocks again, or listing those of another run, records the connections afresh.
TEST_F(SheetConnectionsTest, EveryBlockListingRecordsTheConnectionsAfresh) {
  script.blocks = {{"CIN", "CONNECT"}, {"COUT", "CONNECT"}};
  script.block_streams["CIN"] = Streams({{"S4"}}, {{"B1.S1"}});
  script.block_streams["COUT"] = Streams({{"B1.S5"}}, {{"S6"}});
  Open();
  BlockIDs();
  BlockIDs();
  EXPECT_EQ(SheetConnections(), (Recorded{{"S4", "B1.S1", 2}, {"B1.S5", "S6", 1}}));

  script.blocks = {{"CX", "CONNECT"}};
  script.block_streams["CX"] = Streams({{"A.S1"}}, {{"S9"}});
  opening.block_count = -1;
  Open();
  EXPECT_EQ(SheetConnections(), (Recorded{{"S4", "B1.S1", 2}, {"B1.S5", "S6", 1}}))
      << "opening a run leaves the record until the blocks are listed";
  BlockIDs();
  EXPECT_EQ(SheetConnections(), (Recorded{{"A.S1", "S9", 1}}));
}

TEST_F(SheetConnectionsTest, TheRecordOutlivesClosingTheRun) {
  OneConnector("S4", "B1.S1");
  Open();
  BlockIDs();
  VARIANT_BOOL closed = VARIANT_FALSE;
  ASSERT_EQ(reader->CloseResultsFile(&closed), S_OK);
  EXPECT_EQ(SheetConnections(), (Recorded{{"S4", "B1.S1", 2}}));
  BlockIDs();
  EXPECT_EQ(SheetConnections(), Recorded{}) << "a listing with no run open records nothing";
}

// TKCNTN as scripted, except that the second connector finds TKCNCT missing.
outside::ToolkitTable* g_table = nullptr;
decltype(&::TKCNTN) g_scripted_tkcntn = nullptr;
int g_connectors_counted = 0;
void TKCNTNLosingTKCNCT(char* block, tk_width width, tk_int* inlets, tk_int* outlets, tk_int* status) {
  g_scripted_tkcntn(block, width, inlets, outlets, status);
  if (++g_connectors_counted == 2) g_table->TKCNCT = nullptr;
}

// A block listing that fails keeps no connection: neither those of an earlier listing nor the
// ones it recorded before failing.
TEST_F(SheetConnectionsTest, AFailedListingKeepsNoConnection) {
  script.blocks = {{"CIN", "CONNECT"}, {"COUT", "CONNECT"}};
  script.block_streams["CIN"] = Streams({{"S4"}}, {{"B1.S1"}});
  script.block_streams["COUT"] = Streams({{"B1.S5"}}, {{"S6"}});
  Open();
  BlockIDs();
  ASSERT_EQ(SheetConnections().size(), 2u);

  outside::ToolkitTable& table = toolkit.table();
  auto tkcnct = table.TKCNCT;
  g_table = &table;
  g_scripted_tkcntn = table.TKCNTN;
  g_connectors_counted = 0;
  table.TKCNTN = &TKCNTNLosingTKCNCT;
  EXPECT_EQ(FailureOf(&IVQMapperReader::BlockIDS), "Routine TKCNCT not found in sumaccess.so");
  EXPECT_EQ(g_connectors_counted, 2) << "the first connector was recorded before the failure";
  EXPECT_EQ(SheetConnections(), Recorded{});
  table.TKCNTN = g_scripted_tkcntn;
  table.TKCNCT = tkcnct;

  BlockIDs();
  ASSERT_EQ(SheetConnections().size(), 2u);
  script.returned_blocks = 3;
  EXPECT_EQ(FailureOf(&IVQMapperReader::BlockIDS), "Subscript out of range: index 3 of an array of 2");
  EXPECT_EQ(SheetConnections(), Recorded{});
}

TEST_F(SheetConnectionsTest, TheListIsReachedByNameThroughDispatch) {
  OneConnector("S4", "B1.S1");
  Open();
  BlockIDs();
  com::Variant answer;
  ASSERT_EQ(com::InvokeByName(reader.get(), u"SheetConnections", DISPATCH_METHOD, {}, answer.out()), S_OK);
  ASSERT_EQ(answer.get()->vt, VT_DISPATCH);
  auto list = com::Ref<IDispatch>::Share(answer.get()->pdispVal).As<ISheetConnectionList>();
  ASSERT_TRUE(list);
  EXPECT_EQ(ReadList(list.get()), (Recorded{{"S4", "B1.S1", 2}}));
}

}  // namespace
}  // namespace corvane::testing
