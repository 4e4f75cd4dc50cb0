#include "reader/corvane_reader.h"

namespace corvane {

HRESULT CorvaneReader::SheetConnections(ISheetConnectionList**) { return E_NOTIMPL; }

}  // namespace corvane
