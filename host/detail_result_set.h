// The part every result set shares: Add and Items over one ResultStore (detail_result_store.h).
#pragma once

#include <memory>
#include <string_view>

#include "com/dispatch.h"
#include "host/detail_failure.h"
#include "host/detail_module.h"
#include "host/detail_result_store.h"
#include "host/vqmapper.h"

namespace host::detail {

// Add of every result set: adds the four texts (a null BSTR is the empty text, so omitted units
// and component store empty texts) and, when `item` is not null, answers the entry added or the
// equal entry already held; a null `item` makes no item object. E_OUTOFMEMORY when the set cannot take the entry; the set is then
// unchanged.
HRESULT AddEntry(const std::shared_ptr<ResultStore>& store, BSTR name, BSTR value, BSTR units, BSTR component,
                 IStreamResultItem** item, std::string_view source) noexcept;

// Items of every result set: a new collection over the set's entries.
HRESULT OpenItems(const std::shared_ptr<ResultStore>& store, IResultItems** items, std::string_view source) noexcept;

// A result set class: Interface is IStreamResultSet, IBlockResultSet or IComponentResultSet, whose
// own properties the derived class adds. Throws std::bad_alloc from the constructor only.
template <class Interface>
class ResultSet : public com::Dispatchable<Interface> {
 public:
  explicit ResultSet(std::string_view source)
      : com::Dispatchable<Interface>(Module()), store_(std::make_shared<ResultStore>()), source_(source) {}

  HRESULT Add(BSTR name, BSTR value, BSTR units, BSTR component, IStreamResultItem** item) override {
    if (item) return AddEntry(store_, name, value, units, component, item, source_);
    // The usual call, which asks for no item, added here with nothing else to do.
    try {
      store_->Add(name, value, units, component);
      return S_OK;
    } catch (...) {
      return HandledFailure(source_);
    }
  }
  HRESULT get_Items(IResultItems** items) override { return OpenItems(store_, items, source_); }

 private:
  std::shared_ptr<ResultStore> store_;
  std::string_view source_;
};

}  // namespace host::detail
