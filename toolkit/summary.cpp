#include "toolkit/summary.h"

namespace corvane::toolkit {

std::string CurveKey(std::string_view id, std::string_view property, int tag) {
  std::string key(id);
  key += '\n';
  key += property;
  key += '\n';
  key += std::to_string(tag);
  return key;
}

std::string SectionKey(std::string_view type, int number) {
  std::string key(type);
  key += '\n';
  key += std::to_string(number);
  return key;
}

std::string SectionProfileKey(std::string_view name, std::string_view flag) {
  std::string key(name);
  key += '\n';
  key += flag;
  return key;
}

const std::vector<Pumparound>& PumparoundsOf(const ColumnModel& model, std::size_t column) {
  if (column == 0 && !model.pumparounds.empty()) return model.pumparounds;
  return model.columns[column].pumparounds;
}

}  // namespace corvane::toolkit
