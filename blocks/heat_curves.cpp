// AddHeatCurves: the heating and cooling curves of a block.
// Not read yet: the procedure adds nothing.
#include "reader/corvane_reader.h"

namespace corvane {

void CorvaneReader::AddHeatCurves(LateBoundSet&, BlockIDBuffer&) {}

}  // namespace corvane
