// A JSON document as the sequence of its parts, so that the same import can be written out while
// it is made (cli/json_text.h), kept as a tree (JsonTreeSink, for the formats that need the whole
// document) or held back and handed on later (cli/json_tape.h).
//
// A sink receives one value: a scalar, or an object or array with its members in order. In an
// object each member is Key then its value. An array says at its start how it is laid out in text:
// kFlat (every element a scalar: written on one line) or kLines (every element an object or an
// array: one element per line); Json::Write lays out a tree the same way. A sink may be told that
// the output it writes to failed: it then keeps taking parts and drops them, and Failed() says so.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/json.h"

namespace corvane::cli {

class JsonSink {
 public:
  enum class Layout { kFlat, kLines };

  virtual ~JsonSink() = default;

  virtual void BeginObject() = 0;
  virtual void Key(std::string_view key) = 0;
  virtual void EndObject() = 0;
  virtual void BeginArray(Layout layout) = 0;
  virtual void EndArray() = 0;
  virtual void String(std::string_view utf8) = 0;
  // A text in UTF-16, converted as com::Utf8FromUtf16 converts it.
  virtual void String(std::u16string_view utf16) = 0;
  // A kFlat array of the texts in UTF-16, the same as BeginArray(kFlat), String of each and
  // EndArray (the rows of a result set, which a sink may write in one step).
  virtual void Strings(std::span<const std::u16string_view> utf16);
  // NaN and infinities are written as null.
  virtual void Number(double value) = 0;
  virtual void Bool(bool value) = 0;
  virtual void Null() = 0;
  // True once the output behind the sink failed; what comes after is dropped.
  virtual bool Failed() const { return false; }

  // `value` whole, part by part (arrays laid out as Json::Write lays them out).
  void Value(const Json& value);
  // Key and then `value`.
  void Member(std::string_view key, const Json& value) {
    Key(key);
    Value(value);
  }
};

// Builds the tree of the value it is given.
class JsonTreeSink final : public JsonSink {
 public:
  void BeginObject() override { Open(Json::MakeObject()); }
  void Key(std::string_view key) override { key_ = std::string(key); }
  void EndObject() override { Close(); }
  void BeginArray(Layout) override { Open(Json::MakeArray()); }
  void EndArray() override { Close(); }
  void String(std::string_view utf8) override { Put(Json(utf8)); }
  void String(std::u16string_view utf16) override;
  void Number(double value) override { Put(Json(value)); }
  void Bool(bool value) override { Put(Json(value)); }
  void Null() override { Put(Json()); }

  // The value built (null until one was given whole).
  Json& value() { return root_; }

 private:
  void Put(Json value);
  void Open(Json container);
  void Close();

  Json root_;
  std::vector<Json> open_;     // containers begun and not ended, innermost last
  std::vector<std::string> keys_;  // the key each open container goes under in its parent
  std::string key_;
};

}  // namespace corvane::cli
