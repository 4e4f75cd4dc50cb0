// The ID lists of an open run: its material streams, its blocks with their model types (connectors
// are recorded as sheet connections instead of listed) and its components with their aliases.
//
// None of the three traps a run-time failure: a missing routine, a failing host call, a count the
// toolkit returned beyond what was sized or a count above 32767 fails the call. The toolkit's
// statuses are not examined: a failing call leaves its records blank, which lists nothing for them.
#include <string>

#include "com/ascii.h"
#include "outside/toolkit.h"
#include "reader/corvane_reader.h"
#include "reader/guard.h"
#include "reader/host_objects.h"
#include "reader/text.h"

namespace corvane {

namespace {

constexpr std::string_view kMaterial = "MATERIAL";
constexpr std::string_view kConnector = "CONNECT";
// The sub-ID of every listed block.
constexpr std::string_view kFirstSubID = "1";

template <std::size_t W>
std::string NameOf(const RecordArray<W>& records, int i) {
  return NameFromBytes(records(i).view());
}

// Lists `announced` names and types with `routine` (TKSIDS or TKBIDS, called as
// routine(count, names, width, types, width, status)) and hands each pair, in the toolkit's order,
// to `each(name, type)`. Failures as for the lists.
template <class Routine, class Each>
void ListItems(Routine&& routine, LONG announced, std::string_view what, Each&& each) {
  const ListSize size(announced, what);
  auto names = BlankRecords<TK_ID_WIDTH>(size.entries());
  auto types = BlankRecords<TK_ITEM_TYPE_WIDTH>(size.entries());
  LONG count = announced, status = 0;
  routine(&count, FirstByte(names), TK_ID_WIDTH, FirstByte(types), TK_ITEM_TYPE_WIDTH, &status);
  const int rows = size.Rows(count);
  for (int i = 1; i <= rows; ++i) each(NameOf(names, i), NameOf(types, i));
}

}  // namespace

HRESULT CorvaneReader::StreamIDs(IStreamIDList** result) {
  CORVANE_REQUIRE_OUT(result);
  *result = nullptr;
  return Guard([&] {
    auto list = CreateHostObject<IStreamIDList>(host::CLSID_StreamIDList, "StreamIDList");
    if (ResultsOpen && StreamCount > 0) {
      com::BstrBuffer id;  // the list keeps a copy of each text
      ListItems([](auto... args) { outside::Toolkit().TKSIDS(args...); }, StreamCount, "stream",
                [&](const std::string& name, const std::string& type) {
                  if (type != kMaterial) return;
                  LONG position = 0;
                  CheckHost(list->Add(HoldText(id, name), &position), "StreamIDList.Add");
                });
    }
    *result = list.release();
  });
}

HRESULT CorvaneReader::BlockIDS(IBlockIDList** result) {
  CORVANE_REQUIRE_OUT(result);
  *result = nullptr;
  return Guard([&] {
    auto list = CreateHostObject<IBlockIDList>(host::CLSID_BlockIDList, "BlockIDList");
    // Every listing records the connectors afresh; a listing that fails keeps none of them.
    auto forget_sheet_connections = [this] {
      SheetConnectionCount = 0;
      SheetFromIDs.Resize(0);
      SheetToIDs.Resize(0);
      SheetDirections.Resize(0);
    };
    forget_sheet_connections();
    try {
      if (ResultsOpen && BlockCount > 0) {
        // The list keeps a copy of each text; a block's key is its ID.
        const com::Bstr sub_id(kFirstSubID);
        com::BstrBuffer id, block_type;
        ListItems([](auto... args) { outside::Toolkit().TKBIDS(args...); }, BlockCount, "block",
                  [&](const std::string& name, const std::string& type) {
                    if (com::EqualsUpperAscii(type, kConnector)) {
                      CollectSheetConnections(name);
                      return;
                    }
                    BSTR id_text = HoldText(id, name);
                    LONG position = 0;
                    CheckHost(list->Add(id_text, sub_id.get(), HoldText(block_type, type), id_text, &position),
                              "BlockIDList.Add");
                  });
      }
    } catch (...) {
      forget_sheet_connections();
      throw;
    }
    *result = list.release();
  });
}

HRESULT CorvaneReader::ComponentIDs(IComponentIDList** result) {
  CORVANE_REQUIRE_OUT(result);
  *result = nullptr;
  return Guard([&] {
    auto list = CreateHostObject<IComponentIDList>(host::CLSID_ComponentIDList, "ComponentIDList");
    if (ResultsOpen && ComponentCount > 0) {
      const ListSize components(ComponentCount, "component");
      const ListSize extras(ExtraComponentCount, "extra component");
      auto ids = BlankRecords<TK_COMPONENT_WIDTH>(components.entries());
      auto aliases = BlankRecords<TK_ALIAS_WIDTH>(components.entries());
      auto extra_ids = BlankRecords<TK_COMPONENT_WIDTH>(extras.entries());
      LONG count = ComponentCount;
      LONG extra_count = ExtraComponentCount;
      outside::ToolkitBinding& toolkit = outside::Toolkit();
      toolkit.TKCIDS(&count, &extra_count, FirstByte(ids), TK_COMPONENT_WIDTH, FirstByte(extra_ids),
                     TK_COMPONENT_WIDTH);
      // The aliases are asked with the count TKCIDS returned, so it must fit the arrays first.
      components.Rows(count);
      LONG status = 0;
      toolkit.TKALIS(&count, FirstByte(ids), TK_COMPONENT_WIDTH, FirstByte(aliases), TK_ALIAS_WIDTH, &status);
      const int listed = components.Rows(count);
      const int extra_listed = extras.Rows(extra_count);
      com::BstrBuffer id, alias;  // the list keeps a copy of each text
      for (int i = 1; i <= listed; ++i) {
        LONG position = 0;
        CheckHost(list->Add(HoldText(id, NameOf(ids, i)), HoldText(alias, NameOf(aliases, i)), &position),
                  "ComponentIDList.Add");
      }
      const com::Bstr no_alias{std::string_view()};
      for (int i = 1; i <= extra_listed; ++i) {
        LONG position = 0;
        CheckHost(list->Add(HoldText(id, NameOf(extra_ids, i)), no_alias.get(), &position), "ComponentIDList.Add");
      }
    }
    *result = list.release();
  });
}

}  // namespace corvane
