// The sheet connections of a hierarchical flowsheet: the stream pair of every connector block,
// recorded while the blocks are listed, and the list of them the host reads.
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

constexpr std::string_view kMaterial = "MATERIAL";

}  // namespace

// Records the connector's first inlet and first outlet when both are material streams. A connector
// the toolkit does not know (non-zero status of TKCNTN), or one without an inlet or an outlet, is
// skipped silently; further inlets and outlets are ignored.
void CorvaneReader::CollectSheetConnections(const std::string& BlockName) {
  outside::ToolkitBinding& toolkit = outside::Toolkit();
  auto block = Record<256>::FromText(BlockName);
  LONG inlet_count = 0, outlet_count = 0, status = 0;
  toolkit.TKCNTN(block.data(), 256, &inlet_count, &outlet_count, &status);
  if (status != 0 || inlet_count < 1 || outlet_count < 1) return;

  auto inlet_names = BlankRecords<256>(inlet_count);
  auto inlet_types = BlankRecords<8>(inlet_count);
  auto outlet_names = BlankRecords<256>(outlet_count);
  auto outlet_types = BlankRecords<8>(outlet_count);
  toolkit.TKCNCT(block.data(), 256, &inlet_count, &outlet_count, FirstByte(inlet_names), 256, FirstByte(inlet_types), 8,
                 FirstByte(outlet_names), 256, FirstByte(outlet_types), 8, &status);

  const std::string from = NameFromBytes(inlet_names(1).view());
  const std::string from_type = NameFromBytes(inlet_types(1).view());
  const std::string to = NameFromBytes(outlet_names(1).view());
  const std::string to_type = NameFromBytes(outlet_types(1).view());
  if (to_type != kMaterial || from_type != kMaterial) return;

  const LONG recorded = SheetConnectionCount + 1;
  SheetFromIDs.Grow(recorded);
  SheetToIDs.Grow(recorded);
  SheetDirections.Grow(recorded);
  SheetFromIDs(recorded) = from;
  SheetToIDs(recorded) = to;
  SheetDirections(recorded) = CompareDepth(from, to);
  SheetConnectionCount = recorded;
}

HRESULT CorvaneReader::SheetConnections(ISheetConnectionList** result) {
  CORVANE_REQUIRE_OUT(result);
  *result = nullptr;
  return Guard([&] {
    auto list = CreateHostObject<ISheetConnectionList>(host::CLSID_SheetConnectionList, "SheetConnectionList");
    for (LONG i = 1; i <= SheetConnectionCount; ++i) {
      com::Bstr from(SheetFromIDs(i)), to(SheetToIDs(i));
      LONG position = 0;
      CheckHost(list->Add(from.get(), to.get(), SheetDirections(i), &position), "SheetConnectionList.Add");
    }
    *result = list.release();
  });
}

}  // namespace corvane
