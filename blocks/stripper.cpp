// AddStripperResults: the stripper of each column of a PETROFRAC block, with its name and
// results, and the results of each of the column's pumparounds.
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

// The toolkit is handed this many entries beyond each count it announced.
constexpr int kSpareEntries = 10;

// The twelve counts TKNPET answers for a column, of which three are used.
struct ColumnCounts {
  LONG stages = 0, components = 0, profiles = 0;
  LONG stripper_results = 0;     // NSR
  LONG pumparounds = 0;          // NPA
  LONG pumparound_results = 0;   // NPR
  LONG rest[6] = {};
};

// The results of pumparound `number` of the column TKNPET answered for last (TKPTPP), each entry
// with a value under Prefix + "PUMPAROUND(" + number + ")." + its name, with its units. The read
// is handed NPR entries; its status is not examined.
void AddPumparoundResults(LateBoundSet& ResultSet, BlockIDBuffer& BlockID, std::string_view Prefix, LONG number,
                          LONG NPR, DOUBLE MissingThreshold) {
  ListWalk list(FailureRule::Untrapped(), "TKPTPP result", kSpareEntries);
  list.Size(NPR);
  TypedEntries<TK_RESULT_TEXT_WIDTH> entries(list.entries());
  LONG pumparound = number, count = NPR, status = 0;
  list.Fill([&] {
    outside::Toolkit().TKPTPP(BlockID.data(), TK_ID_WIDTH, &pumparound, &count, FirstByte(entries.Names),
                              TK_RESULT_NAME_WIDTH, FirstElement(entries.TypeCodes), FirstElement(entries.Integers),
                              FirstElement(entries.Reals), FirstByte(entries.ValueTexts), TK_VALUE_TEXT_WIDTH,
                              FirstByte(entries.Units), TK_UNITS_WIDTH, &status);
  });
  const std::string base = NumberedKey(std::string(Prefix) + "PUMPAROUND", number) + ".";
  std::string key, value;
  list.Walk(list.Filled(count), [&](int j) {
    FormatTypedValue(entries.TypeCodes(j), entries.Integers(j), entries.Reals(j), {}, value, MissingThreshold);
    if (value.empty()) return;
    key.assign(base).append(NameFromBytes(entries.Names(j).view()));
    ResultSet.Add(key, value, NameFromBytes(entries.Units(j).view()));
  });
}

}  // namespace

// Column by column: TKNPET; with stripper results (NSR above 0) TKPTRS and, when it succeeds,
// Prefix + "STRIPPERNAME" and the results by AddValueList; then each of the NPA pumparounds, each
// read with the NPR the column announced (none when NPR is 0 or below). The stripper name buffer
// starts as eight zero bytes and serves every column of the call.
void CorvaneReader::AddStripperResults(LateBoundSet& ResultSet, BlockIDBuffer& BlockID, LONG NCOL) {
  Record<TK_STRIPPER_NAME_WIDTH> name;
  name.bytes.fill('\0');
  for (LONG column = 1; column <= NCOL; ++column) {
    const std::string prefix = ColumnPrefix(column);
    ColumnCounts counts;
    LONG asked = column;
    outside::Toolkit().TKNPET(BlockID.data(), TK_ID_WIDTH, &asked, &counts.stages, &counts.components,
                              &counts.profiles, &counts.stripper_results, &counts.pumparounds,
                              &counts.pumparound_results, &counts.rest[0], &counts.rest[1], &counts.rest[2],
                              &counts.rest[3], &counts.rest[4], &counts.rest[5]);

    if (counts.stripper_results > 0) {
      const ListSize results(counts.stripper_results, "TKPTRS stripper result", kSpareEntries);
      RealEntries entries(results.entries());
      LONG stripper_column = column, count = counts.stripper_results, status = 0;
      outside::Toolkit().TKPTRS(BlockID.data(), TK_ID_WIDTH, &stripper_column, &count, name.data(),
                                TK_STRIPPER_NAME_WIDTH, FirstByte(entries.Names), TK_RESULT_NAME_WIDTH,
                                FirstElement(entries.Values), FirstByte(entries.ValueTexts), TK_VALUE_TEXT_WIDTH,
                                FirstByte(entries.Units), TK_UNITS_WIDTH, &status);
      if (status == 0) {
        ResultSet.Add(prefix + "STRIPPERNAME", NameFromBytes(name.view()));
        AddValueList(ResultSet, prefix, results.Filled(count), entries.Values, entries.Names, entries.Units,
                     MissingThreshold);
      }
    }

    if (counts.pumparound_results <= 0) continue;
    const int pumparounds = CheckCount16(counts.pumparounds, "TKNPET pumparound");
    for (LONG k = 1; k <= pumparounds; ++k)
      AddPumparoundResults(ResultSet, BlockID, prefix, k, counts.pumparound_results, MissingThreshold);
  }
}

}  // namespace corvane
