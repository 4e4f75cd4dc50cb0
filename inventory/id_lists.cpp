#include "reader/corvane_reader.h"

namespace corvane {

HRESULT CorvaneReader::StreamIDs(IStreamIDList**) { return E_NOTIMPL; }

HRESULT CorvaneReader::BlockIDS(IBlockIDList**) { return E_NOTIMPL; }

HRESULT CorvaneReader::ComponentIDs(IComponentIDList**) { return E_NOTIMPL; }

}  // namespace corvane
