// The state ReadSummary keeps while it reads the file's records (toolkit/record_reader.h, with the
// tables of toolkit/read_tables.h), and the cross-checks made once the whole file is read. Internal
// to the toolkit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/json_reader.h"
#include "toolkit/settings.h"
#include "toolkit/sumaccess.h"
#include "toolkit/summary.h"

namespace corvane::toolkit::detail {

// Record widths of the IDs and names the format checks: those the routines write them into.
inline constexpr std::size_t kComponentIdWidth = TK_COMPONENT_WIDTH;
inline constexpr std::size_t kStreamIdWidth = TK_ID_WIDTH;
inline constexpr std::size_t kBlockIdWidth = TK_ID_WIDTH;
inline constexpr std::size_t kKeywordWidth = TK_PROPERTY_KEYWORD_WIDTH;

// Something the file names that must exist elsewhere in it, with where it was named.
struct Reference {
  enum class Kind { kComponent, kPropertySet };
  Kind kind;
  std::string id;
  std::string property;  // kPropertySet: the property the set must list
  std::size_t offset;
};

// A block's connection to a stream, with where the stream was named.
struct ConnectionSite {
  std::size_t block;
  bool inlet;
  std::size_t position;
  std::size_t offset;
};

struct ReadState {
  JsonReader& json;
  const PropertySettings& property_sets;
  Summary& summary;
  std::vector<Reference> references;
  std::vector<ConnectionSite> connections;
  // Where each ID was given, for the message about an ID given twice.
  std::vector<std::size_t> component_offsets, extra_offsets, stream_offsets, block_offsets;
  // Where each block's model data began, by block, for checks made after reading.
  std::vector<std::size_t> column_offsets;

  void NeedComponent(const std::string& id, std::size_t offset) {
    if (!id.empty()) references.push_back({Reference::Kind::kComponent, id, {}, offset});
  }
};

// A name in messages: the code-page text in UTF-8 and in double quotes.
std::string Named(std::string_view code_page_text);

// After the whole file is read: builds the indexes, checks IDs and references, derives the data
// the format leaves to the toolkit.
bool LinkSummary(ReadState& state);

}  // namespace corvane::toolkit::detail
