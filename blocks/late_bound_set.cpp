#include "blocks/late_bound_set.h"

#include "blocks/block_lists.h"

namespace corvane {

const LateBoundSet::StageMarkerNames& LateBoundSet::StageMarkers(int stage) {
  if (stage < 1) FailIndex(stage, static_cast<long long>(stage_markers_.size()));
  const auto wanted = static_cast<std::size_t>(stage);
  while (stage_markers_.size() < wanted) {
    const std::string base = StageKey("", static_cast<long long>(stage_markers_.size()) + 1, "");
    stage_markers_.push_back(StageMarkerNames{HeldCopy(base + "CompRefNameV"), HeldCopy(base + "CompRefNameL"),
                                              HeldCopy(base + "CompDbName")});
  }
  return stage_markers_[wanted - 1];
}

const std::vector<com::Bstr>& LateBoundSet::StageKeys(std::string_view Prefix, std::string_view Name, int count) {
  if (Prefix != keys_prefix_ || Name != keys_name_) {
    keys_prefix_.assign(Prefix);
    keys_name_.assign(Name);
    stage_keys_.clear();
  }
  const auto wanted = static_cast<std::size_t>(count > 0 ? count : 0);
  stage_keys_.reserve(wanted);
  while (stage_keys_.size() < wanted)
    stage_keys_.push_back(HeldCopy(StageKey(keys_prefix_, static_cast<long long>(stage_keys_.size()) + 1, keys_name_)));
  return stage_keys_;
}

}  // namespace corvane
