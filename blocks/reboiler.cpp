// AddReboilerResults: the reboiler type of a column block and its thermosyphon results.
// Not read yet: the procedure adds nothing.
#include "reader/corvane_reader.h"

namespace corvane {

void CorvaneReader::AddReboilerResults(LateBoundSet&, BlockIDBuffer&) {}

}  // namespace corvane
