// The ID lists of an open run: its material streams, its blocks with their model types (connectors
// are recorded as sheet connections instead of listed) and its components with their aliases.
//
// None of the three traps a run-time failure: a missing routine, a failing host call, a count the
// toolkit returned beyond what was sized or a count above 32767 fails the call. The toolkit's
// statuses are not examined: a failing call leaves its records blank, which lists nothing for them.
#include <algorithm>
#include <string>

#include "inventory/toolkit_records.h"
#include "outside/toolkit.h"
#include "reader/corvane_reader.h"
#include "reader/guard.h"
#include "reader/host_objects.h"
#include "reader/text.h"

namespace corvane {

namespace {

using inventory::FirstByte;
using inventory::LoopCount;

constexpr std::string_view kMaterial = "MATERIAL";
constexpr std::string_view kConnector = "CONNECT";
// The sub-ID of every listed block.
constexpr std::string_view kFirstSubID = "1";

std::string UpperAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
  return text;
}

template <std::size_t W>
std::string NameOf(const RecordArray<W>& records, int i) {
  return NameFromBytes(records(i).view());
}

}  // namespace

HRESULT CorvaneReader::StreamIDs(IStreamIDList** result) {
  CORVANE_REQUIRE_OUT(result);
  *result = nullptr;
  return Guard([&] {
    auto list = CreateHostObject<IStreamIDList>(host::CLSID_StreamIDList, "StreamIDList");
    if (ResultsOpen && StreamCount > 0) {
      LONG count = StreamCount;
      auto names = BlankRecords<256>(count);
      auto types = BlankRecords<12>(count);
      LONG status = 0;
      outside::Toolkit().TKSIDS(&count, FirstByte(names), 256, FirstByte(types), 12, &status);
      const int listed = LoopCount(count, names.size(), "stream");
      for (int i = 1; i <= listed; ++i) {
        if (NameOf(types, i) != kMaterial) continue;
        com::Bstr id(NameOf(names, i));
        LONG position = 0;
        CheckHost(list->Add(id.get(), &position), "StreamIDList.Add");
      }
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
        LONG count = BlockCount;
        auto names = BlankRecords<256>(count);
        auto types = BlankRecords<12>(count);
        LONG status = 0;
        outside::Toolkit().TKBIDS(&count, FirstByte(names), 256, FirstByte(types), 12, &status);
        const int listed = LoopCount(count, names.size(), "block");
        for (int i = 1; i <= listed; ++i) {
          std::string name = NameOf(names, i);
          std::string type = NameOf(types, i);
          if (UpperAscii(type) == kConnector) {
            CollectSheetConnections(name);
            continue;
          }
          com::Bstr id(name), sub_id(kFirstSubID), block_type(type), key(name);
          LONG position = 0;
          CheckHost(list->Add(id.get(), sub_id.get(), block_type.get(), key.get(), &position), "BlockIDList.Add");
        }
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
      LONG count = ComponentCount;
      LONG extra_count = ExtraComponentCount;
      auto ids = BlankRecords<8>(count);
      auto aliases = BlankRecords<12>(count);
      auto extra_ids = BlankRecords<8>(std::max<LONG>(extra_count, 1));
      outside::ToolkitBinding& toolkit = outside::Toolkit();
      toolkit.TKCIDS(&count, &extra_count, FirstByte(ids), 8, FirstByte(extra_ids), 8);
      // The aliases are asked with the count TKCIDS returned, so it must fit the arrays first.
      LoopCount(count, ids.size(), "component");
      LONG status = 0;
      toolkit.TKALIS(&count, FirstByte(ids), 8, FirstByte(aliases), 12, &status);
      const int listed = LoopCount(count, ids.size(), "component");
      const int extra_listed = LoopCount(extra_count, extra_ids.size(), "extra component");
      for (int i = 1; i <= listed; ++i) {
        com::Bstr id(NameOf(ids, i)), alias(NameOf(aliases, i));
        LONG position = 0;
        CheckHost(list->Add(id.get(), alias.get(), &position), "ComponentIDList.Add");
      }
      for (int i = 1; i <= extra_listed; ++i) {
        com::Bstr id(NameOf(extra_ids, i)), alias{std::string_view()};
        LONG position = 0;
        CheckHost(list->Add(id.get(), alias.get(), &position), "ComponentIDList.Add");
      }
    }
    *result = list.release();
  });
}

}  // namespace corvane
