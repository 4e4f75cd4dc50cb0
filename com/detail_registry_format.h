// The in-memory registration store and its text form (docs/registry-format.md). Not installed.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace com::registry::detail {

struct Value {
  std::string name;  // as first written; "" is the key's default value
  std::string data;
};

struct Key {
  std::string path;  // names joined by "\", as first written
  std::vector<Value> values;
};

// Keys by their folded path (ASCII lower case), so parents sort before their children.
using Store = std::map<std::string, Key>;

// ASCII lower case of `text`.
std::string Fold(std::string_view text);

// The names of a key path, without empty ones ("\A\\B\" gives A, B).
std::vector<std::string_view> SplitPath(std::string_view path);

// The names of `path` joined by single "\"; empty for a path without names.
std::string NormalPath(std::string_view path);

// The store held in `text`; nothing when the text is not a store file.
std::optional<Store> ParseStore(std::string_view text);

// The text form of `store`.
std::string PrintStore(const Store& store);

}  // namespace com::registry::detail
