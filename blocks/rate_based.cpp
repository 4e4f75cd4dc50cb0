// AddRateBasedResults: the rate-based results of each column.
// Not read yet: the procedure adds nothing.
#include "reader/corvane_reader.h"

namespace corvane {

void CorvaneReader::AddRateBasedResults(LateBoundSet&, BlockIDBuffer&, LONG) {}

}  // namespace corvane
