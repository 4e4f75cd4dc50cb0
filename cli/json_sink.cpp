#include "cli/json_sink.h"

#include "com/bstr.h"

namespace corvane::cli {

namespace {

bool IsScalar(const Json& j) { return !j.IsArray() && !j.IsObject(); }

}  // namespace

void JsonSink::Value(const Json& value) {
  if (value.IsObject()) {
    BeginObject();
    for (const auto& [key, member] : value.object()) Member(key, member);
    EndObject();
  } else if (value.IsArray()) {
    bool flat = true;
    for (const Json& element : value.array()) flat = flat && IsScalar(element);
    BeginArray(flat ? Layout::kFlat : Layout::kLines);
    for (const Json& element : value.array()) Value(element);
    EndArray();
  } else if (const std::string* text = value.AsString()) {
    String(*text);
  } else if (const double* number = value.AsNumber()) {
    Number(*number);
  } else if (const bool* flag = value.AsBool()) {
    Bool(*flag);
  } else {
    Null();
  }
}

void JsonSink::Strings(std::span<const std::u16string_view> utf16) {
  BeginArray(Layout::kFlat);
  for (std::u16string_view text : utf16) String(text);
  EndArray();
}

void JsonTreeSink::String(std::u16string_view utf16) { Put(Json(com::Utf8FromUtf16(utf16))); }

void JsonTreeSink::Put(Json value) {
  if (open_.empty()) {
    root_ = std::move(value);
  } else if (open_.back().IsArray()) {
    open_.back().Append(std::move(value));
  } else {
    open_.back().object().emplace_back(std::move(key_), std::move(value));
  }
}

void JsonTreeSink::Open(Json container) {
  keys_.push_back(std::move(key_));
  open_.push_back(std::move(container));
}

void JsonTreeSink::Close() {
  Json done = std::move(open_.back());
  open_.pop_back();
  key_ = std::move(keys_.back());
  keys_.pop_back();
  Put(std::move(done));
}

}  // namespace corvane::cli
