// AddInternalStreams: the internal streams and pumparound connections of a column block, each
// with the columns and stages it starts and stops at and its conditions and flows.
#include <array>
#include <string>
#include <string_view>

#include "blocks/block_lists.h"
#include "blocks/late_bound_set.h"
#include "outside/list_walk.h"
#include "outside/toolkit.h"
#include "reader/corvane_reader.h"
#include "reader/text.h"

namespace corvane {

namespace {

// The toolkit is handed this many entries beyond the count it announced.
constexpr int kSpareEntries = 10;

// The key suffixes of the four integer fields and of the seven real fields, in the toolkit's order.
constexpr std::array<std::string_view, 4> kEndSuffixes = {"START_COL", "START_STG", "STOP_COL", "STOP_STG"};
constexpr std::array<std::string_view, 7> kConditionSuffixes = {"B_TEMP",     "B_PRES",     "DUTY", "B_VFRAC",
                                                                "B_MOLEFLOW", "B_MASSFLOW", "VFLOW"};

}  // namespace

std::string_view InternalStreamKind(std::string_view BlockType) {
  return BlockType == "EXTRACT" || BlockType == "RADFRAC" ? "PUMPAROUND" : "IS";
}

// Each stream n in list order under kind word + "(" + n + ")." + suffix: its four ends always
// (zeros included), its seven conditions when below the missing-value threshold; no units, no
// component. None without streams or when TKICST fails.
void CorvaneReader::AddInternalStreams(LateBoundSet& ResultSet, BlockIDBuffer& BlockID, const std::string& BlockType) {
  LONG announced = 0;
  outside::Toolkit().TKNICS(BlockID.data(), TK_ID_WIDTH, &announced);
  if (announced < 1) return;

  ListWalk list(FailureRule::Untrapped(), "TKICST internal stream", kSpareEntries);
  list.Size(announced);
  std::array<Array1<LONG>, kEndSuffixes.size()> ends;
  for (Array1<LONG>& array : ends) array.Resize(list.entries(), 0);
  std::array<Array1<DOUBLE>, kConditionSuffixes.size()> conditions;
  for (Array1<DOUBLE>& array : conditions) array.Resize(list.entries(), 0.0);
  LONG count = announced, status = 0;
  list.Fill([&] {
    outside::Toolkit().TKICST(BlockID.data(), TK_ID_WIDTH, &count, FirstElement(ends[0]), FirstElement(ends[1]),
                              FirstElement(ends[2]), FirstElement(ends[3]), FirstElement(conditions[0]),
                              FirstElement(conditions[1]), FirstElement(conditions[2]), FirstElement(conditions[3]),
                              FirstElement(conditions[4]), FirstElement(conditions[5]), FirstElement(conditions[6]),
                              &status);
  });
  if (status != 0) return;

  const std::string_view kind = InternalStreamKind(BlockType);
  std::string key;
  list.Walk(list.Filled(count), [&](int n) {
    const std::string base = NumberedKey(kind, n) + ".";
    for (std::size_t field = 0; field < kEndSuffixes.size(); ++field) {
      key.assign(base).append(kEndSuffixes[field]);
      ResultSet.Add(key, ValueText(ends[field](n)));
    }
    for (std::size_t field = 0; field < kConditionSuffixes.size(); ++field) {
      const DOUBLE value = conditions[field](n);
      if (value >= MissingThreshold) continue;
      key.assign(base).append(kConditionSuffixes[field]);
      ResultSet.Add(key, ValueText(value));
    }
  });
}

}  // namespace corvane
