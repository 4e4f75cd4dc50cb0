// AddRateBasedResults: the rate-based results of each column of a RATEFRAC block.
#include "blocks/block_lists.h"
#include "blocks/late_bound_set.h"
#include "outside/toolkit.h"
#include "reader/corvane_reader.h"

namespace corvane {

namespace {

// The toolkit is handed this many entries beyond the count it announced.
constexpr int kSpareEntries = 10;

}  // namespace

// Column by column: TKRTNR, and with results (N above 0) TKRTRS; when it succeeds, the results
// by AddValueList under the column prefix. A failed read leaves out that column's results only.
void CorvaneReader::AddRateBasedResults(LateBoundSet& ResultSet, BlockIDBuffer& BlockID, LONG NCOL) {
  for (LONG column = 1; column <= NCOL; ++column) {
    LONG asked = column, announced = 0;
    outside::Toolkit().TKRTNR(BlockID.data(), TK_ID_WIDTH, &asked, &announced);
    if (announced <= 0) continue;
    const ListSize results(announced, "TKRTRS rate-based result", kSpareEntries);
    RealEntries entries(results.entries());
    LONG count = announced, status = 0;
    asked = column;
    outside::Toolkit().TKRTRS(BlockID.data(), TK_ID_WIDTH, &asked, &count, FirstByte(entries.Names),
                              TK_RESULT_NAME_WIDTH, FirstElement(entries.Values), FirstByte(entries.ValueTexts),
                              TK_VALUE_TEXT_WIDTH, FirstByte(entries.Units), TK_UNITS_WIDTH, &status);
    if (status != 0) continue;
    AddValueList(ResultSet, ColumnPrefix(column), results.Filled(count), entries.Values, entries.Names, entries.Units,
                 MissingThreshold);
  }
}

}  // namespace corvane
