// AddStripperResults: the strippers and pumparounds of each column.
// Not read yet: the procedure adds nothing.
#include "reader/corvane_reader.h"

namespace corvane {

void CorvaneReader::AddStripperResults(LateBoundSet&, BlockIDBuffer&, LONG) {}

}  // namespace corvane
