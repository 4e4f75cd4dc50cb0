// The item objects of a result set and the collection that hands them out.
#pragma once

#include <cstddef>
#include <memory>

#include "host/detail_result_store.h"
#include "host/vqmapper.h"

namespace host::detail {

// A new StreamResultItem (one reference, the caller's) answering the texts of entry `index` of
// `store`, which it keeps alive. A null store gives an item whose four texts are empty (the item
// a host creates by itself). Throws std::bad_alloc.
IStreamResultItem* NewResultItem(std::shared_ptr<const ResultStore> store, std::size_t index);

// Points an item made by NewResultItem at entry `index` of its store. REQUIRES: `item` came from
// NewResultItem and has not been handed out yet (an item never changes once a caller holds it).
void PointItemAt(IStreamResultItem* item, std::size_t index) noexcept;

// A new item collection (one reference, the caller's) over `store`: it sees every entry added to
// the store later too. Throws std::bad_alloc.
IResultItems* NewResultItems(std::shared_ptr<const ResultStore> store);

}  // namespace host::detail
