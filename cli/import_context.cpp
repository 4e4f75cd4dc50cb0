#include "cli/import_context.h"

#include <array>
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

HRESULT ResultRows::ReadItems(com::Ref<IResultItems> items) {
  rows_.clear();
  copied_.clear();
  items_ = std::move(items);
  LONG count = 0;
  HRESULT hr = items_->get_Count(&count);
  if (FAILED(hr) || count <= 0) return hr;
  if (com::Ref<IResultEntries> entries = items_.As<IResultEntries>()) {
    rows_.resize(static_cast<std::size_t>(count));
    return entries->Entries(1, count, rows_.data());
  }
  return ReadItemByItem(items_.get(), count);
}

HRESULT ResultRows::ReadItemByItem(IResultItems* items, LONG count) {
  rows_.reserve(static_cast<std::size_t>(count));
  std::vector<std::size_t> starts;  // of each row's texts in copied_, which moves as it grows
  starts.reserve(static_cast<std::size_t>(count));
  for (LONG i = 1; i <= count; ++i) {
    com::Variant position = com::Variant::Int32(i);
    com::Ref<IStreamResultItem> item;
    HRESULT hr = items->Item(*position.get(), item.out());
    if (FAILED(hr)) return hr;
    com::Bstr texts[4];
    if (FAILED(hr = item->get_Name(texts[0].out())) || FAILED(hr = item->get_Value(texts[1].out())) ||
        FAILED(hr = item->get_Units(texts[2].out())) || FAILED(hr = item->get_Component(texts[3].out())))
      return hr;
    ResultEntryTexts& row = rows_.emplace_back();
    starts.push_back(copied_.size());
    for (int k = 0; k < 4; ++k) {
      const std::u16string_view text = com::BstrView(texts[k].get());
      row.length[k] = static_cast<ULONG>(text.size());
      copied_.insert(copied_.end(), text.begin(), text.end());
    }
  }
  for (std::size_t r = 0; r < rows_.size(); ++r) rows_[r].text = copied_.data() + starts[r];
  return S_OK;
}

void ResultRows::Write(JsonSink& out) const {
  out.BeginArray(JsonSink::Layout::kLines);
  for (const ResultEntryTexts& row : rows_) {
    std::array<std::u16string_view, 4> texts;
    const OLECHAR* text = row.text;
    for (std::size_t k = 0; k < texts.size(); ++k) {
      texts[k] = std::u16string_view(text, row.length[k]);
      text += row.length[k];
    }
    out.Strings(texts);
  }
  out.EndArray();
}

}  // namespace corvane::cli
