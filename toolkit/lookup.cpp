#include "toolkit/lookup.h"

#include "toolkit/session.h"
#include "toolkit/status.h"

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

const Block* NamedBlock(const char* routine, const char* block, tk_width block_width, tk_int* status) {
  const Summary* summary = Results(routine, status);
  if (!summary) return nullptr;
  const Block* found = FindBlock(*summary, block, block_width);
  if (!found) Refuse(status, TK_UNKNOWN_BLOCK, routine, "the run has no block " + LogName(FieldText(block, block_width)));
  return found;
}

const ColumnData* NamedColumn(const char* routine, const char* block, tk_width block_width, const tk_int* column,
                              tk_int* status) {
  const Block* found = NamedBlock(routine, block, block_width, status);
  if (!found) return nullptr;
  const tk_int number = column ? *column : 0;
  if (!found->column || number < 1 || static_cast<std::size_t>(number) > found->column->columns.size()) {
    Refuse(status, TK_UNKNOWN_ITEM, routine,
         "the block " + LogName(found->id) + " has no column " + std::to_string(number));
    return nullptr;
  }
  return &found->column->columns[static_cast<std::size_t>(number) - 1];
}

}  // namespace corvane::toolkit
