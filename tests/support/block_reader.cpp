#include "tests/support/block_reader.h"

namespace corvane::testing {

namespace {
constexpr const char* kRegistryPath = "Software\\Corvane\\BlockTests";
}  // namespace

outside::ToolkitTable RealToolkitTable() {
  outside::ToolkitTable table;
#define CORVANE_REAL_ROUTINE(name, symbol) table.name = &::name;
  CORVANE_TOOLKIT_ROUTINES(CORVANE_REAL_ROUTINE)
#undef CORVANE_REAL_ROUTINE
  return table;
}

std::string SummaryOf(const std::vector<std::string>& blocks, const std::vector<std::string>& components) {
  std::string text = R"({"format": "corvane-summary", "version": 1, "components": [)";
  for (std::size_t i = 0; i < components.size(); ++i)
    text += (i ? ", " : "") + std::string(R"({"id": ")") + components[i] + "\"}";
  text += R"(], "blocks": [)";
  for (std::size_t i = 0; i < blocks.size(); ++i) text += (i ? ",\n" : "\n") + blocks[i];
  return text + "]}";
}

BlockReaderTest::BlockReaderTest() {
  env.WriteSettings(kRegistryPath);
  outside::Toolkit().UseTable(table_);
  reader = CreateInProcessReader();
}

BlockReaderTest::~BlockReaderTest() {
  reader = {};  // closes the run through the table
  outside::Toolkit().UseLibrary();
}

void BlockReaderTest::Open(const std::string& summary) {
  com::Bstr file(env.WriteFile("run.sum.json", summary).string()), registry(kRegistryPath);
  BSTR file_ref = file.get(), registry_ref = registry.get();
  VARIANT_BOOL opened = VARIANT_FALSE;
  ASSERT_EQ(reader->OpenResultsFile(&file_ref, &registry_ref, &opened), S_OK);
  ASSERT_EQ(opened, VARIANT_TRUE) << (env.Messages().empty() ? "" : env.Messages().back().text);
}

HRESULT BlockReaderTest::BlockResults(const std::string& id, const std::string& type, com::Ref<IBlockResultSet>& set,
                                      const std::string& sub_id) {
  com::Bstr id_text(id), sub_text(sub_id), type_text(type);
  BSTR id_ref = id_text.get(), sub_ref = sub_text.get(), type_ref = type_text.get();
  return reader->BlockResults(&id_ref, &sub_ref, &type_ref, set.out());
}

std::vector<ResultRow> BlockReaderTest::Rows(const std::string& id, const std::string& type) {
  com::Ref<IBlockResultSet> set;
  HRESULT hr = BlockResults(id, type, set);
  EXPECT_EQ(hr, S_OK) << com::TakeErrorDescription();
  if (!set) {
    ADD_FAILURE() << "no set for block " << id;
    return {};
  }
  return RowsOf(set.get());
}

std::string BlockReaderTest::FailureOf(const std::string& id, const std::string& type) {
  com::Ref<IBlockResultSet> set;
  HRESULT hr = BlockResults(id, type, set);
  EXPECT_TRUE(FAILED(hr)) << "the call answered " << hr;
  EXPECT_FALSE(set) << "a failing call answers no set";
  return com::TakeErrorDescription();
}

}  // namespace corvane::testing
