// The state ReadSummary keeps while it reads the file's records (toolkit/record_reader.h, with the
// tables of toolkit/read_tables.h), and the cross-checks made once the whole file is read. Internal
// to the toolkit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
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

  // The run must have the component `id` (none for an empty text); it is checked once the whole
  // file is read. Each component is noted once, where it is first named (the first reference that
  // fails is the first in the file either way).
  void NeedComponent(std::string_view id, std::size_t offset) {
    if (!id.empty() && needed_components.emplace(id).second)
      references.push_back({Reference::Kind::kComponent, std::string(id), {}, offset});
  }
  // The same for an ID of the run's table of texts.
  void NeedComponent(TextId id, std::size_t offset) {
    if (id == kNoText) return;
    if (id >= needed_texts.size()) needed_texts.resize(std::max<std::size_t>(2 * needed_texts.size(), id + 1));
    if (needed_texts[id]) return;
    needed_texts[id] = true;
    NeedComponent(summary.texts[id], offset);
  }
  // The property set `set` must list `property` (both texts of the run's table); noted once.
  void NeedPropertySet(TextId set, TextId property, std::size_t offset) {
    if (needed_sets.insert(std::uint64_t{set} << 32 | property).second)
      references.push_back({Reference::Kind::kPropertySet, std::string(summary.texts[set]),
                            std::string(summary.texts[property]), offset});
  }

  std::unordered_set<std::string> needed_components;
  std::vector<bool> needed_texts;             // by TextId: noted as a component
  std::unordered_set<std::uint64_t> needed_sets;  // set << 32 | property
};

// A name in messages: the code-page text in UTF-8 and in double quotes.
std::string Named(std::string_view code_page_text);

// After the whole file is read: builds the indexes, checks IDs and references, derives the data
// the format leaves to the toolkit.
bool LinkSummary(ReadState& state);

}  // namespace corvane::toolkit::detail
