// Reading and writing the text form of the registration store.
#include "com/detail_registry_format.h"

namespace com::registry::detail {
namespace {

constexpr std::string_view kVersionLine = "corvane-registry 1";

bool NeedsEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '%'; }

void AppendEscaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (NeedsEscape(c)) {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    } else {
      out.push_back(ch);
    }
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The text of one escaped field; nothing when it holds a raw control byte or a broken escape.
std::optional<std::string> Unescape(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(field[i]);
    if (c < 0x20 || c == 0x7F) return std::nullopt;
    if (c != '%') {
      out.push_back(field[i]);
      continue;
    }
    if (i + 2 >= field.size()) return std::nullopt;
    const int high = HexValue(field[i + 1]), low = HexValue(field[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

}  // namespace

std::string Fold(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

std::string NormalPath(std::string_view path) {
  std::string out;
  for (std::string_view name : SplitPath(path)) {
    if (!out.empty()) out.push_back('\\');
    out += name;
  }
  return out;
}

std::optional<Store> ParseStore(std::string_view text) {
  Store store;
  if (text.empty()) return store;
  Key* current = nullptr;
  bool first = true;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (first) {
      if (line != kVersionLine) return std::nullopt;
      first = false;
      continue;
    }
    if (line.size() >= 2 && line[0] == 'K' && line[1] == '\t') {
      std::optional<std::string> raw = Unescape(line.substr(2));
      if (!raw) return std::nullopt;
      std::string path = NormalPath(*raw);
      if (path.empty()) return std::nullopt;
      Key& key = store[Fold(path)];
      if (key.path.empty()) key.path = std::move(path);
      current = &key;
    } else if (line.size() >= 2 && line[0] == 'V' && line[1] == '\t' && current) {
      const std::string_view rest = line.substr(2);
      const std::size_t tab = rest.find('\t');
      if (tab == std::string_view::npos) return std::nullopt;
      std::optional<std::string> name = Unescape(rest.substr(0, tab));
      std::optional<std::string> data = Unescape(rest.substr(tab + 1));
      if (!name || !data) return std::nullopt;
      const std::string folded = Fold(*name);
      bool replaced = false;
      for (Value& v : current->values) {
        if (Fold(v.name) == folded) {
          v.data = std::move(*data);
          replaced = true;
          break;
        }
      }
      if (!replaced) current->values.push_back({std::move(*name), std::move(*data)});
    } else {
      return std::nullopt;
    }
  }
  return store;
}

std::string PrintStore(const Store& store) {
  std::string out(kVersionLine);
  out.push_back('\n');
  for (const auto& [folded, key] : store) {
    out += "K\t";
    AppendEscaped(out, key.path);
    out.push_back('\n');
    for (const Value& v : key.values) {
      out += "V\t";
      AppendEscaped(out, v.name);
      out.push_back('\t');
      AppendEscaped(out, v.data);
      out.push_back('\n');
    }
  }
  return out;
}

}  // namespace com::registry::detail
