// AddColumnResults: the results of a column block by column and stage, then those of the block as
// a whole and of its column model.
#include "blocks/block_lists.h"
#include "blocks/column_profiles.h"
#include "blocks/late_bound_set.h"
#include "outside/toolkit.h"
#include "reader/corvane_reader.h"

namespace corvane {

// No columns: nothing at all, none of the column readers called. Otherwise, for each column in
// turn, its stage profiles and its sections; then the block's internal streams, and the results of its model: the
// reboiler of "RADFRAC", the strippers of "PETROFRAC", the rate-based results of "RATEFRAC"
// (compared exactly). A column count above 32767 is refused as a counter overflow before any
// column is read.
void CorvaneReader::AddColumnResults(LateBoundSet& ResultSet, BlockIDBuffer& BlockID, const std::string& BlockType) {
  LONG columns = 0;
  outside::Toolkit().TKNCOL(BlockID.data(), TK_ID_WIDTH, &columns);
  if (columns < 1) return;
  const LONG column_count = CheckCount16(columns, "TKNCOL column");
  for (LONG column = 1; column <= column_count; ++column) {
    const std::string prefix = ColumnPrefix(column);
    LONG asked = column, stages = 0, components = 0, properties = 0;
    outside::Toolkit().TKPROF(BlockID.data(), TK_ID_WIDTH, &asked, &stages, &components, &properties);
    AddColumnProfiles(ResultSet, BlockID, BlockType, column, prefix, stages, components, properties, MissingThreshold);
    AddColumnSections(ResultSet, BlockID, prefix, column);
  }
  AddInternalStreams(ResultSet, BlockID, BlockType);
  if (BlockType == "RADFRAC") {
    AddReboilerResults(ResultSet, BlockID);
  } else if (BlockType == "PETROFRAC") {
    AddStripperResults(ResultSet, BlockID, columns);
  } else if (BlockType == "RATEFRAC") {
    AddRateBasedResults(ResultSet, BlockID, columns);
  }
}

}  // namespace corvane
