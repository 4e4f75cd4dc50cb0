// What is checked and derived once the whole summary file is read: the indexes by ID, IDs listed
// twice, references to components, streams and property sets, the hierarchy of IDs, the ends of
// every stream and the run's counts.
#include <unordered_set>

#include "toolkit/read_parts.h"
#include "toolkit/text_position.h"

namespace corvane::toolkit::detail {

namespace {

constexpr std::string_view kHierarchyType = "HIERARCHY";

std::string AtPosition(const JsonReader& json, std::size_t offset) {
  TextPosition position = PositionOf(json.text(), offset);
  return "line " + std::to_string(position.line) + ", column " + std::to_string(position.column);
}

// Indexes `ids`; fails at the second of two equal IDs.
bool IndexIds(JsonReader& json, std::string_view kind, const std::vector<std::string>& ids,
              const std::vector<std::size_t>& offsets, Index& index) {
  index.reserve(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    auto [at, added] = index.emplace(ids[i], i);
    if (!added)
      return json.Reject(offsets[i], std::string(kind) + " " + Named(ids[i]) + " is listed twice (first at " +
                                       AtPosition(json, offsets[at->second]) + ")");
  }
  return true;
}

template <class Item>
std::vector<std::string> IdsOf(const std::vector<Item>& items) {
  std::vector<std::string> ids;
  ids.reserve(items.size());
  for (const Item& item : items) ids.push_back(item.id);
  return ids;
}

// The flowsheet an ID lies in: the text before its last "."; empty for the main flowsheet.
std::string_view FlowsheetOf(std::string_view id) {
  std::size_t dot = id.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : id.substr(0, dot);
}

bool CheckFlowsheet(ReadState& state, std::string_view kind, const std::string& id, std::size_t offset) {
  std::string_view flowsheet = FlowsheetOf(id);
  if (flowsheet.empty()) return true;
  const Summary& summary = state.summary;
  auto found = summary.block_index.find(std::string(flowsheet));
  if (found == summary.block_index.end() || summary.blocks[found->second].type != kHierarchyType)
    return state.json.Reject(offset, std::string(kind) + " " + Named(id) + " lies in the flowsheet " +
                                       Named(flowsheet) + ", which is no hierarchy block of the run");
  return true;
}

bool LinkComponents(ReadState& state) {
  Summary& summary = state.summary;
  JsonReader& json = state.json;
  if (!IndexIds(json, "the component", IdsOf(summary.components), state.component_offsets, summary.component_index))
    return false;
  std::unordered_map<std::string, std::size_t> extras;
  for (std::size_t i = 0; i < summary.extra_components.size(); ++i) {
    const std::string& id = summary.extra_components[i];
    if (auto found = summary.component_index.find(id); found != summary.component_index.end())
      return json.Reject(state.extra_offsets[i], "the component " + Named(id) + " is listed twice (first at " +
                                                   AtPosition(json, state.component_offsets[found->second]) + ")");
    auto [at, added] = extras.emplace(id, i);
    if (!added)
      return json.Reject(state.extra_offsets[i], "the extra component " + Named(id) + " is listed twice (first at " +
                                                   AtPosition(json, state.extra_offsets[at->second]) + ")");
  }
  for (auto& [keyword, property] : summary.component_properties)
    property.values.resize(summary.components.size(), json.missing());

  for (const Reference& reference : state.references) {
    if (reference.kind == Reference::Kind::kComponent) {
      if (!summary.component_index.count(reference.id) && !extras.count(reference.id))
        return json.Reject(reference.offset, "the run has no component " + Named(reference.id));
    } else {
      auto set = state.property_sets.sets.find(reference.id);
      if (set == state.property_sets.sets.end())
        return json.Reject(reference.offset,
                         "the property set " + Named(reference.id) + " is not defined in the properties file");
      if (!set->second.count(reference.property))
        return json.Reject(reference.offset, "the property set " + Named(reference.id) + " does not list the property " +
                                               Named(reference.property));
    }
  }
  return true;
}

bool LinkConnections(ReadState& state) {
  Summary& summary = state.summary;
  JsonReader& json = state.json;
  std::vector<std::size_t> source_site(summary.streams.size(), SIZE_MAX);
  std::vector<std::size_t> destination_site(summary.streams.size(), SIZE_MAX);
  for (std::size_t s = 0; s < state.connections.size(); ++s) {
    const ConnectionSite& site = state.connections[s];
    Block& block = summary.blocks[site.block];
    Connection& connection = (site.inlet ? block.inlets : block.outlets)[site.position];
    auto found = summary.stream_index.find(connection.stream);
    if (found == summary.stream_index.end())
      return json.Reject(site.offset, "the run has no stream " + Named(connection.stream));
    connection.stream_index = found->second;
    Stream& stream = summary.streams[found->second];
    std::size_t& earlier = site.inlet ? destination_site[found->second] : source_site[found->second];
    if (earlier != SIZE_MAX) {
      const ConnectionSite& first = state.connections[earlier];
      return json.Reject(site.offset, "the stream " + Named(stream.id) + " is " +
                                        (site.inlet ? "an inlet" : "an outlet") + " of both block " +
                                        Named(summary.blocks[first.block].id) + " and block " + Named(block.id) +
                                        " (first at " + AtPosition(json, first.offset) + ")");
    }
    earlier = s;
    (site.inlet ? stream.destination : stream.source) = block.id;
  }
  return true;
}

}  // namespace

bool LinkSummary(ReadState& state) {
  Summary& summary = state.summary;
  JsonReader& json = state.json;
  if (!LinkComponents(state)) return false;
  if (!IndexIds(json, "the stream", IdsOf(summary.streams), state.stream_offsets, summary.stream_index)) return false;
  if (!IndexIds(json, "the block", IdsOf(summary.blocks), state.block_offsets, summary.block_index)) return false;

  for (std::size_t i = 0; i < summary.blocks.size(); ++i) {
    const Block& block = summary.blocks[i];
    if (!CheckFlowsheet(state, "the block", block.id, state.block_offsets[i])) return false;
    if (block.type == kHierarchyType) ++summary.flowsheet_count;
    if (block.equilibrium && block.equilibrium->size() > summary.components.size())
      return json.Reject(state.block_offsets[i], "in block " + Named(block.id) + ": the equilibrium results hold " +
                                                   std::to_string(block.equilibrium->size()) +
                                                   " components, the run has " +
                                                   std::to_string(summary.components.size()));
  }
  for (std::size_t i = 0; i < summary.streams.size(); ++i) {
    Stream& stream = summary.streams[i];
    if (!CheckFlowsheet(state, "the stream", stream.id, state.stream_offsets[i])) return false;
    std::unordered_set<TextId> substreams;
    for (const BaseValue& value : stream.values)
      if (value.substream != kNoText) substreams.insert(value.substream);
    stream.substream_count = static_cast<int>(substreams.size());
  }
  return LinkConnections(state);
}

}  // namespace corvane::toolkit::detail
