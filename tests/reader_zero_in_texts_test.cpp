// IDs and file names reach the reader as length-counted texts: one with a zero character inside
// is the whole text, which names no item of the run, no drawn item and no file. Through the
// interface over the real toolkit and graphics library.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/bkpread_library.h"
#include "tests/support/host_env.h"
#include "tests/support/result_rows.h"

namespace corvane::testing {
namespace {

constexpr const char* kRegistryPath = "Software\\Corvane\\ZeroInTexts";

// `text` followed by a zero character and `rest`.
std::string WithZero(const std::string& text, const std::string& rest = "XYZ") { return text + std::string(1, '\0') + rest; }

class ZeroInTextsTest : public ::testing::Test {
 protected:
  ZeroInTextsTest() { env.WriteSettings(kRegistryPath); }

  bool Open(const std::string& file) {
    com::Bstr f(file), r(kRegistryPath);
    BSTR fr = f.get(), rr = r.get();
    VARIANT_BOOL opened = VARIANT_FALSE;
    EXPECT_EQ(reader->OpenResultsFile(&fr, &rr, &opened), S_OK);
    return opened == VARIANT_TRUE;
  }
  SHORT OpenDrawing(const std::string& file) {
    com::Bstr f(file);
    BSTR fr = f.get();
    SHORT status = -1;
    EXPECT_EQ(reader->OpenGraphicsFile(&fr, &status), S_OK);
    return status;
  }
  std::size_t StreamRows(const std::string& id) {
    com::Bstr text(id);
    BSTR ref = text.get();
    com::Ref<IStreamResultSet> set;
    EXPECT_EQ(reader->StreamResults(&ref, set.out()), S_OK) << com::TakeErrorDescription();
    return set ? RowsOf(set.get()).size() : 0;
  }
  std::size_t BlockRows(const std::string& id) {
    com::Bstr text(id), sub("1"), type("MIXER");
    BSTR ref = text.get(), sub_ref = sub.get(), type_ref = type.get();
    com::Ref<IBlockResultSet> set;
    EXPECT_EQ(reader->BlockResults(&ref, &sub_ref, &type_ref, set.out()), S_OK) << com::TakeErrorDescription();
    return set ? RowsOf(set.get()).size() : 0;
  }
  std::size_t ComponentRows(const std::string& id) {
    com::Bstr text(id);
    BSTR ref = text.get();
    com::Ref<IComponentResultSet> set;
    EXPECT_EQ(reader->ComponentResults(&ref, set.out()), S_OK) << com::TakeErrorDescription();
    return set ? RowsOf(set.get()).size() : 0;
  }
  long Connections(const std::string& id) {
    com::Bstr text(id), type("MIXER"), sheet("Main");
    BSTR ref = text.get(), type_ref = type.get(), sheet_ref = sheet.get();
    com::Ref<IConnectionList> list;
    EXPECT_EQ(reader->Connectivity(&ref, &type_ref, &sheet_ref, list.out()), S_OK);
    LONG count = 0;
    return list && SUCCEEDED(list->get_Count(&count)) ? count : 0;
  }
  bool BlockDrawn(const std::string& id) {
    com::Bstr text(id), type("MIXER"), sheet("Main");
    BSTR ref = text.get(), type_ref = type.get(), sheet_ref = sheet.get();
    com::Ref<IBlockGraphicInfo> info;
    EXPECT_EQ(reader->BlockGraphic(&ref, &type_ref, &sheet_ref, info.out()), S_OK);
    return static_cast<bool>(info);
  }
  bool StreamDrawn(const std::string& id) {
    com::Bstr text(id), sheet("Main");
    BSTR ref = text.get(), sheet_ref = sheet.get();
    com::Ref<IStreamGraphicInfo> info;
    EXPECT_EQ(reader->StreamGraphic(&ref, &sheet_ref, info.out()), S_OK);
    return static_cast<bool>(info);
  }

  HostEnvironment env;
  com::Ref<IVQMapperReader> reader = CreateRegisteredReader();
  const std::string run = (SourceDir() / "samples" / "plant.sum.json").string();
};

TEST_F(ZeroInTextsTest, AnIdWithAZeroInsideNamesNoItem) {
  ASSERT_TRUE(Open(run));
  ASSERT_EQ(OpenDrawing(SampleDrawing().string()), 0);
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> answers;  // true when the item is answered with data
    std::string id;
  };
  const Case cases[] = {
      {"StreamResults", [&](const std::string& id) { return StreamRows(id) > 0; }, "FEED"},
      {"BlockResults", [&](const std::string& id) { return BlockRows(id) > 0; }, "MIX1"},
      {"ComponentResults", [&](const std::string& id) { return ComponentRows(id) > 0; }, "H2"},
      {"Connectivity", [&](const std::string& id) { return Connections(id) > 0; }, "MIX1"},
      {"BlockGraphic", [&](const std::string& id) { return BlockDrawn(id); }, "MIX1"},
      {"StreamGraphic", [&](const std::string& id) { return StreamDrawn(id); }, "FEED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.answers(c.id)) << "the item itself is answered";
    EXPECT_FALSE(c.answers(WithZero(c.id))) << "ID, zero, XYZ";
    EXPECT_FALSE(c.answers(WithZero(c.id, ""))) << "ID, then a zero at the end";
    EXPECT_FALSE(c.answers(WithZero("", c.id))) << "a zero, then the ID";
  }
}

TEST_F(ZeroInTextsTest, AFileNameWithAZeroInsideNamesNoFile) {
  const std::string name = WithZero(run, ".xyz");
  env.ClearMessages();
  EXPECT_FALSE(Open(name));
  EXPECT_EQ(env.Messages(), (std::vector<ShownMessage>{{"Error opening results file " + name, com::MessageIcon::Critical}}));
  EXPECT_EQ(OpenDrawing(WithZero(SampleDrawing().string(), ".xyz")), 20) << "the library cannot be called with it";
  EXPECT_EQ(OpenDrawing(SampleDrawing().string()), 0) << "nothing was loaded or held";
}

}  // namespace
}  // namespace corvane::testing
