#include "reader/corvane_reader.h"

namespace corvane {

HRESULT CorvaneReader::StreamResults(BSTR*, IStreamResultSet**) { return E_NOTIMPL; }

}  // namespace corvane
