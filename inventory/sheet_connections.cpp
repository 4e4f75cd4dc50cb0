// The sheet connections of a hierarchical flowsheet: the stream pair of every connector block,
// recorded while the blocks are listed, and the list of them the host reads.
#include <string>

#include "outside/toolkit.h"
#include "reader/corvane_reader.h"
#include "reader/guard.h"
#include "reader/host_objects.h"
#include "reader/text.h"

namespace corvane {

namespace {

constexpr std::string_view kMaterial = "MATERIAL";

}  // namespace

// Records the connector's first inlet and first outlet when both are material streams. A connector
// the toolkit does not know (non-zero status of TKCNTN), or one without an inlet or an outlet, is
// skipped silently; further inlets and outlets are ignored. Counts above 32767 raise
// CounterOverflow before anything is sized (outside/buffer.h).
void CorvaneReader::CollectSheetConnections(const std::string& BlockName) {
  outside::ToolkitBinding& toolkit = outside::Toolkit();
  auto block = Record<TK_ID_WIDTH>::FromText(BlockName);
  LONG inlet_count = 0, outlet_count = 0, status = 0;
  toolkit.TKCNTN(block.data(), TK_ID_WIDTH, &inlet_count, &outlet_count, &status);
  if (status != 0 || inlet_count < 1 || outlet_count < 1) return;

  const ListSize inlets(inlet_count, "inlet stream"), outlets(outlet_count, "outlet stream");
  auto inlet_names = BlankRecords<TK_ID_WIDTH>(inlets.entries());
  auto inlet_types = BlankRecords<TK_STREAM_TYPE_WIDTH>(inlets.entries());
  auto outlet_names = BlankRecords<TK_ID_WIDTH>(outlets.entries());
  auto outlet_types = BlankRecords<TK_STREAM_TYPE_WIDTH>(outlets.entries());
  toolkit.TKCNCT(block.data(), TK_ID_WIDTH, &inlet_count, &outlet_count, FirstByte(inlet_names), TK_ID_WIDTH,
                 FirstByte(inlet_types), TK_STREAM_TYPE_WIDTH, FirstByte(outlet_names), TK_ID_WIDTH,
                 FirstByte(outlet_types), TK_STREAM_TYPE_WIDTH, &status);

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
