// The bundled sample plant read the way a host reads it, through the registered reader and the
// built toolkit: its streams, blocks, components, sheet connections and the connectivity of every
// block in its own flowsheet; and summary files with faulty inventories.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/file_text.h"
#include "tests/support/host_env.h"
#include "tests/support/inventory_fixture.h"
#include "tests/support/sample_plant.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using Icon = com::MessageIcon;

constexpr const char* kRegistryPath = "Software\\Corvane\\Sample";

// `text` with every occurrence of `from` replaced by `to`; at least one must occur.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  for (; at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
  return text;
}

class SampleTest : public ::testing::Test {
 protected:
  SampleTest() { env.WriteSettings(kRegistryPath); }

  bool Open(const fs::path& file) {
    com::Bstr name(file.string()), registry(kRegistryPath);
    BSTR name_text = name.get(), registry_text = registry.get();
    VARIANT_BOOL opened = VARIANT_FALSE;
    EXPECT_EQ(reader->OpenResultsFile(&name_text, &registry_text, &opened), S_OK);
    return opened == VARIANT_TRUE;
  }

  template <class List>
  auto Ask(HRESULT (IVQMapperReader::*method)(List**)) {
    com::Ref<List> list;
    EXPECT_EQ((reader.get()->*method)(list.out()), S_OK) << com::TakeErrorDescription();
    return list ? ReadList(list.get()) : decltype(ReadList(list.get())){};
  }

  std::optional<Connections> Connectivity(const std::string& id, const std::string& type, const std::string& sheet) {
    com::Bstr id_text(id), type_text(type), sheet_text(sheet);
    BSTR a = id_text.get(), b = type_text.get(), c = sheet_text.get();
    com::Ref<IConnectionList> list;
    EXPECT_EQ(reader->Connectivity(&a, &b, &c, list.out()), S_OK);
    if (!list) return std::nullopt;
    return ReadList(list.get());
  }

  HostEnvironment env;
  com::Ref<IVQMapperReader> reader = CreateRegisteredReader();
};

TEST_F(SampleTest, ListsTheMaterialStreamsBlocksAndComponentsOfThePlant) {
  ASSERT_TRUE(Open(SamplePlant()));
  EXPECT_EQ(Ask(&IVQMapperReader::StreamIDs), SampleMaterialStreams())
      << "the heat stream B1.Q1 and the work stream W1 are not listed";
  EXPECT_EQ(Ask(&IVQMapperReader::BlockIDS), SampleBlocks()) << "the connectors CIN and COUT are recorded, not listed";
  EXPECT_EQ(Ask(&IVQMapperReader::ComponentIDs), SampleComponents());
  EXPECT_EQ(Ask(&IVQMapperReader::SheetConnections), SampleSheetConnections());
  EXPECT_TRUE(env.Messages().empty());
}

TEST_F(SampleTest, EveryBlockIsConnectedInItsOwnFlowsheet) {
  ASSERT_TRUE(Open(SamplePlant()));
  const auto& expected = SampleConnectivity();
  const std::vector<BlockEntry> blocks = Ask(&IVQMapperReader::BlockIDS);
  ASSERT_EQ(blocks.size(), expected.size());

  // Every material stream leaves one place and enters one, except the feeds and the products;
  // the connectors join the two sheets.
  std::map<std::string, int> entering, leaving;
  for (const BlockEntry& block : blocks) {
    std::optional<Connections> answer = Connectivity(block.id, block.type, OwnFlowsheet(block.id));
    ASSERT_TRUE(answer) << block.id;
    EXPECT_EQ(answer->block_id, block.id);
    EXPECT_EQ(answer->entries, expected.at(block.id)) << block.id;
    if (block.type == "HIERARCHY") continue;  // its streams are those of the inner blocks
    for (const ConnectionEntry& entry : answer->entries) ++(entry.inlet ? entering : leaving)[entry.stream];
  }
  for (const SheetConnectionEntry& connection : Ask(&IVQMapperReader::SheetConnections)) {
    ++entering[connection.from];
    ++leaving[connection.to];
  }
  for (const std::string& stream : Ask(&IVQMapperReader::StreamIDs)) {
    const bool feed = stream == "FEED" || stream == "CW-IN" || stream == "RAW-GAS" || stream == "LEAN-MEOH" ||
                      stream == "CRUDE-IMP";
    const bool product = stream == "CW-OUT" || stream == "FLARE" || stream == "B1.FINES" || stream == "FUEL-GAS" ||
                         stream == "FUSEL" || stream == "STORAGE" || stream == "WW" || stream == "SWEET-GAS" ||
                         stream == "CO2-OFF" || stream == "REGEN-MEOH" || stream == "TOP-GAS" ||
                         stream == "SIDE-MEOH" || stream == "SIDE-WET" || stream == "TOP-WATER";
    EXPECT_EQ(leaving[stream], feed ? 0 : 1) << stream;
    EXPECT_EQ(entering[stream], product ? 0 : 1) << stream;
  }
  EXPECT_TRUE(env.Messages().empty());
}

TEST_F(SampleTest, ABlockAskedOutsideItsFlowsheetOrUnknownToTheRunGivesNoList) {
  ASSERT_TRUE(Open(SamplePlant()));
  Ask(&IVQMapperReader::BlockIDS);
  EXPECT_EQ(Connectivity("B1.R1", "RSTOIC", "Main"), std::nullopt);
  EXPECT_EQ(Connectivity("MIX1", "MIXER", "B1"), std::nullopt);
  EXPECT_EQ(Connectivity("B1", "HIERARCHY", "B1"), std::nullopt);
  EXPECT_TRUE(env.Messages().empty());
  EXPECT_EQ(Connectivity("MIX2", "MIXER", "Main"), std::nullopt);
  EXPECT_EQ(env.Messages(), (std::vector<ShownMessage>{
                                {"Cannot retrieve stream connectivity data for process unit MIX2", Icon::Critical}}));
}

TEST_F(SampleTest, NamesOutsideAsciiTravelThroughTheCodePage) {
  std::string text = ReadWholeFile(SamplePlant());
  text = ReplaceAll(text, "\"S6\"", "\"K\u00DCHL\"");
  text = ReplaceAll(text, "\"FL1\"", "\"FL\u00C4SH\"");
  fs::path run = env.WriteFile("accents.sum.json", text);
  ASSERT_TRUE(Open(run)) << ReadWholeFile(env.TempFolder() / "SFT.LOG");
  Strings streams = Ask(&IVQMapperReader::StreamIDs);
  EXPECT_NE(std::find(streams.begin(), streams.end(), "K\u00DCHL"), streams.end());
  std::vector<BlockEntry> blocks = Ask(&IVQMapperReader::BlockIDS);
  EXPECT_NE(std::find(blocks.begin(), blocks.end(), BlockEntry{"FL\u00C4SH", "1", "FLASH2", "FL\u00C4SH"}),
            blocks.end());
  EXPECT_EQ(Ask(&IVQMapperReader::SheetConnections),
            (std::vector<SheetConnectionEntry>{{"S4", "B1.S1", 2}, {"B1.S5", "K\u00DCHL", 1}}));
  EXPECT_EQ(Connectivity("FL\u00C4SH", "FLASH2", "Main"),
            (Connections{"FL\u00C4SH",
                         {{"K\u00DCHL", "MATERIAL", true, "F"}, {"S7", "MATERIAL", false, "V"},
                          {"CRUDE", "MATERIAL", false, "L"}}}));
  EXPECT_EQ(Connectivity("B1", "HIERARCHY", "Main"),
            (Connections{"B1", {{"S4", "MATERIAL", true, ""}, {"K\u00DCHL", "MATERIAL", false, ""}}}));
}

struct FaultyRun {
  const char* name;
  const char* from;
  const char* to;
  const char* in_log;  // what the toolkit's log gives as the reason
};

class FaultySampleTest : public SampleTest, public ::testing::WithParamInterface<FaultyRun> {};

// A summary file whose inventory does not hold together is refused when it is read, with the
// reader's message and the reason in the toolkit's log; nothing of it is listed.
TEST_P(FaultySampleTest, IsRefusedWithAClearMessage) {
  fs::path run = env.WriteFile("faulty.sum.json", ReplaceAll(ReadWholeFile(SamplePlant()), GetParam().from, GetParam().to));
  EXPECT_FALSE(Open(run));
  EXPECT_EQ(env.Messages(),
            (std::vector<ShownMessage>{{"Failed to retrieve results from " + run.string() +
                                            "\r\nPlease verify that this file contains converged results.",
                                        Icon::Critical}}));
  std::string log = ReadWholeFile(env.TempFolder() / "SFT.LOG");
  EXPECT_NE(log.find(GetParam().in_log), std::string::npos) << log;
  EXPECT_EQ(Ask(&IVQMapperReader::BlockIDS), std::vector<BlockEntry>{});
  EXPECT_EQ(Ask(&IVQMapperReader::SheetConnections), std::vector<SheetConnectionEntry>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FaultySampleTest,
    ::testing::Values(
        FaultyRun{"ConnectorNamesAMissingStream", R"({"stream": "B1.S1", "port": "OUT")",
                  R"({"stream": "B1.S9", "port": "OUT")", "B1.S9"},
        FaultyRun{"BlockListedTwice", R"("id": "COL1")", R"("id": "MIX1")", "MIX1"},
        FaultyRun{"ComponentIdLongerThanItsRecord", R"("id": "ALUMINA")", R"("id": "ALUMINIUM")",
                  "is longer than 8 characters"}),
    [](const ::testing::TestParamInfo<FaultyRun>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::testing
