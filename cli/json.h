// A small JSON document model for the program's output, for the formats and commands that need a
// whole document in memory (cli/json_sink.h hands a document on part by part instead).
//
// Objects keep their keys in insertion order. Strings are UTF-8; numbers are doubles. Written in
// the program's one JSON text form (cli/json_text.h).
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace corvane::cli {

class Json {
 public:
  using Array = std::vector<Json>;
  using Object = std::vector<std::pair<std::string, Json>>;

  Json() = default;  // null
  Json(std::nullptr_t) {}
  Json(bool value) : value_(value) {}
  Json(double value) : value_(value) {}
  Json(int value) : value_(static_cast<double>(value)) {}
  Json(long value) : value_(static_cast<double>(value)) {}
  Json(std::string value) : value_(std::move(value)) {}
  Json(std::string_view value) : value_(std::string(value)) {}
  Json(const char* value) : value_(std::string(value)) {}
  // A single-precision number, held as the double of its shortest decimal form, so that the
  // single 0.9f is written 0.9 and not 0.8999999761581421 (NaN and infinities as they are).
  static Json Single(float value);
  static Json MakeArray() { Json j; j.value_ = Array{}; return j; }
  static Json MakeObject() { Json j; j.value_ = Object{}; return j; }

  bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }
  bool IsArray() const { return std::holds_alternative<Array>(value_); }
  bool IsObject() const { return std::holds_alternative<Object>(value_); }

  // Array access (the value must be an array).
  Array& array() { return std::get<Array>(value_); }
  const Array& array() const { return std::get<Array>(value_); }
  Json& Append(Json value) { array().push_back(std::move(value)); return array().back(); }

  // Object access (the value must be an object). Set replaces a key's value or appends the key.
  Object& object() { return std::get<Object>(value_); }
  const Object& object() const { return std::get<Object>(value_); }
  Json& Set(std::string_view key, Json value);
  // The value of `key`, or null when absent.
  const Json* Find(std::string_view key) const;
  Json* Find(std::string_view key);

  const std::string* AsString() const { return std::get_if<std::string>(&value_); }
  const double* AsNumber() const { return std::get_if<double>(&value_); }
  const bool* AsBool() const { return std::get_if<bool>(&value_); }

  // Writes the document in the program's JSON text form (cli/json_text.h).
  void Write(std::ostream& out) const;

 private:
  std::variant<std::monostate, bool, double, std::string, Array, Object> value_;
};

// The shortest text that reads back as `value` ("null" for NaN and infinities).
std::string NumberText(double value);

// The double of the shortest decimal form of the single `value` (NaN and infinities as they are).
double ShortestSingle(float value);

}  // namespace corvane::cli
