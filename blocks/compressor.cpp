// AddCompressorResults: the stages, intercoolers and performance sets of a multi-stage compressor,
// each list a table of named reals keyed by row, "STAGE(k).".
#include <string>
#include <string_view>
#include <vector>

#include "blocks/block_lists.h"
#include "blocks/late_bound_set.h"
#include "outside/toolkit.h"
#include "reader/corvane_reader.h"
#include "reader/text.h"

namespace corvane {

namespace {

// How one list is named in failures.
struct StageListNames {
  std::string_view rows, per_row, cells;  // literals
};

// Reads one list with `routine` (TKMCPR's argument layout), announced with `rows` rows of
// `per_row` values, and adds it with AddStageValues as the counts come back. A failing status
// leaves the list out.
template <class Routine>
void AddStageList(LateBoundSet& ResultSet, BlockIDBuffer& BlockID, std::string_view ListKind,
                  const StageListNames& names, LONG per_row, LONG rows, DOUBLE MissingThreshold, Routine&& routine) {
  const ListSize row_size(rows, names.rows), per_row_size(per_row, names.per_row);
  // Every array as long as the largest needs (rows x values per row): the names, texts and units
  // are written once per name, the values once per row and name.
  RealEntries list(CheckTableCells(row_size.entries() * per_row_size.entries(), names.cells));
  LONG per_row_count = per_row, row_count = rows, status = 0;
  routine(BlockID.data(), TK_ID_WIDTH, &per_row_count, &row_count, FirstByte(list.Names), TK_RESULT_NAME_WIDTH,
          FirstElement(list.Values), FirstByte(list.ValueTexts), TK_VALUE_TEXT_WIDTH, FirstByte(list.Units),
          TK_UNITS_WIDTH, &status);
  if (status != 0) return;
  AddStageValues(ResultSet, ListKind, per_row_count, row_count, list.Values, list.Names, list.Units,
                 MissingThreshold);
}

constexpr StageListNames kStages{"TKMCPR stage", "TKMCPR stage value", "TKMCPR value"};
constexpr StageListNames kIntercoolers{"TKMCCP intercooler", "TKMCCP intercooler value", "TKMCCP value"};
constexpr StageListNames kPerformance{"TKPERF set", "TKPERF set value", "TKPERF value"};

}  // namespace

void AddStageValues(LateBoundSet& ResultSet, std::string_view ListKind, LONG ValuesPerStage, LONG StageCount,
                    const Array1<DOUBLE>& Values, const RecordArray<TK_RESULT_NAME_WIDTH>& Names,
                    const RecordArray<TK_UNITS_WIDTH>& Units, DOUBLE MissingThreshold) {
  const int per_stage = CheckCount16(ValuesPerStage, std::string(ListKind) + " value per row");
  const int stages = CheckCount16(StageCount, std::string(ListKind) + " row");
  if (stages < 1) return;
  // The keys' names and the units of the positions, the same in every row.
  std::vector<std::string> names, units;
  for (int i = 1; i <= per_stage; ++i) {
    names.push_back(StripHyphen(NameFromBytes(Names(i).view())));
    units.push_back(NameFromBytes(Units(i).view()));
  }
  const bool numbered = ListKind == "Compressor_";
  std::string key;
  for (int k = 1; k <= stages; ++k) {
    const std::string row = StageKey("", k, "");
    if (numbered) ResultSet.Add(row + "STAGE_NO", ValueText(static_cast<LONG>(k)));
    for (int i = 1; i <= per_stage; ++i) {
      const DOUBLE value = Values(static_cast<long long>(k - 1) * per_stage + i);
      if (value >= MissingThreshold) continue;
      key = row;
      key += names[static_cast<std::size_t>(i - 1)];
      ResultSet.Add(key, ValueText(value), units[static_cast<std::size_t>(i - 1)]);
    }
  }
}

// Only an "MCOMPR" block (compared exactly) is read: a "COMPR" block calls no routine here. A list
// announced with no rows or no values is left out; so is one whose routine fails.
void CorvaneReader::AddCompressorResults(LateBoundSet& ResultSet, BlockIDBuffer& BlockID,
                                         const std::string& BlockType) {
  if (BlockType != "MCOMPR") return;
  LONG stages = 0, per_stage = 0, coolers = 0, per_cooler = 0;
  outside::Toolkit().TKNMCP(BlockID.data(), TK_ID_WIDTH, &stages, &per_stage, &coolers, &per_cooler);
  if (stages > 0 && per_stage > 0)
    AddStageList(ResultSet, BlockID, "Compressor_", kStages, per_stage, stages, MissingThreshold,
                 [](auto... args) { outside::Toolkit().TKMCPR(args...); });
  if (coolers > 0 && per_cooler > 0)
    AddStageList(ResultSet, BlockID, "InterCooler_", kIntercoolers, per_cooler, coolers, MissingThreshold,
                 [](auto... args) { outside::Toolkit().TKMCCP(args...); });
  LONG per_set = 0, sets = 0;
  outside::Toolkit().TKNPER(BlockID.data(), TK_ID_WIDTH, &per_set, &sets);
  if (sets < 1 || per_set < 1) return;
  AddStageList(ResultSet, BlockID, "PerfResults_", kPerformance, per_set, sets, MissingThreshold,
               [](auto... args) { outside::Toolkit().TKPERF(args...); });
}

}  // namespace corvane
