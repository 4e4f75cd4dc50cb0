// The inventory sections of `corvane import` for the sample plant: streams, components, blocks
// with their connectivity in their own flowsheets, and the sheet connections.
#include <gtest/gtest.h>

#include <simdjson.h>

#include <string>
#include <vector>

#include "tests/support/host_env.h"
#include "tests/support/program.h"
#include "tests/support/sample_plant.h"

namespace corvane::testing {
namespace {

std::string Text(simdjson::dom::element element) {
  std::string_view text;
  EXPECT_EQ(element.get(text), simdjson::SUCCESS);
  return std::string(text);
}

class ImportInventoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramResult result = RunCorvane({"import", SamplePlant().string()},
                                      {{"CORVANE_REGISTRY", (env.Folder() / "registry").string()},
                                       {"TEMP", env.TempFolder().string()}});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    output = simdjson::padded_string(result.out);
    ASSERT_EQ(parser.parse(output).get(document), simdjson::SUCCESS);
  }

  simdjson::dom::array Section(const char* name) {
    simdjson::dom::array section;
    EXPECT_EQ(document[name].get(section), simdjson::SUCCESS) << name;
    return section;
  }

  HostEnvironment env{false};
  simdjson::padded_string output;
  simdjson::dom::parser parser;
  simdjson::dom::element document;
};

TEST_F(ImportInventoryTest, ListsEveryMaterialStreamAndComponent) {
  std::vector<std::string> streams;
  for (simdjson::dom::element stream : Section("streams")) streams.push_back(Text(stream["id"]));
  EXPECT_EQ(streams, SampleMaterialStreams());

  std::vector<ComponentEntry> components;
  for (simdjson::dom::element component : Section("components"))
    components.push_back({Text(component["id"]), Text(component["alias"])});
  EXPECT_EQ(components, SampleComponents());
}

TEST_F(ImportInventoryTest, ListsEveryBlockWithItsConnectivity) {
  std::vector<BlockEntry> blocks;
  for (simdjson::dom::element block : Section("blocks")) {
    std::string id = Text(block["id"]);
    blocks.push_back({id, Text(block["sub_id"]), Text(block["type"]), id});
    simdjson::dom::array rows;
    ASSERT_EQ(block["connectivity"].get(rows), simdjson::SUCCESS) << id << " has a connection list";
    std::vector<ConnectionEntry> connections;
    for (simdjson::dom::element row : rows) {
      bool inlet = false;
      EXPECT_EQ(row.at(2).get(inlet), simdjson::SUCCESS);
      connections.push_back({Text(row.at(0)), Text(row.at(1)), inlet, Text(row.at(3))});
    }
    EXPECT_EQ(connections, SampleConnectivity().at(id)) << id;
  }
  EXPECT_EQ(blocks, SampleBlocks());
}

TEST_F(ImportInventoryTest, ListsTheSheetConnections) {
  std::vector<SheetConnectionEntry> connections;
  for (simdjson::dom::element row : Section("sheet_connections")) {
    int64_t direction = 0;
    EXPECT_EQ(row.at(2).get(direction), simdjson::SUCCESS);
    connections.push_back({Text(row.at(0)), Text(row.at(1)), static_cast<LONG>(direction)});
  }
  EXPECT_EQ(connections, SampleSheetConnections());
  EXPECT_EQ(Section("errors").size(), 0u);
  EXPECT_EQ(Section("messages").size(), 0u);
}

}  // namespace
}  // namespace corvane::testing
