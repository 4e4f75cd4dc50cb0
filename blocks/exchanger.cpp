// AddExchangerResults: the general, shell, tube, baffle and nozzle lists of a heat exchanger.
// Not read yet: the procedure adds nothing.
#include "reader/corvane_reader.h"

namespace corvane {

void CorvaneReader::AddExchangerResults(LateBoundSet&, BlockIDBuffer&) {}

}  // namespace corvane
