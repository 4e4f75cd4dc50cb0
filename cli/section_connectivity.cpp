#include "cli/sections.h"

namespace corvane::cli {

namespace {

// The entries of a connection list as [stream, type, inlet, port] rows.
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

}  // namespace

void ImportConnectivity(ImportContext& context) {
  const auto& blocks = context.inventory().blocks;
  Json* section = context.document().Find("blocks");
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const ListedBlock& block = blocks[i];
    com::Bstr id = Text(block.id), type = Text(block.type), sheet = Text(OwnFlowsheet(block.id));
    BSTR id_ref = id.get(), type_ref = type.get(), sheet_ref = sheet.get();
    com::Ref<IConnectionList> list;
    CallOutcome outcome =
        context.Ask("Connectivity", block.id, [&] { return context.reader()->Connectivity(&id_ref, &type_ref, &sheet_ref, list.out()); });
    if (outcome == CallOutcome::NotBuilt) return;
    if (!section || i >= section->array().size()) return;
    Json& entry = section->array()[i];
    if (outcome == CallOutcome::Failed || !list) {
      entry.Set("connectivity", Json());
      continue;
    }
    Json rows = Json::MakeArray();
    if (context.Check(ConnectionRows(list.get(), rows), "ConnectionList", block.id) == CallOutcome::Failed) {
      entry.Set("connectivity", Json());
      continue;
    }
    entry.Set("connectivity", std::move(rows));
  }
}

void ImportSheetConnections(ImportContext& context) {
  com::Ref<ISheetConnectionList> list;
  if (context.Ask("SheetConnections", {}, [&] { return context.reader()->SheetConnections(list.out()); }) != CallOutcome::Answered) return;
  Json& section = context.Section("sheet_connections", Json::MakeArray());
  if (!list) return;
  LONG count = 0;
  if (context.Check(list->get_Count(&count), "SheetConnectionList.Count") != CallOutcome::Answered) return;
  for (LONG i = 1; i <= count; ++i) {
    com::Bstr from, to;
    LONG direction = 0;
    if (context.Check(list->FromID(i, from.out()), "SheetConnectionList.FromID") != CallOutcome::Answered ||
        context.Check(list->ToID(i, to.out()), "SheetConnectionList.ToID") != CallOutcome::Answered ||
        context.Check(list->Direction(i, &direction), "SheetConnectionList.Direction") != CallOutcome::Answered)
      return;
    Json row = Json::MakeArray();
    row.Append(from.utf8());
    row.Append(to.utf8());
    row.Append(static_cast<long>(direction));
    section.Append(std::move(row));
  }
}

}  // namespace corvane::cli
