// AddColumnSections: the tray and packing sections of one column, sizing and rating.
// Not read yet: the procedure adds nothing.
#include <string>
#include <string_view>

#include "reader/corvane_reader.h"

namespace corvane {

void CorvaneReader::AddColumnSections(LateBoundSet&, BlockIDBuffer&, std::string_view, LONG) {}

}  // namespace corvane
