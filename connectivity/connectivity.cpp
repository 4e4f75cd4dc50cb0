// The material streams that enter and leave one block, with their ports: from the toolkit for an
// ordinary block, from the recorded sheet connections for a hierarchy block.
#include <algorithm>
#include <string>

#include "inventory/toolkit_records.h"
#include "outside/toolkit.h"
#include "reader/corvane_reader.h"
#include "reader/guard.h"
#include "reader/host_objects.h"
#include "reader/messages.h"
#include "reader/text.h"

namespace corvane {

namespace {

using inventory::FirstByte;
using inventory::LoopCount;

constexpr std::string_view kMaterial = "MATERIAL";
constexpr std::string_view kHierarchy = "HIERARCHY";

void AddConnection(IConnectionList* list, std::string_view stream, bool inlet, std::string_view port) {
  com::Bstr id(stream), type(kMaterial), port_text(port);
  LONG position = 0;
  CheckHost(list->Add(id.get(), type.get(), inlet ? VARIANT_TRUE : VARIANT_FALSE, port_text.get(), &position),
            "ConnectionList.Add");
}

com::Ref<IConnectionList> NewConnectionList(std::string_view block_id) {
  auto list = CreateHostObject<IConnectionList>(host::CLSID_ConnectionList, "ConnectionList");
  com::Bstr id(block_id);
  CheckHost(list->put_BlockID(id.get()), "ConnectionList.BlockID");
  return list;
}

// One direction of a block's streams as the toolkit hands them out. The arrays hold at least one
// record, so that nothing unsized is handed out; `count` is what the toolkit last returned.
struct StreamEnds {
  explicit StreamEnds(LONG announced)
      : count(announced),
        names(BlankRecords<256>(std::max<LONG>(announced, 1))),
        types(BlankRecords<8>(std::max<LONG>(announced, 1))),
        ports(BlankRecords<4>(std::max<LONG>(announced, 1))),
        first(std::max<LONG>(announced, 1)),
        second(std::max<LONG>(announced, 1)) {}

  // Raises IndexOutOfRange unless `count` fits what was sized, so that no later call is told to
  // write past the arrays.
  void CheckFits() const {
    if (count > names.size()) FailIndex(count, names.size());
  }

  LONG count;
  RecordArray<256> names;
  RecordArray<8> types;
  RecordArray<4> ports;
  Array1<LONG> first;
  Array1<LONG> second;
};

// Adds the material streams of `ends` to `list`; with `with_ports` each carries its own port.
void AddMaterialStreams(IConnectionList* list, const StreamEnds& ends, bool inlet, bool with_ports,
                        std::string_view what) {
  const int listed = LoopCount(ends.count, ends.names.size(), what);
  for (int i = 1; i <= listed; ++i) {
    if (NameFromBytes(ends.types(i).view()) != kMaterial) continue;
    std::string port = with_ports ? NameFromBytes(ends.ports(i).view()) : std::string();
    AddConnection(list, NameFromBytes(ends.names(i).view()), inlet, port);
  }
}

}  // namespace

// A run-time failure anywhere answers an empty reference and shows nothing; only a block the
// toolkit does not know is reported to the user.
HRESULT CorvaneReader::Connectivity(BSTR* BlockID, BSTR* BlockType, BSTR* sFlowsheetName, IConnectionList** result) {
  CORVANE_REQUIRE_OUT(result);
  *result = nullptr;
  return Guard([&] {
    const std::string block_id = ReadText(BlockID);
    const std::string block_type = ReadText(BlockType);
    const std::string flowsheet = ReadText(sFlowsheetName);
    try {
      if (!InFlowsheet(block_id, flowsheet)) return;
      if (block_type == kHierarchy) {
        *result = ConnectivityOfHierarchy(block_id, flowsheet).release();
        return;
      }

      outside::ToolkitBinding& toolkit = outside::Toolkit();
      auto block = Record<256>::FromText(block_id);
      LONG inlet_count = 0, outlet_count = 0, status = 0;
      toolkit.TKCNTN(block.data(), 256, &inlet_count, &outlet_count, &status);
      if (status != 0) {
        ShowError("Cannot retrieve stream connectivity data for process unit " + block_id);
        return;
      }

      StreamEnds inlets(inlet_count), outlets(outlet_count);
      toolkit.TKCNCT(block.data(), 256, &inlets.count, &outlets.count, FirstByte(inlets.names), 256,
                     FirstByte(inlets.types), 8, FirstByte(outlets.names), 256, FirstByte(outlets.types), 8, &status);
      inlets.CheckFits();
      outlets.CheckFits();
      toolkit.TKPORT(block.data(), 256, &inlets.count, &outlets.count, FirstByte(inlets.ports), 4, inlets.first.data(),
                     inlets.second.data(), FirstByte(outlets.ports), 4, outlets.first.data(), outlets.second.data(),
                     &status);
      const bool with_ports = status == 0;

      com::Ref<IConnectionList> list = NewConnectionList(block_id);
      AddMaterialStreams(list.get(), inlets, true, with_ports, "inlet stream");
      AddMaterialStreams(list.get(), outlets, false, with_ports, "outlet stream");
      *result = list.release();
    } catch (const RunTimeFailure&) {
      // The answer is set only once it is complete, so it is still the empty reference here.
    }
  });
}

// The list holds, for every recorded connection that leaves the hierarchy block for
// `FlowsheetName`, the outer stream as leaving, and for every one that enters it, the outer stream
// as entering; all without a port. No list (an empty reference) when no connection touches it.
com::Ref<IConnectionList> CorvaneReader::ConnectivityOfHierarchy(const std::string& BlockID,
                                                                 const std::string& FlowsheetName) {
  com::Ref<IConnectionList> list;
  for (LONG i = 1; i <= SheetConnectionCount; ++i) {
    const std::string& from = SheetFromIDs(i);
    const std::string& to = SheetToIDs(i);
    const bool leaves = InFlowsheet(from, BlockID) && InFlowsheet(to, FlowsheetName);
    const bool enters = !leaves && InFlowsheet(to, BlockID) && InFlowsheet(from, FlowsheetName);
    if (!leaves && !enters) continue;
    if (!list) list = NewConnectionList(BlockID);
    AddConnection(list.get(), leaves ? to : from, enters, {});
  }
  return list;
}

}  // namespace corvane
