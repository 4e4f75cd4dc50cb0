// The item collection of a result set: by position (1-based, insertion order) or by name, and
// every entry's texts where the set holds them (host/result_entries.h).
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "com/bstr.h"
#include "host/detail_module.h"
#include "host/detail_out.h"
#include "host/detail_result_items.h"
#include "host/result_entries.h"

namespace host::detail {

namespace {

constexpr std::string_view kSource = "VQMapperUtils.ResultItems";

constexpr com::Member kItemsMembers[] = {
    com::Get<&IResultItems::get_Count>(u"Count", 1),
    com::Method<&IResultItems::Item>(u"Item", 2),
};

// What an index VARIANT asks for: a position, a name, or neither (a type an index cannot have).
struct Index {
  enum class Kind { Position, Name, Invalid } kind = Kind::Invalid;
  double position = 0;
  std::u16string_view name;
};

Index ReadIndex(const VARIANT& given) {
  const VARIANT* v = &given;
  if (v->vt == (VT_VARIANT | VT_BYREF)) {
    if (!v->pvarVal) return {};
    v = v->pvarVal;
  }
  const bool byref = (v->vt & VT_BYREF) != 0;
  if (byref && !v->byref) return {};
  auto number = [](double x) { return Index{Index::Kind::Position, x, {}}; };
  switch (v->vt & ~VT_BYREF) {
    case VT_BSTR: return Index{Index::Kind::Name, 0, com::BstrView(byref ? *v->pbstrVal : v->bstrVal)};
    case VT_I2: return number(byref ? *v->piVal : v->iVal);
    case VT_I4:
    case VT_INT: return number(byref ? *v->plVal : v->lVal);
    case VT_UI1: return number(byref ? *static_cast<const BYTE*>(v->byref) : v->bVal);
    case VT_I8: return number(static_cast<double>(byref ? *static_cast<const std::int64_t*>(v->byref) : v->llVal));
    case VT_R4: return number(byref ? *v->pfltVal : v->fltVal);
    case VT_R8: return number(byref ? *v->pdblVal : v->dblVal);
    default: return {};
  }
}

class ResultItems final : public com::Dispatchable<IResultEntries> {
 public:
  explicit ResultItems(std::shared_ptr<const ResultStore> store)
      : Dispatchable(Module()), store_(std::move(store)) {}

  HRESULT get_Count(LONG* count) override {
    return WriteValue(count, static_cast<LONG>(store_->Count()), kSource);
  }

  HRESULT Item(VARIANT index, IStreamResultItem** item) override {
    return Guard(kSource, [&]() -> HRESULT {
      if (!item) return NullResult(kSource);
      *item = nullptr;
      const Index asked = ReadIndex(index);
      std::size_t at = 0;
      switch (asked.kind) {
        case Index::Kind::Invalid:
          return Refuse(DISP_E_TYPEMISMATCH, kSource, "An item is chosen by its position (a number) or its name (a text)");
        case Index::Kind::Name: {
          std::optional<std::size_t> found = store_->FindByName(asked.name);
          if (!found) {
            return Refuse(DISP_E_BADINDEX, kSource,
                          "There is no entry named \"" + com::Utf8FromUtf16(asked.name) + "\"");
          }
          at = *found;
          break;
        }
        case Index::Kind::Position: {
          // A real position rounds to the nearest whole number, halves to even.
          const double rounded = std::nearbyint(asked.position);
          if (!(rounded >= std::numeric_limits<LONG>::min() && rounded <= std::numeric_limits<LONG>::max()))
            return Refuse(DISP_E_BADINDEX, kSource, "The position is not a whole number in range");
          const auto position = static_cast<LONG>(rounded);
          if (!IndexOf(position, store_->Count(), at)) return NoSuchPosition(position, store_->Count(), kSource);
          break;
        }
      }
      *item = NewResultItem(store_, at);
      return S_OK;
    });
  }

  HRESULT Entries(LONG first, LONG count, ResultEntryTexts* entries) override {
    const std::size_t held = store_->Count();
    if (count <= 0) return S_OK;
    if (!entries) return NullResult(kSource);
    std::size_t at = 0;
    if (!IndexOf(first, held, at)) return NoSuchPosition(first, held, kSource);
    if (static_cast<std::size_t>(count) > held - at) {
      const long long last = static_cast<long long>(first) + count - 1;
      return NoSuchPosition(static_cast<LONG>(std::min<long long>(last, std::numeric_limits<LONG>::max())), held,
                            kSource);
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
      const EntryTexts texts = store_->At(at + i);
      entries[i] = {texts.name.data(),
                    {static_cast<ULONG>(texts.name.size()), static_cast<ULONG>(texts.value.size()),
                     static_cast<ULONG>(texts.units.size()), static_cast<ULONG>(texts.component.size())}};
    }
    return S_OK;
  }

 protected:
  // The collection is an IResultItems as well, with the same pointer.
  bool AlsoAnswers(REFIID riid) const override { return riid == IResultItems::kIid; }
  std::span<const com::Member> Members() const override { return kItemsMembers; }

 private:
  std::shared_ptr<const ResultStore> store_;
};

}  // namespace

IResultItems* NewResultItems(std::shared_ptr<const ResultStore> store) {
  return new ResultItems(std::move(store));
}

}  // namespace host::detail
