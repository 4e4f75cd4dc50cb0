#include "reader/corvane_reader.h"

namespace corvane {

HRESULT CorvaneReader::BlockGraphic(BSTR*, BSTR*, BSTR*, IBlockGraphicInfo**) { return E_NOTIMPL; }

HRESULT CorvaneReader::StreamGraphic(BSTR*, BSTR*, IStreamGraphicInfo**) { return E_NOTIMPL; }

}  // namespace corvane
