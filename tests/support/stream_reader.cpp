#include "tests/support/stream_reader.h"

namespace corvane::testing {

namespace {
constexpr const char* kRegistryPath = "Software\\Corvane\\StreamTests";
}  // namespace

OpenRunTest::OpenRunTest()
    : streams(ScriptStreams(toolkit.table())),
      components(ScriptComponents(toolkit.table())),
      reader(CreateInProcessReader()) {
  env.WriteSettings(kRegistryPath, env.WriteFile("units.cfg", "SI\n").string(),
                    env.WriteFile("properties.cfg", "ALL\n").string());
}

void OpenRunTest::Open(int component_count, int extra_component_count) {
  toolkit.script().component_count = component_count;
  toolkit.script().extra_component_count = extra_component_count;
  com::Bstr file(env.WriteFile("run.sum.json", "{}").string()), registry(kRegistryPath);
  BSTR file_ref = file.get(), registry_ref = registry.get();
  VARIANT_BOOL opened = VARIANT_FALSE;
  ASSERT_EQ(reader->OpenResultsFile(&file_ref, &registry_ref, &opened), S_OK);
  ASSERT_EQ(opened, VARIANT_TRUE);
  toolkit.script().calls.clear();
}

HRESULT OpenRunTest::StreamResults(const std::string& id, com::Ref<IStreamResultSet>& set) {
  com::Bstr text(id);
  BSTR ref = text.get();
  return reader->StreamResults(&ref, set.out());
}

HRESULT OpenRunTest::ComponentResults(const std::string& id, com::Ref<IComponentResultSet>& set) {
  com::Bstr text(id);
  BSTR ref = text.get();
  return reader->ComponentResults(&ref, set.out());
}

std::vector<ResultRow> OpenRunTest::StreamRows(const std::string& id) {
  com::Ref<IStreamResultSet> set;
  HRESULT hr = StreamResults(id, set);
  EXPECT_EQ(hr, S_OK) << com::TakeErrorDescription();
  if (!set) {
    ADD_FAILURE() << "no set for stream " << id;
    return {};
  }
  return RowsOf(set.get());
}

std::vector<ResultRow> OpenRunTest::ComponentRows(const std::string& id) {
  com::Ref<IComponentResultSet> set;
  HRESULT hr = ComponentResults(id, set);
  EXPECT_EQ(hr, S_OK) << com::TakeErrorDescription();
  if (!set) {
    ADD_FAILURE() << "no set for component " << id;
    return {};
  }
  return RowsOf(set.get());
}

}  // namespace corvane::testing
