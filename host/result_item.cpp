// StreamResultItem: one entry of a result set, read-only.
#include <span>
#include <utility>

#include "host/detail_classes.h"
#include "host/detail_module.h"
#include "host/detail_out.h"
#include "host/detail_result_items.h"

namespace host::detail {

namespace {

constexpr std::string_view kSource = "VQMapperUtils.StreamResultItem";

constexpr com::Member kItemMembers[] = {
    com::Get<&IStreamResultItem::get_Name>(u"Name", 1),
    com::Get<&IStreamResultItem::get_Value>(u"Value", 2),
    com::Get<&IStreamResultItem::get_Units>(u"Units", 3),
    com::Get<&IStreamResultItem::get_Component>(u"Component", 4),
};

class ResultItem final : public com::Dispatchable<IStreamResultItem> {
 public:
  ResultItem(std::shared_ptr<const ResultStore> store, std::size_t index)
      : Dispatchable(Module()), store_(std::move(store)), index_(index) {}

  void PointAt(std::size_t index) { index_ = index; }

  HRESULT get_Name(BSTR* name) override { return WriteText(name, Texts().name, kSource); }
  HRESULT get_Value(BSTR* value) override { return WriteText(value, Texts().value, kSource); }
  HRESULT get_Units(BSTR* units) override { return WriteText(units, Texts().units, kSource); }
  HRESULT get_Component(BSTR* component) override { return WriteText(component, Texts().component, kSource); }

 protected:
  std::span<const com::Member> Members() const override { return kItemMembers; }

 private:
  EntryTexts Texts() const { return store_ ? store_->At(index_) : EntryTexts{}; }

  std::shared_ptr<const ResultStore> store_;
  std::size_t index_;
};

}  // namespace

IStreamResultItem* NewResultItem(std::shared_ptr<const ResultStore> store, std::size_t index) {
  return new ResultItem(std::move(store), index);
}

void PointItemAt(IStreamResultItem* item, std::size_t index) noexcept {
  static_cast<ResultItem*>(item)->PointAt(index);
}

IDispatch* NewStreamResultItem() { return NewResultItem(nullptr, 0); }

}  // namespace host::detail
