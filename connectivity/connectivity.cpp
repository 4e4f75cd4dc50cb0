// The material streams that enter and leave one block, with their ports: from the toolkit for an
// ordinary block, from the recorded sheet connections for a hierarchy block.
#include <optional>
#include <string>

#include "connectivity/stream_ends.h"
#include "outside/toolkit.h"
#include "reader/corvane_reader.h"
#include "reader/guard.h"
#include "reader/host_objects.h"
#include "reader/messages.h"
#include "reader/text.h"

namespace corvane {

namespace {

constexpr std::string_view kMaterial = "MATERIAL";
constexpr std::string_view kHierarchy = "HIERARCHY";

// Adds connections to one list: every stream is a material one; the list keeps a copy of each
// text, so the texts of one connection are rewritten for the next.
class Connections {
 public:
  explicit Connections(IConnectionList* list) : list_(list), type_(kMaterial) {}

  void Add(std::string_view stream, bool inlet, std::string_view port) {
    LONG position = 0;
    CheckHost(list_->Add(HoldText(stream_, stream), type_.get(), inlet ? VARIANT_TRUE : VARIANT_FALSE,
                         HoldText(port_, port), &position),
              "ConnectionList.Add");
  }

 private:
  IConnectionList* list_;
  const com::Bstr type_;
  com::BstrBuffer stream_, port_;
};

com::Ref<IConnectionList> NewConnectionList(std::string_view block_id) {
  auto list = CreateHostObject<IConnectionList>(host::CLSID_ConnectionList, "ConnectionList");
  com::Bstr id(block_id);
  CheckHost(list->put_BlockID(id.get()), "ConnectionList.BlockID");
  return list;
}

// Adds the material streams of `ends` to `list`; with `with_ports` each carries its own port.
void AddMaterialStreams(Connections& list, const StreamEnds& ends, bool inlet, bool with_ports) {
  const int listed = ends.size.Rows(ends.count);
  for (int i = 1; i <= listed; ++i) {
    if (NameFromBytes(ends.types(i).view()) != kMaterial) continue;
    const std::string port = with_ports ? NameFromBytes(ends.ports(i).view()) : std::string();
    list.Add(NameFromBytes(ends.names(i).view()), inlet, port);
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
      auto block = Record<TK_ID_WIDTH>::FromText(block_id);
      LONG inlet_count = 0, outlet_count = 0, status = 0;
      toolkit.TKCNTN(block.data(), TK_ID_WIDTH, &inlet_count, &outlet_count, &status);
      if (status != 0) {
        ShowError("Cannot retrieve stream connectivity data for process unit " + block_id);
        return;
      }

      StreamEnds inlets(inlet_count, "inlet stream"), outlets(outlet_count, "outlet stream");
      toolkit.TKCNCT(block.data(), TK_ID_WIDTH, &inlets.count, &outlets.count, FirstByte(inlets.names), TK_ID_WIDTH,
                     FirstByte(inlets.types), TK_STREAM_TYPE_WIDTH, FirstByte(outlets.names), TK_ID_WIDTH,
                     FirstByte(outlets.types), TK_STREAM_TYPE_WIDTH, &status);
      // The ports are asked with the counts TKCNCT returned, so they must fit the arrays first.
      inlets.size.Rows(inlets.count);
      outlets.size.Rows(outlets.count);
      toolkit.TKPORT(block.data(), TK_ID_WIDTH, &inlets.count, &outlets.count, FirstByte(inlets.ports), TK_PORT_WIDTH,
                     FirstElement(inlets.first), FirstElement(inlets.second), FirstByte(outlets.ports), TK_PORT_WIDTH,
                     FirstElement(outlets.first), FirstElement(outlets.second), &status);
      const bool with_ports = status == 0;

      com::Ref<IConnectionList> list = NewConnectionList(block_id);
      Connections connections(list.get());
      AddMaterialStreams(connections, inlets, true, with_ports);
      AddMaterialStreams(connections, outlets, false, with_ports);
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
  std::optional<Connections> connections;
  for (LONG i = 1; i <= SheetConnectionCount; ++i) {
    const std::string& from = SheetFromIDs(i);
    const std::string& to = SheetToIDs(i);
    const bool leaves = InFlowsheet(from, BlockID) && InFlowsheet(to, FlowsheetName);
    const bool enters = !leaves && InFlowsheet(to, BlockID) && InFlowsheet(from, FlowsheetName);
    if (!leaves && !enters) continue;
    if (!list) {
      list = NewConnectionList(BlockID);
      connections.emplace(list.get());
    }
    connections->Add(leaves ? to : from, enters, {});
  }
  return list;
}

}  // namespace corvane
