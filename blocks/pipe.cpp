// AddPipeResults: the inlet and outlet values of a pipe, by quantity and by component.
// Not read yet: the procedure adds nothing.
#include "reader/corvane_reader.h"

namespace corvane {

void CorvaneReader::AddPipeResults(LateBoundSet&, BlockIDBuffer&) {}

}  // namespace corvane
