// The ID lists of an open run: which streams, blocks and components are listed and how, and every
// way a listing fails, driven through the interface with a scripted toolkit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/inventory_fixture.h"

namespace corvane::testing {
namespace {

using Strings = std::vector<std::string>;

// Adds nothing to InventoryTest; it gives these tests a suite name of their own and a base that
// the parameterised failure tests can share. A test describes the toolkit's records in script,
// changes opening where the announced counts should differ from them, and then calls Open(). The
// lists are read through the reader interface, and Calls() tells which toolkit routines were asked
// and with what counts.
class IdListsTest : public InventoryTest {};

TEST_F(IdListsTest, WithNoRunOpenEveryListIsEmptyAndTheToolkitIsNotAsked) {
  // The toolkit has something to offer for every list, so an empty answer can only come from the
  // missing run, and the empty call log shows that the reader did not even ask.
  script.streams = {{"S1", "MATERIAL"}};
  script.blocks = {{"MIX1", "MIXER"}, {"CIN", "CONNECT"}};
  script.component_ids = {"H2"};
  script.aliases = {"H2"};
  script.block_streams["CIN"] = Streams({{"S1"}}, {{"B1.S1"}});
  EXPECT_EQ(StreamIDs(), Strings{});
  EXPECT_EQ(BlockIDs(), std::vector<BlockEntry>{});
  EXPECT_EQ(ComponentIDs(), std::vector<ComponentEntry>{});
  EXPECT_EQ(SheetConnections(), std::vector<SheetConnectionEntry>{});
  EXPECT_EQ(Calls(), Strings{});

  Open();
  // Receives the answer of CloseResultsFile; the test relies on the returned status alone.
  VARIANT_BOOL closed = VARIANT_FALSE;
  ASSERT_EQ(reader->CloseResultsFile(&closed), S_OK);
  EXPECT_EQ(StreamIDs(), Strings{}) << "a closed run lists nothing";
  EXPECT_EQ(BlockIDs(), std::vector<BlockEntry>{});
  EXPECT_EQ(ComponentIDs(), std::vector<ComponentEntry>{});
  EXPECT_EQ(Calls(), Strings{});
}

TEST_F(IdListsTest, StreamsListOnlyExactlyMaterialStreamsTrimmedInToolkitOrder) {
  // Of eight records three are kept. Blanks around the type are trimmed before the comparison, so
  // S3 passes, but case counts and the whole word must match: material, Material and MATERIALS are
  // left out. Connectors among the blocks are matched without regard to case, unlike this.
  script.streams = {{"FEED", "MATERIAL"},  {"Q1", "HEAT"},          {"W1", "WORK"},
                    {"S2", "material"},    {"  S3  ", " MATERIAL "}, {"S4", "Material"},
                    {"B1.S5", "MATERIAL"}, {"S6", "MATERIALS"}};
  Open();
  EXPECT_EQ(StreamIDs(), (Strings{"FEED", "S3", "B1.S5"}));
  // One call fetches all eight records; the choice of material streams is made afterwards by the
  // reader.
  EXPECT_EQ(Calls(), Strings{"TKSIDS 8"});
}

TEST_F(IdListsTest, OnlyHeatAndWorkStreamsGiveAnEmptyList) {
  script.streams = {{"Q1", "HEAT"}, {"W1", "WORK"}};
  Open();
  EXPECT_EQ(StreamIDs(), Strings{});
}

TEST_F(IdListsTest, ListsLoopToTheCountTheToolkitReturned) {
  script.streams = {{"S1", "MATERIAL"}, {"S2", "MATERIAL"}, {"S3", "MATERIAL"}};
  // TKSIDS is asked for 3 streams and reports 2, so S3 is dropped. A count below the one asked for
  // is no failure, it only shortens the list.
  script.returned_streams = 2;
  script.blocks = {{"B1", "MIXER"}, {"B2", "FLASH2"}};
  script.returned_blocks = 1;
  script.component_ids = {"H2", "CO", "CO2"};
  script.aliases = {"H2", "CO", "CO2"};
  script.returned_components = 2;
  Open();
  EXPECT_EQ(StreamIDs(), (Strings{"S1", "S2"}));
  EXPECT_EQ(BlockIDs(), (std::vector<BlockEntry>{{"B1", "1", "MIXER", "B1"}}));
  // TKALIS is asked with the count TKCIDS returned; the loop goes to what TKALIS returned last.
  script.returned_aliases = 1;
  // Traced through: TKCIDS is asked for 3 and reports 2, TKALIS is then asked for 2 and reports 1,
  // so only H2 is listed, although CO also came back from TKCIDS.
  EXPECT_EQ(ComponentIDs(), (std::vector<ComponentEntry>{{"H2", "H2"}}));
  EXPECT_EQ(Calls(), (Strings{"TKSIDS 3", "TKBIDS 2", "TKCIDS 3 0", "TKALIS 2 H2"}));
}

TEST_F(IdListsTest, BlocksAreListedWithSubIdOneTheirTypeAsWrittenAndTheirId) {
  // Three of the eight are connectors and are left out: CONNECT matches in any case but only as
  // the whole word, so JOIN with type CONNECTOR stays. Types are trimmed but keep their case, as
  // RStoic shows.
  script.blocks = {{"MIX1", "MIXER"},         {"B1", "HIERARCHY"},     {"B1.R1", "RStoic"},
                   {"CIN", "CONNECT"},        {"C2", "connect"},       {"C3", "Connect"},
                   {"JOIN", "CONNECTOR"},     {"  FL1 ", "  FLASH2 "}};
  Open();
  EXPECT_EQ(BlockIDs(), (std::vector<BlockEntry>{{"MIX1", "1", "MIXER", "MIX1"},
                                                 {"B1", "1", "HIERARCHY", "B1"},
                                                 {"B1.R1", "1", "RStoic", "B1.R1"},
                                                 {"JOIN", "1", "CONNECTOR", "JOIN"},
                                                 {"FL1", "1", "FLASH2", "FL1"}}));
  // Every connector, whatever the case of its type, is handed on to record its streams.
  EXPECT_EQ(Calls(), (Strings{"TKBIDS 8", "TKCNTN CIN", "TKCNTN C2", "TKCNTN C3"}));
}

TEST_F(IdListsTest, ComponentsCarryTheirAliasesAndExtraComponentsFollowWithoutOne) {
  script.component_ids = {"H2", "MEOH", "ALUMINA"};
  script.aliases = {"H2", "CH4O", "AL2O3"};
  script.extra_ids = {"CAT1", "ASH"};
  Open();
  EXPECT_EQ(ComponentIDs(), (std::vector<ComponentEntry>{
                                {"H2", "H2"}, {"MEOH", "CH4O"}, {"ALUMINA", "AL2O3"}, {"CAT1", ""}, {"ASH", ""}}));
  // TKCIDS gets both counts, 3 components and 2 extra ones, in one call. TKALIS is asked for 3
  // aliases only, which is why the extra components have none.
  EXPECT_EQ(Calls(), (Strings{"TKCIDS 3 2", "TKALIS 3 H2"}));
}

TEST_F(IdListsTest, ExtraComponentsAreListedOnlyWithComponents) {
  // Only an extra component is scripted. The reader goes by the count of ordinary components, and
  // with none of those it skips TKCIDS altogether.
  script.extra_ids = {"CAT1"};
  Open();
  EXPECT_EQ(ComponentIDs(), std::vector<ComponentEntry>{});
  EXPECT_EQ(Calls(), Strings{}) << "no component: the toolkit is not asked";
}

TEST_F(IdListsTest, NoExtraComponentAnnouncedListsNoneEvenIfTheToolkitWritesOne) {
  script.component_ids = {"H2"};
  script.aliases = {"HYDROGEN"};
  script.extra_ids = {"CAT1"};
  // Set before Open(), so the run announces no extra component while the script still holds CAT1.
  // The reader keeps room for one record even then, as the case ExtraCountBeyondTheOneSparedRecord
  // below shows, and goes by the returned count of 0.
  opening.extra_component_count = 0;
  script.returned_extra = 0;
  Open();
  EXPECT_EQ(ComponentIDs(), (std::vector<ComponentEntry>{{"H2", "HYDROGEN"}}));
  EXPECT_EQ(Calls(), (Strings{"TKCIDS 1 0", "TKALIS 1 H2"}));
}

// Records as the toolkit writes them: over-long names cut to the record width, zero bytes inside,
// bytes of the code page outside ASCII.
TEST_F(IdListsTest, NamesAreReadWithinTheirRecordsAndConvertedFromTheCodePage) {
  const std::string long_name = std::string(300, 'X');
  // The length is given because a plain literal would end at the zero byte; the reader drops that
  // byte and lists AB. The literal for S°1 is written in two pieces because the hex escape would
  // otherwise take the 1 as a further digit.
  script.streams = {{long_name, "MATERIAL"}, {std::string("A\0B", 3), "MATERIAL"}, {"K\xC4LTE", "MATERIAL"},
                    {"S\xB0" "1", std::string("MATERIAL\0\0\0\0", 12)}};
  // Block types are cut at 12 characters: MIXERS-AND-MORE comes back as MIXERS-AND-M.
  script.blocks = {{"\xC9VAP", "FLASH2"}, {"MIX1", "MIXERS-AND-MORE"}};
  // Component IDs are cut at 8 characters and aliases at 12, so METHANOL1 becomes METHANOL and its
  // alias becomes ALIAS-LONGER.
  script.component_ids = {"METHANOL1", "H\xD8"};
  script.aliases = {"ALIAS-LONGER-THAN-12", "\xB5"};
  Open();
  // The name of 300 characters comes back with 256. The high bytes in this test become the
  // characters of the same number, for example C4 becomes U+00C4.
  EXPECT_EQ(StreamIDs(), (Strings{std::string(256, 'X'), "AB", "K\u00C4LTE", "S\u00B01"}));
  EXPECT_EQ(BlockIDs(), (std::vector<BlockEntry>{{"\u00C9VAP", "1", "FLASH2", "\u00C9VAP"},
                                                 {"MIX1", "1", "MIXERS-AND-M", "MIX1"}}));
  EXPECT_EQ(ComponentIDs(), (std::vector<ComponentEntry>{{"METHANOL", "ALIAS-LONGER"}, {"H\u00D8", "\u00B5"}}));
}

enum class List { Streams, Blocks, Components };

// One failing case. The script member is a plain function pointer, so the lambdas given for it
// cannot capture anything and work only on the two scripts passed in. The name becomes part of the
// test's name, so it must be unique and free of blanks and punctuation.
struct ListFailure {
  const char* name;
  void (*script)(InventoryScript&, OpeningScript&);
  List list;
  const char* description;
};

class IdListFailureTest : public IdListsTest, public ::testing::WithParamInterface<ListFailure> {};

// A count beyond what was sized fails the call before anything is read past an array; no message
// is shown.
TEST_P(IdListFailureTest, FailsTheCallWithItsDescription) {
  // These records set the array sizes quoted in the descriptions: 2 for streams, blocks,
  // components and aliases, 1 for extra components.
  script.streams = {{"S1", "MATERIAL"}, {"S2", "MATERIAL"}};
  script.blocks = {{"MIX1", "MIXER"}, {"CIN", "CONNECT"}};
  script.block_streams["CIN"] = Streams({{"S1"}}, {{"B1.S1"}});
  script.component_ids = {"H2", "CO"};
  script.aliases = {"H2", "CO"};
  script.extra_ids = {"CAT1"};
  // Runs after the common records, so a case overrides just what it needs, and before Open(),
  // because a case may also change the counts announced at opening.
  GetParam().script(script, opening);
  Open();
  std::string description;
  switch (GetParam().list) {
    case List::Streams: description = FailureOf(&IVQMapperReader::StreamIDs); break;
    case List::Blocks: description = FailureOf(&IVQMapperReader::BlockIDS); break;
    case List::Components: description = FailureOf(&IVQMapperReader::ComponentIDs); break;
  }
  EXPECT_EQ(description, GetParam().description);
  EXPECT_TRUE(env.Messages().empty());
}

// The index in each message is the returned count itself, not the first place outside the array: 7
// blocks in arrays of 2 give index 7, not 3. The count is thus checked as a whole before any
// record is listed.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdListFailureTest,
    ::testing::Values(
        ListFailure{"StreamCountBeyondTheArrays", [](InventoryScript& s, OpeningScript&) { s.returned_streams = 3; },
                    List::Streams, "Subscript out of range: index 3 of an array of 2"},
        ListFailure{"BlockCountBeyondTheArrays", [](InventoryScript& s, OpeningScript&) { s.returned_blocks = 7; },
                    List::Blocks, "Subscript out of range: index 7 of an array of 2"},
        ListFailure{"ComponentCountBeyondTheArrays",
                    [](InventoryScript& s, OpeningScript&) { s.returned_components = 3; }, List::Components,
                    "Subscript out of range: index 3 of an array of 2"},
        ListFailure{"AliasCountBeyondTheArrays", [](InventoryScript& s, OpeningScript&) { s.returned_aliases = 5; },
                    List::Components, "Subscript out of range: index 5 of an array of 2"},
        ListFailure{"ExtraCountBeyondTheArrays", [](InventoryScript& s, OpeningScript&) { s.returned_extra = 2; },
                    List::Components, "Subscript out of range: index 2 of an array of 1"},
        ListFailure{"ExtraCountBeyondTheOneSparedRecord",
                    [](InventoryScript& s, OpeningScript& o) {
                      // With no extra component announced the array still has one record, so a
                      // returned count of 2 is the smallest that fails here.
                      o.extra_component_count = 0;
                      s.returned_extra = 2;
                    },
                    List::Components, "Subscript out of range: index 2 of an array of 1"}),
    [](const ::testing::TestParamInfo<ListFailure>& info) { return std::string(info.param.name); });

// TKALIS would write as many aliases as it is told: a count from TKCIDS beyond the arrays fails
// the call before TKALIS is asked.
TEST_F(IdListsTest, TheAliasesAreNotAskedWithACountBeyondTheArrays) {
  script.component_ids = {"H2", "CO", "CO2"};
  script.aliases = {"H2", "CO", "CO2"};
  // The run announces 2 components while the toolkit holds 3. TKCIDS is asked for 2 and returns 3,
  // which fails against arrays of 2, and the call log ends there without TKALIS.
  opening.component_count = 2;
  Open();
  EXPECT_EQ(FailureOf(&IVQMapperReader::ComponentIDs), "Subscript out of range: index 3 of an array of 2");
  EXPECT_EQ(Calls(), Strings{"TKCIDS 2 0"});
}

TEST_F(IdListsTest, AMissingRoutineFailsTheListThatCallsIt) {
  script.streams = {{"S1", "MATERIAL"}};
  script.blocks = {{"MIX1", "MIXER"}, {"CIN", "CONNECT"}};
  script.block_streams["CIN"] = Streams({{"S1"}}, {{"B1.S1"}});
  script.component_ids = {"H2"};
  script.aliases = {"H2"};
  Open();
  outside::ToolkitTable& table = toolkit.table();

  // Each routine is saved, cleared and put back before the next one, so every failure names the
  // one routine that is missing at that moment.
  auto tksids = table.TKSIDS;
  table.TKSIDS = nullptr;
  EXPECT_EQ(FailureOf(&IVQMapperReader::StreamIDs), "Routine TKSIDS not found in sumaccess.so");
  table.TKSIDS = tksids;

  auto tkbids = table.TKBIDS;
  table.TKBIDS = nullptr;
  EXPECT_EQ(FailureOf(&IVQMapperReader::BlockIDS), "Routine TKBIDS not found in sumaccess.so");
  table.TKBIDS = tkbids;

  // TKCNTN is called for connectors, so this check depends on CIN being among the scripted blocks.
  auto tkcntn = table.TKCNTN;
  table.TKCNTN = nullptr;
  EXPECT_EQ(FailureOf(&IVQMapperReader::BlockIDS), "Routine TKCNTN not found in sumaccess.so")
      << "a connector's routines are part of the block listing";
  table.TKCNTN = tkcntn;

  auto tkcids = table.TKCIDS;
  table.TKCIDS = nullptr;
  EXPECT_EQ(FailureOf(&IVQMapperReader::ComponentIDs), "Routine TKCIDS not found in sumaccess.so");
  table.TKCIDS = tkcids;

  // TKCIDS is in place again by now, so the call gets past it and fails at TKALIS.
  auto tkalis = table.TKALIS;
  table.TKALIS = nullptr;
  EXPECT_EQ(FailureOf(&IVQMapperReader::ComponentIDs), "Routine TKALIS not found in sumaccess.so");
  table.TKALIS = tkalis;

  EXPECT_EQ(StreamIDs(), Strings{"S1"}) << "the reader goes on once the routine is back";
  EXPECT_TRUE(env.Messages().empty());
}

TEST_F(IdListsTest, CountsAboveWhatA16BitCounterHoldsFailTheCall) {
  // One more than 32767, the largest value of a signed 16-bit integer.
  constexpr int kBeyond = 32768;
  // All of these are heat streams, of which none would be listed. The call still fails, so the
  // limit applies to the toolkit's count and not to the length of the resulting list.
  script.streams.assign(kBeyond, {"S", "HEAT"});
  script.blocks.assign(kBeyond, {"B", "MIXER"});
  script.component_ids.assign(kBeyond, "C");
  Open();
  EXPECT_EQ(FailureOf(&IVQMapperReader::StreamIDs), "Overflow: stream count 32768 exceeds 32767");
  EXPECT_EQ(FailureOf(&IVQMapperReader::BlockIDS), "Overflow: block count 32768 exceeds 32767");
  EXPECT_EQ(FailureOf(&IVQMapperReader::ComponentIDs), "Overflow: component count 32768 exceeds 32767");
}

TEST_F(IdListsTest, ACountOf32767IsListedWhole) {
  constexpr int kMost = 32767;
  script.streams.assign(kMost, {"S", "MATERIAL"});
  // The last record gets a name of its own, so the check on the last entry proves that the loop
  // reaches the end and does not stop or wrap at the limit.
  script.streams.back().name = "LAST";
  Open();
  Strings ids = StreamIDs();
  ASSERT_EQ(ids.size(), static_cast<std::size_t>(kMost));
  EXPECT_EQ(ids.front(), "S");
  EXPECT_EQ(ids.back(), "LAST");
}

// Late binding: a host that holds the reader as a generic object calls the list methods by name.
TEST_F(IdListsTest, TheListsAreReachedByNameThroughDispatch) {
  script.streams = {{"FEED", "MATERIAL"}, {"Q1", "HEAT"}};
  script.blocks = {{"MIX1", "MIXER"}};
  script.component_ids = {"H2"};
  script.aliases = {"HYD"};
  Open();
  // Calls a method without arguments by its name and hands back the variant, which the caller
  // keeps while it uses the list inside. The checks are EXPECT because a fatal assertion cannot be
  // used in a lambda that returns a value.
  auto call = [&](std::u16string_view name) {
    com::Variant answer;
    EXPECT_EQ(com::InvokeByName(reader.get(), name, DISPATCH_METHOD, {}, answer.out()), S_OK);
    EXPECT_EQ(answer.get()->vt, VT_DISPATCH);
    return answer;
  };
  com::Variant streams = call(u"StreamIDs");
  // As gives an empty reference if the object is not the expected list, so it is checked before
  // ReadList uses it.
  auto stream_list = com::Ref<IDispatch>::Share(streams.get()->pdispVal).As<IStreamIDList>();
  ASSERT_TRUE(stream_list);
  EXPECT_EQ(ReadList(stream_list.get()), Strings{"FEED"});

  // Written in lower case on purpose of the check: the method is BlockIDS in the interface, and a
  // lookup by name must find it whatever the case.
  com::Variant blocks = call(u"blockids");
  auto block_list = com::Ref<IDispatch>::Share(blocks.get()->pdispVal).As<IBlockIDList>();
  ASSERT_TRUE(block_list);
  EXPECT_EQ(ReadList(block_list.get()), (std::vector<BlockEntry>{{"MIX1", "1", "MIXER", "MIX1"}}));

  com::Variant components = call(u"ComponentIDs");
  auto component_list = com::Ref<IDispatch>::Share(components.get()->pdispVal).As<IComponentIDList>();
  ASSERT_TRUE(component_list);
  EXPECT_EQ(ReadList(component_list.get()), (std::vector<ComponentEntry>{{"H2", "HYD"}}));
}

}  // namespace
}  // namespace corvane::testing
