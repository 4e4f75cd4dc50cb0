#include "reader/corvane_reader.h"

namespace corvane {

HRESULT CorvaneReader::ComponentResults(BSTR*, IComponentResultSet**) { return E_NOTIMPL; }

}  // namespace corvane
