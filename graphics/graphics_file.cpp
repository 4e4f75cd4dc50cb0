#include "reader/corvane_reader.h"

namespace corvane {

HRESULT CorvaneReader::OpenGraphicsFile(BSTR*, SHORT*) { return E_NOTIMPL; }

HRESULT CorvaneReader::CloseGraphicsFile(SHORT*) { return E_NOTIMPL; }

HRESULT CorvaneReader::FlowsheetIDs(IFlowsheetIDList**) { return E_NOTIMPL; }

}  // namespace corvane
