// A JSON value held back compactly, part by part, to be handed to another sink later, when the
// document reaches its place: the parts are kept in one buffer (a tag, and for a key, text or
// number its bytes), a few bytes more than their text.
#pragma once

#include <string>
#include <string_view>

#include "cli/json_sink.h"

namespace corvane::cli {

class JsonTape final : public JsonSink {
 public:
  void BeginObject() override { Tag(kBeginObject); }
  void Key(std::string_view key) override { Text(kKey, key); }
  void EndObject() override { Tag(kEndObject); }
  void BeginArray(Layout layout) override { Tag(layout == Layout::kFlat ? kBeginFlat : kBeginLines); }
  void EndArray() override { Tag(kEndArray); }
  void String(std::string_view utf8) override { Text(kString, utf8); }
  void String(std::u16string_view utf16) override;
  void Number(double value) override;
  void Bool(bool value) override { Tag(value ? kTrue : kFalse); }
  void Null() override { Tag(kNull); }

  bool empty() const { return bytes_.empty(); }
  // Hands every part held, in order, to `sink`.
  void Replay(JsonSink& sink) const;

 private:
  enum : char {
    kBeginObject, kKey, kEndObject, kBeginFlat, kBeginLines, kEndArray, kString, kNumber, kTrue, kFalse, kNull
  };
  void Tag(char tag) { bytes_.push_back(tag); }
  void Text(char tag, std::string_view text);

  std::string bytes_;
};

}  // namespace corvane::cli
