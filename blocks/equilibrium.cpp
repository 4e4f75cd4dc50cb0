// AddEquilibriumResults: the phase equilibrium values of a block, per component.
// Not read yet: the procedure adds nothing.
#include "reader/corvane_reader.h"

namespace corvane {

void CorvaneReader::AddEquilibriumResults(LateBoundSet&, BlockIDBuffer&) {}

}  // namespace corvane
