#include "toolkit/lookup.h"

namespace corvane::toolkit {

const Stream* FindStream(const Summary& summary, const char* id, tk_width width) {
  auto found = summary.stream_index.find(std::string(FieldText(id, width)));
  return found == summary.stream_index.end() ? nullptr : &summary.streams[found->second];
}

const Block* FindBlock(const Summary& summary, const char* id, tk_width width) {
  auto found = summary.block_index.find(std::string(FieldText(id, width)));
  return found == summary.block_index.end() ? nullptr : &summary.blocks[found->second];
}

long FindComponent(const Summary& summary, std::string_view id) {
  auto found = summary.component_index.find(std::string(id));
  return found == summary.component_index.end() ? -1 : static_cast<long>(found->second);
}

}  // namespace corvane::toolkit
