// AddValueList: a list of named reals with units, each present one under Prefix + its name.
#include "blocks/block_lists.h"
#include "blocks/late_bound_set.h"
#include "reader/text.h"

namespace corvane {

void AddValueList(LateBoundSet& ResultSet, std::string_view Prefix, LONG Count, const Array1<DOUBLE>& Values,
                  const RecordArray<TK_RESULT_NAME_WIDTH>& Names, const RecordArray<TK_UNITS_WIDTH>& Units,
                  DOUBLE MissingThreshold) {
  const int positions = CheckCount16(Count, "value list");
  std::string key(Prefix);
  for (int i = 1; i <= positions; ++i) {
    const DOUBLE value = Values(i);
    if (value >= MissingThreshold) continue;
    key.resize(Prefix.size());
    key += NameFromBytes(Names(i).view());
    ResultSet.Add(key, ValueText(value), NameFromBytes(Units(i).view()));
  }
}

}  // namespace corvane
