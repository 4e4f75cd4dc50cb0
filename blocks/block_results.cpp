#include "reader/corvane_reader.h"

namespace corvane {

HRESULT CorvaneReader::BlockResults(BSTR*, BSTR*, BSTR*, IBlockResultSet**) { return E_NOTIMPL; }

}  // namespace corvane
