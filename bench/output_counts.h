// What an import's JSON output holds, counted with simdjson: the result rows of each section, the
// connectivity rows, the flowsheets' items and the errors. A benchmark compares these with what it
// read itself before it trusts a time.
#pragma once

#include <simdjson.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::bench {

struct OutputCounts {
  long long components = 0, streams = 0, blocks = 0;                      // items listed
  long long component_rows = 0, stream_rows = 0, block_rows = 0;          // their result rows
  long long connections = 0;                                              // connectivity rows
  long long flowsheets = 0, drawn_blocks = 0, drawn_streams = 0, points = 0;
  long long errors = 0;
  std::uint64_t bytes = 0;

  long long result_rows() const { return component_rows + stream_rows + block_rows; }
};

namespace detail {

inline long long CountElements(simdjson::ondemand::value value) {
  simdjson::ondemand::array array;
  if (value.get_array().get(array)) return 0;
  long long n = 0;
  for (auto element : array) {
    (void)element;
    ++n;
  }
  return n;
}

// The items of an item section: how many, their result rows and their connectivity rows.
inline bool CountItems(simdjson::ondemand::value section, long long& items, long long& rows, long long& connections) {
  simdjson::ondemand::array array;
  if (section.get_array().get(array)) return false;
  for (auto element : array) {
    simdjson::ondemand::object item;
    if (element.get_object().get(item)) return false;
    ++items;
    for (auto field : item) {
      std::string_view key;
      if (field.unescaped_key().get(key)) return false;
      if (key == "results") rows += CountElements(field.value());
      if (key == "connectivity") connections += CountElements(field.value());
    }
  }
  return true;
}

inline bool CountFlowsheets(simdjson::ondemand::value section, OutputCounts& counts) {
  simdjson::ondemand::array array;
  if (section.get_array().get(array)) return false;
  for (auto element : array) {
    simdjson::ondemand::object sheet;
    if (element.get_object().get(sheet)) return false;
    ++counts.flowsheets;
    for (auto field : sheet) {
      std::string_view key;
      if (field.unescaped_key().get(key)) return false;
      if (key == "blocks") counts.drawn_blocks += CountElements(field.value());
      if (key != "streams") continue;
      simdjson::ondemand::array streams;
      if (field.value().get_array().get(streams)) return false;
      for (auto stream : streams) {
        ++counts.drawn_streams;
        simdjson::ondemand::object object;
        if (stream.get_object().get(object)) return false;
        for (auto part : object) {
          std::string_view name;
          if (part.unescaped_key().get(name)) return false;
          if (name == "points") counts.points += CountElements(part.value());
        }
      }
    }
  }
  return true;
}

}  // namespace detail

// Counts the output `path`; false, with the reason in `problem`, when it cannot be read.
inline bool CountOutput(const std::string& path, OutputCounts& counts, std::string& problem) {
  simdjson::padded_string text;
  if (simdjson::padded_string::load(path).get(text)) {
    problem = "cannot read " + path;
    return false;
  }
  counts = OutputCounts{};
  counts.bytes = text.size();
  simdjson::ondemand::parser parser;
  simdjson::ondemand::document document;
  simdjson::ondemand::object top;
  if (parser.iterate(text).get(document) || document.get_object().get(top)) {
    problem = path + " is no JSON object";
    return false;
  }
  bool ok = true;
  for (auto field : top) {
    std::string_view key;
    if (field.unescaped_key().get(key)) return false;
    long long ignored = 0;
    if (key == "components") ok = ok && detail::CountItems(field.value(), counts.components, counts.component_rows, ignored);
    if (key == "streams") ok = ok && detail::CountItems(field.value(), counts.streams, counts.stream_rows, ignored);
    if (key == "blocks") ok = ok && detail::CountItems(field.value(), counts.blocks, counts.block_rows, counts.connections);
    if (key == "flowsheets") ok = ok && detail::CountFlowsheets(field.value(), counts);
    if (key == "errors") counts.errors += detail::CountElements(field.value());
  }
  if (!ok) problem = path + " is not an import's output";
  return ok;
}

}  // namespace corvane::bench
