// AddCompressorResults: the stages, intercoolers and performance sets of a multi-stage compressor.
// Not read yet: the procedure adds nothing.
#include <string>
#include <string_view>

#include "reader/corvane_reader.h"

namespace corvane {

void CorvaneReader::AddCompressorResults(LateBoundSet&, BlockIDBuffer&, const std::string&) {}

}  // namespace corvane
