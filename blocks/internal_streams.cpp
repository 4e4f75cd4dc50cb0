// AddInternalStreams: the internal streams and pumparound connections of a column block.
// Not read yet: the procedure adds nothing.
#include <string>
#include <string_view>

#include "reader/corvane_reader.h"

namespace corvane {

void CorvaneReader::AddInternalStreams(LateBoundSet&, BlockIDBuffer&, const std::string&) {}

}  // namespace corvane
