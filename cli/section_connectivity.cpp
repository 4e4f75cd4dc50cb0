#include "cli/sections.h"

namespace corvane::cli {

namespace {

// The entries of a connection list as [stream, type, inlet, port] rows, read whole before any is
// written.
HRESULT ConnectionRows(IConnectionList* list, Json& rows) {
  LONG count = 0;
  HRESULT hr = list->get_Count(&count);
  if (FAILED(hr)) return hr;
  for (LONG i = 1; i <= count; ++i) {
    com::Bstr stream, type, port;
    VARIANT_BOOL inlet = VARIANT_FALSE;
    if (FAILED(hr = list->StreamID(i, stream.out())) || FAILED(hr = list->StreamType(i, type.out())) ||
        FAILED(hr = list->Inlet(i, &inlet)) || FAILED(hr = list->Port(i, port.out())))
      return hr;
    Json row = Json::MakeArray();
    row.Append(stream.utf8());
    row.Append(type.utf8());
    row.Append(inlet != VARIANT_FALSE);
    row.Append(port.utf8());
    rows.Append(std::move(row));
  }
  return S_OK;
}

// The value of "connectivity" of `block`: its rows, or null when the call failed, answered no
// object or its list could not be read. NotBuilt when the method is not built (nothing written).
CallOutcome WriteConnectivity(ImportContext& context, const ListedBlock& block) {
  com::Bstr id = Text(block.id), type = Text(block.type), sheet = Text(OwnFlowsheet(block.id));
  BSTR id_ref = id.get(), type_ref = type.get(), sheet_ref = sheet.get();
  com::Ref<IConnectionList> list;
  CallOutcome outcome = context.Ask("Connectivity", block.id, [&] {
    return context.reader()->Connectivity(&id_ref, &type_ref, &sheet_ref, list.out());
  });
  if (outcome == CallOutcome::NotBuilt) return outcome;
  JsonSink& out = context.out();
  out.Key("connectivity");
  Json rows = Json::MakeArray();
  if (outcome == CallOutcome::Failed || !list ||
      context.Check(ConnectionRows(list.get(), rows), "ConnectionList", block.id) == CallOutcome::Failed) {
    out.Null();
  } else {
    out.Value(rows);
  }
  return outcome;
}

}  // namespace

void ImportConnectivity(ImportContext& context) {
  const Inventory& listed = context.inventory();
  if (!listed.blocks_listed) return;
  JsonSink& out = context.out();
  std::vector<JsonTape>& results = context.block_results();
  out.Key("blocks");
  out.BeginArray(JsonSink::Layout::kLines);
  bool asking = true;
  for (std::size_t i = 0; i < listed.blocks.size(); ++i) {
    const ListedBlock& block = listed.blocks[i];
    out.BeginObject();
    out.Key("id");
    out.String(block.id);
    out.Key("sub_id");
    out.String(block.sub_id);
    out.Key("type");
    out.String(block.type);
    if (i < results.size() && !results[i].empty()) {
      out.Key("results");
      results[i].Replay(out);
      results[i] = JsonTape();
    }
    asking = asking && !context.Stopped() && WriteConnectivity(context, block) != CallOutcome::NotBuilt;
    out.EndObject();
  }
  out.EndArray();
}

void ImportSheetConnections(ImportContext& context) {
  com::Ref<ISheetConnectionList> list;
  if (context.Ask("SheetConnections", {}, [&] { return context.reader()->SheetConnections(list.out()); }) !=
      CallOutcome::Answered)
    return;
  // The rows read until a read fails (that one is recorded), each [from, to, direction].
  Json rows = Json::MakeArray();
  LONG count = 0;
  if (list && context.Check(list->get_Count(&count), "SheetConnectionList.Count") == CallOutcome::Answered) {
    for (LONG i = 1; i <= count; ++i) {
      com::Bstr from, to;
      LONG direction = 0;
      if (context.Check(list->FromID(i, from.out()), "SheetConnectionList.FromID") != CallOutcome::Answered ||
          context.Check(list->ToID(i, to.out()), "SheetConnectionList.ToID") != CallOutcome::Answered ||
          context.Check(list->Direction(i, &direction), "SheetConnectionList.Direction") != CallOutcome::Answered)
        break;
      Json row = Json::MakeArray();
      row.Append(from.utf8());
      row.Append(to.utf8());
      row.Append(static_cast<long>(direction));
      rows.Append(std::move(row));
    }
  }
  context.out().Member("sheet_connections", rows);
}

}  // namespace corvane::cli
