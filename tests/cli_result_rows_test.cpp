// Reading a result set back for the output: in place from the host library's own collections, and
// item by item from any other, with the same rows either way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/import_context.h"
#include "cli/json_text.h"
#include "com/com.h"
#include "host/vqmapper.h"
#include "tests/support/host_library.h"

namespace {

using corvane::cli::JsonTextWriter;
using corvane::cli::ResultRows;
using corvane::testing::HostLibrary;

com::ModuleCount g_objects;

constexpr com::Member kItemsMembers[] = {
    com::Get<&IResultItems::get_Count>(u"Count", 1),
    com::Method<&IResultItems::Item>(u"Item", 2),
};

// A collection that answers IResultItems only: it hands on the calls to another, and can fail
// the Item call of one position.
class PlainItems final : public com::Dispatchable<IResultItems> {
 public:
  PlainItems(com::Ref<IResultItems> inner, LONG failing) : Dispatchable(g_objects), inner_(std::move(inner)), failing_(failing) {}
  HRESULT get_Count(LONG* count) override { return inner_->get_Count(count); }
  HRESULT Item(VARIANT index, IStreamResultItem** item) override {
    if (index.vt == VT_I4 && index.lVal == failing_) return E_FAIL;
    return inner_->Item(index, item);
  }

 protected:
  std::span<const com::Member> Members() const override { return kItemsMembers; }

 private:
  com::Ref<IResultItems> inner_;
  LONG failing_;
};

// A set whose Items is a PlainItems over a host set's.
struct PlainSet {
  IStreamResultSet* host;
  LONG failing = 0;
  HRESULT get_Items(IResultItems** items) {
    com::Ref<IResultItems> inner;
    if (HRESULT hr = host->get_Items(inner.out()); FAILED(hr)) return hr;
    *items = new PlainItems(std::move(inner), failing);
    return S_OK;
  }
};

std::string TextOf(const ResultRows& rows) {
  std::string text;
  JsonTextWriter writer([&text](std::string_view piece) {
    text.append(piece);
    return true;
  });
  rows.Write(writer);
  writer.Finish();
  return text;
}

class ResultRowsTest : public ::testing::Test {
 protected:
  com::Ref<IStreamResultSet> SetOf(const std::vector<std::array<std::string, 4>>& adds) {
    com::Ref<IStreamResultSet> set = library_.Create(host::CLSID_StreamResultSet).As<IStreamResultSet>();
    EXPECT_TRUE(set);
    for (const auto& add : adds) {
      com::Bstr name(add[0]), value(add[1]), units(add[2]), component(add[3]);
      EXPECT_EQ(set->Add(name.get(), value.get(), units.get(), component.get(), nullptr), S_OK);
    }
    return set;
  }
  HostLibrary library_;
};

TEST_F(ResultRowsTest, InPlaceAndItemByItemGiveTheSameRows) {
  std::vector<std::array<std::string, 4>> many;
  for (int i = 0; i < 3000; ++i) many.push_back({"N" + std::to_string(i), std::string(i % 40, 'v'), "K", i % 3 ? "" : "C"});
  const struct {
    const char* what;
    std::vector<std::array<std::string, 4>> adds;
    std::string expected;  // empty: not compared, only the two ways with each other
  } cases[] = {
      {"no entries", {}, "[]"},
      {"empty texts and texts beyond ASCII",
       {{"", "", "", ""}, {"\xCE\x94P", "-1,5", "\xC2\xB0" "C", "\xC3\x89THANOL"}, {"Q\"", "a\\b", "\t", "x"}},
       "[\n  [\"\", \"\", \"\", \"\"],\n  [\"\xCE\x94P\", \"-1,5\", \"\xC2\xB0" "C\", \"\xC3\x89THANOL\"],\n"
       "  [\"Q\\\"\", \"a\\\\b\", \"\\t\", \"x\"]\n]"},
      {"many entries", many, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    com::Ref<IStreamResultSet> set = SetOf(c.adds);
    ResultRows in_place, item_by_item;
    ASSERT_EQ(in_place.Read(set.get()), S_OK);
    PlainSet plain{set.get()};
    ASSERT_EQ(item_by_item.Read(&plain), S_OK);
    EXPECT_EQ(in_place.size(), c.adds.size());
    EXPECT_EQ(item_by_item.size(), c.adds.size());
    EXPECT_EQ(TextOf(in_place), TextOf(item_by_item));
    if (!c.expected.empty()) {
      EXPECT_EQ(TextOf(in_place), c.expected);
    }
  }
}

TEST_F(ResultRowsTest, RowsOutliveTheSetAndMoveWithTheirTexts) {
  std::vector<ResultRows> held;
  for (int i = 0; i < 2; ++i) {
    com::Ref<IStreamResultSet> set = SetOf({{"TEMP", std::to_string(300 + i), "K", ""}});
    PlainSet plain{set.get()};
    held.emplace_back();
    ASSERT_EQ(i == 0 ? held.back().Read(set.get()) : held.back().Read(&plain), S_OK);
  }
  std::vector<ResultRows> moved;
  for (ResultRows& rows : held) moved.push_back(std::move(rows));
  held.clear();
  EXPECT_EQ(TextOf(moved[0]), "[\n  [\"TEMP\", \"300\", \"K\", \"\"]\n]");
  EXPECT_EQ(TextOf(moved[1]), "[\n  [\"TEMP\", \"301\", \"K\", \"\"]\n]");
}

TEST_F(ResultRowsTest, AFailingItemCallIsTheAnswerOfTheRead) {
  com::Ref<IStreamResultSet> set = SetOf({{"A", "1", "", ""}, {"B", "2", "", ""}, {"C", "3", "", ""}});
  ResultRows rows;
  PlainSet plain{set.get(), 2};
  EXPECT_EQ(rows.Read(&plain), E_FAIL);
}

}  // namespace
