#include "cli/json.h"

#include <charconv>

namespace corvane::cli {

Json Json::Single(float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  double shortest = 0;
  if (ec != std::errc() || std::from_chars(buffer, end, shortest).ec != std::errc()) return Json(static_cast<double>(value));
  return Json(shortest);
}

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

void WriteJsonString(std::ostream& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.put('"');
  for (unsigned char c : text) {
    switch (c) {
      case '"': out << "\\\""; break;
      case '\\': out << "\\\\"; break;
      case '\n': out << "\\n"; break;
      case '\r': out << "\\r"; break;
      case '\t': out << "\\t"; break;
      default:
        if (c < 0x20) {
          out << "\\u00" << kHex[c >> 4] << kHex[c & 15];
        } else {
          out.put(static_cast<char>(c));
        }
    }
  }
  out.put('"');
}

std::string NumberText(double value) {
  if (value != value || value - value != 0) return "null";
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("null");
}

namespace {

bool IsScalar(const Json& j) { return !j.IsArray() && !j.IsObject(); }

void WriteNumber(std::ostream& out, double value) { out << NumberText(value); }

void NewLine(std::ostream& out, int indent) {
  out.put('\n');
  for (int i = 0; i < indent; ++i) out.put(' ');
}

}  // namespace

void Json::Write(std::ostream& out, int indent) const {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          out << "null";
        } else if constexpr (std::is_same_v<T, bool>) {
          out << (v ? "true" : "false");
        } else if constexpr (std::is_same_v<T, double>) {
          WriteNumber(out, v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          WriteJsonString(out, v);
        } else if constexpr (std::is_same_v<T, Array>) {
          bool flat = true;
          for (const Json& item : v) flat = flat && IsScalar(item);
          out.put('[');
          for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out << (flat ? ", " : ",");
            if (!flat) NewLine(out, indent + 2);
            v[i].Write(out, indent + 2);
          }
          if (!flat && !v.empty()) NewLine(out, indent);
          out.put(']');
        } else {
          out.put('{');
          for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out.put(',');
            NewLine(out, indent + 2);
            WriteJsonString(out, v[i].first);
            out << ": ";
            v[i].second.Write(out, indent + 2);
          }
          if (!v.empty()) NewLine(out, indent);
          out.put('}');
        }
      },
      value_);
}

}  // namespace corvane::cli
