#include "cli/json.h"

#include <charconv>

#include "cli/json_text.h"

namespace corvane::cli {

double ShortestSingle(float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  double shortest = 0;
  if (ec != std::errc() || std::from_chars(buffer, end, shortest).ec != std::errc()) return static_cast<double>(value);
  return shortest;
}

Json Json::Single(float value) { return Json(ShortestSingle(value)); }

Json& Json::Set(std::string_view key, Json value) {
  for (auto& [k, v] : object()) {
    if (k == key) {
      v = std::move(value);
      return v;
    }
  }
  object().emplace_back(std::string(key), std::move(value));
  return object().back().second;
}

const Json* Json::Find(std::string_view key) const {
  if (!IsObject()) return nullptr;
  for (const auto& [k, v] : object())
    if (k == key) return &v;
  return nullptr;
}

Json* Json::Find(std::string_view key) { return const_cast<Json*>(static_cast<const Json*>(this)->Find(key)); }

std::string NumberText(double value) {
  if (value != value || value - value != 0) return "null";
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("null");
}

void Json::Write(std::ostream& out) const { out << JsonText(*this); }

}  // namespace corvane::cli
