// `corvane import` of the sample plant: the results of every stream and component, entries of four
// texts in the host set's order.
#include <gtest/gtest.h>

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "tests/support/host_env.h"
#include "tests/support/program.h"

namespace corvane::testing {
namespace {

using Entry = std::array<std::string, 4>;

std::string Sample() { return (SourceDir() / "samples" / "plant.sum.json").string(); }

// The "results" of every item of `section` in the document, by item ID; an item whose results
// are not a list of four-text entries fails the test.
std::vector<std::pair<std::string, std::vector<Entry>>> ResultsOf(simdjson::dom::element document,
                                                                  const char* section) {
  std::vector<std::pair<std::string, std::vector<Entry>>> items;
  simdjson::dom::array list;
  EXPECT_EQ(document[section].get(list), simdjson::SUCCESS) << section;
  for (simdjson::dom::element item : list) {
    std::string_view id;
    EXPECT_EQ(item["id"].get(id), simdjson::SUCCESS);
    simdjson::dom::array results;
    EXPECT_EQ(item["results"].get(results), simdjson::SUCCESS) << section << " " << id << " has no results list";
    std::vector<Entry> entries;
    for (simdjson::dom::element row : results) {
      simdjson::dom::array texts;
      EXPECT_EQ(row.get(texts), simdjson::SUCCESS);
      EXPECT_EQ(texts.size(), 4u);
      Entry entry;
      std::size_t i = 0;
      for (simdjson::dom::element text : texts) {
        std::string_view value;
        EXPECT_EQ(text.get(value), simdjson::SUCCESS) << "every entry is four texts";
        if (i < entry.size()) entry[i++] = std::string(value);
      }
      entries.push_back(entry);
    }
    items.emplace_back(std::string(id), std::move(entries));
  }
  return items;
}

class StreamImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramResult result = RunCorvane({"import", Sample()}, {{"CORVANE_REGISTRY", (env.Folder() / "registry").string()},
                                                            {"TEMP", env.TempFolder().string()}});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    output = simdjson::padded_string(result.out);
    ASSERT_EQ(parser.parse(output).get(document), simdjson::SUCCESS);
    ASSERT_EQ(sample_parser.load(Sample()).get(sample), simdjson::SUCCESS);
  }

  HostEnvironment env{false};
  simdjson::padded_string output;
  simdjson::dom::parser parser, sample_parser;
  simdjson::dom::element document, sample;
};

TEST_F(StreamImportTest, EveryMaterialStreamHasItsResults) {
  std::vector<std::string> material;
  simdjson::dom::array streams;
  ASSERT_EQ(sample["streams"].get(streams), simdjson::SUCCESS);
  for (simdjson::dom::element stream : streams) {
    std::string_view id, type;
    ASSERT_EQ(stream["id"].get(id), simdjson::SUCCESS);
    ASSERT_EQ(stream["type"].get(type), simdjson::SUCCESS);
    if (type == "MATERIAL") material.emplace_back(id);
  }
  ASSERT_FALSE(material.empty());

  auto imported = ResultsOf(document, "streams");
  std::vector<std::string> ids;
  for (const auto& [id, entries] : imported) {
    ids.push_back(id);
    EXPECT_FALSE(entries.empty()) << id;
  }
  EXPECT_EQ(ids, material);

  auto crude = std::find_if(imported.begin(), imported.end(), [](const auto& item) { return item.first == "CRUDE"; });
  ASSERT_NE(crude, imported.end());
  const std::vector<Entry>& rows = crude->second;
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], (Entry{"TEMP", "313.15", "K", ""}));
  EXPECT_EQ(rows[1], (Entry{"PRES", "7550000", "N/sqm", ""}));
  EXPECT_EQ(rows[2], (Entry{"VFRAC", "0", "", ""}));
  // The merged total is added just before the solid entry that made it.
  auto solid = std::find(rows.begin(), rows.end(), Entry{"MASSFLMX_CISOLID", "3.472222E-06", "kg/sec", ""});
  ASSERT_NE(solid, rows.end());
  ASSERT_NE(solid, rows.begin());
  EXPECT_EQ(*(solid - 1), (Entry{"MASSFLMX", "2.666645472222", "kg/sec", ""}));
  EXPECT_EQ(rows.back(), (Entry{"MUMX", "0.000521", "N-sec/sqm", ""})) << "the derived viscosity comes last";
  EXPECT_EQ(std::count(rows.begin(), rows.end(), Entry{"CompBulkRefName", "H2O", "!RefName", "H2O"}), 1)
      << "repeated marker pairs are held once";
}

TEST_F(StreamImportTest, EveryComponentHasItsResults) {
  auto imported = ResultsOf(document, "components");
  ASSERT_FALSE(imported.empty());
  auto find = [&](const std::string& id) {
    return std::find_if(imported.begin(), imported.end(), [&](const auto& item) { return item.first == id; });
  };
  auto water = find("H2O");
  ASSERT_NE(water, imported.end());
  EXPECT_EQ(water->second, (std::vector<Entry>{{"MW", "18.01528", "", ""},
                                               {"TB", "373.124", "", ""},
                                               {"VSTD", "0.018069", "", ""},
                                               {"CASNUMBER", "7732-18-5", "", ""}}));
  auto extra = find("DME");
  ASSERT_NE(extra, imported.end()) << "extra components are listed too";
  EXPECT_TRUE(extra->second.empty());
}

}  // namespace
}  // namespace corvane::testing
