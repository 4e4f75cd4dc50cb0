#include "reader/corvane_reader.h"

namespace corvane {

HRESULT CorvaneReader::Connectivity(BSTR*, BSTR*, BSTR*, IConnectionList**) { return E_NOTIMPL; }

}  // namespace corvane
