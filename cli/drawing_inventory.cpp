#include "cli/drawing_inventory.h"

#include <simdjson.h>

#include <cstring>

namespace corvane::cli {

namespace {

using simdjson::dom::array;
using simdjson::dom::element;

std::string TextMember(element item, const char* key, const char* fallback) {
  std::string_view text;
  return item[key].get(text) == simdjson::SUCCESS ? std::string(text) : std::string(fallback);
}

}  // namespace

bool ReadDrawingInventory(const std::string& path, DrawingInventory& inventory, std::string& problem) {
  simdjson::dom::parser parser;
  element root;
  simdjson::padded_string text;
  auto error = simdjson::padded_string::load(path).get(text);
  // A byte order mark is no part of the document.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (!error && std::string_view(text).substr(0, kByteOrderMark.size()) == kByteOrderMark)
    std::memset(text.data(), ' ', kByteOrderMark.size());
  if (!error) error = parser.parse(text).get(root);
  if (error != simdjson::SUCCESS) {
    problem = "cannot read the drawing " + path + ": " + simdjson::error_message(error);
    return false;
  }
  array sheets;
  if (root["flowsheets"].get(sheets) != simdjson::SUCCESS) {
    problem = "the drawing " + path + " has no list of flowsheets";
    return false;
  }
  for (element sheet : sheets) {
    array blocks, streams;
    if (sheet["blocks"].get(blocks) == simdjson::SUCCESS) {
      for (element block : blocks) {
        std::string id = TextMember(block, "id", "");
        if (!id.empty()) inventory.blocks.push_back({id, "1", TextMember(block, "type", "")});
      }
    }
    if (sheet["streams"].get(streams) == simdjson::SUCCESS) {
      for (element stream : streams) {
        std::string id = TextMember(stream, "id", "");
        if (id.empty()) continue;
        inventory.streams.push_back(id);
        inventory.kinds[id] = TextMember(stream, "type", "MATERIAL");
      }
    }
  }
  return true;
}

}  // namespace corvane::cli
