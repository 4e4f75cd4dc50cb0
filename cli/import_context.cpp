#include "cli/import_context.h"

#include <cstdio>

namespace corvane::cli {

ImportContext::ImportContext(IVQMapperReader* reader) : reader_(reader) {}

CallOutcome ImportContext::Check(HRESULT result, std::string_view call, std::string_view id) {
  if (SUCCEEDED(result)) return CallOutcome::Answered;
  if (result == E_NOTIMPL) {
    com::TakeErrorDescription();
    return CallOutcome::NotBuilt;
  }
  failed_ = true;
  std::string description = com::TakeErrorDescription();
  if (description.empty()) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
    description = std::string("failed with ") + code;
  }
  Json* errors = document_.Find("errors");
  if (!errors) errors = &document_.Set("errors", Json::MakeArray());
  Json error = Json::MakeObject();
  error.Set("call", call);
  error.Set("id", id.empty() ? Json() : Json(id));
  error.Set("description", description);
  errors->Append(std::move(error));
  return CallOutcome::Failed;
}

Json& ImportContext::Section(std::string_view name, Json value) { return document_.Set(name, std::move(value)); }

HRESULT ItemsToRows(IResultItems* items, Json& rows) {
  LONG count = 0;
  HRESULT hr = items->get_Count(&count);
  if (FAILED(hr)) return hr;
  for (LONG i = 1; i <= count; ++i) {
    com::Variant position = com::Variant::Int32(i);
    com::Ref<IStreamResultItem> item;
    hr = items->Item(*position.get(), item.out());
    if (FAILED(hr)) return hr;
    com::Bstr name, value, units, component;
    if (FAILED(hr = item->get_Name(name.out())) || FAILED(hr = item->get_Value(value.out())) ||
        FAILED(hr = item->get_Units(units.out())) || FAILED(hr = item->get_Component(component.out())))
      return hr;
    Json row = Json::MakeArray();
    row.Append(name.utf8());
    row.Append(value.utf8());
    row.Append(units.utf8());
    row.Append(component.utf8());
    rows.Append(std::move(row));
  }
  return S_OK;
}

}  // namespace corvane::cli
