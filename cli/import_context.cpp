#include "cli/import_context.h"

#include <cstdio>

namespace corvane::cli {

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
  Json error = Json::MakeObject();
  error.Set("call", call);
  error.Set("id", id.empty() ? Json() : Json(id));
  error.Set("description", description);
  errors_.Append(std::move(error));
  return CallOutcome::Failed;
}

HRESULT ResultRows::ReadItems(IResultItems* items) {
  texts_.clear();
  LONG count = 0;
  HRESULT hr = items->get_Count(&count);
  if (FAILED(hr)) return hr;
  for (LONG i = 1; i <= count; ++i) {
    com::Variant position = com::Variant::Int32(i);
    com::Ref<IStreamResultItem> item;
    hr = items->Item(*position.get(), item.out());
    if (FAILED(hr)) return hr;
    texts_.resize(texts_.size() + 4);
    com::Bstr* row = &texts_[texts_.size() - 4];
    if (FAILED(hr = item->get_Name(row[0].out())) || FAILED(hr = item->get_Value(row[1].out())) ||
        FAILED(hr = item->get_Units(row[2].out())) || FAILED(hr = item->get_Component(row[3].out())))
      return hr;
  }
  return S_OK;
}

void ResultRows::Write(JsonSink& out) const {
  out.BeginArray(JsonSink::Layout::kLines);
  for (std::size_t at = 0; at < texts_.size(); at += 4) {
    out.BeginArray(JsonSink::Layout::kFlat);
    for (std::size_t k = 0; k < 4; ++k) out.String(com::BstrView(texts_[at + k].get()));
    out.EndArray();
  }
  out.EndArray();
}

}  // namespace corvane::cli
