#include "host/detail_result_set.h"

#include "com/bstr.h"
#include "com/object.h"
#include "host/detail_failure.h"
#include "host/detail_out.h"
#include "host/detail_result_items.h"

namespace host::detail {

HRESULT AddEntry(const std::shared_ptr<ResultStore>& store, BSTR name, BSTR value, BSTR units, BSTR component,
                 IStreamResultItem** item, std::string_view source) noexcept {
  return Guard(source, [&]() -> HRESULT {
    if (item) *item = nullptr;
    // The answer is made before the entry is added, so that a call that fails leaves the set as it was.
    com::Ref<IStreamResultItem> answer;
    if (item) *answer.out() = NewResultItem(store, store->Count());
    const std::size_t index = store->Add(name, value, units, component);
    if (item) {
      PointItemAt(answer.get(), index);
      *item = answer.release();
    }
    return S_OK;
  });
}

HRESULT OpenItems(const std::shared_ptr<ResultStore>& store, IResultItems** items, std::string_view source) noexcept {
  return Guard(source, [&]() -> HRESULT {
    if (!items) return NullResult(source);
    *items = NewResultItems(store);
    return S_OK;
  });
}

}  // namespace host::detail
