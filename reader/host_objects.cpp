#include "reader/host_objects.h"

#include <array>

namespace corvane {

namespace {
void AddLateBound(IDispatch* set, std::span<VARIANT> args) {
  com::Variant result;
  CheckHost(com::InvokeByName(set, u"Add", DISPATCH_METHOD, args, result.out()), "Add");
}
}  // namespace

void AddByName(IDispatch* set, std::string_view name, std::string_view value) {
  std::array<com::Variant, 2> a{com::Variant::Text(name), com::Variant::Text(value)};
  std::array<VARIANT, 2> raw{*a[0].get(), *a[1].get()};
  AddLateBound(set, raw);
}

void AddByName(IDispatch* set, std::string_view name, std::string_view value, std::string_view units) {
  std::array<com::Variant, 3> a{com::Variant::Text(name), com::Variant::Text(value), com::Variant::Text(units)};
  std::array<VARIANT, 3> raw{*a[0].get(), *a[1].get(), *a[2].get()};
  AddLateBound(set, raw);
}

void AddByName(IDispatch* set, std::string_view name, std::string_view value, std::string_view units,
               std::string_view component) {
  std::array<com::Variant, 4> a{com::Variant::Text(name), com::Variant::Text(value), com::Variant::Text(units),
                                com::Variant::Text(component)};
  std::array<VARIANT, 4> raw{*a[0].get(), *a[1].get(), *a[2].get(), *a[3].get()};
  AddLateBound(set, raw);
}

void AddByName(IDispatch* set, BSTR name, BSTR value, BSTR units, BSTR component) {
  // Views of the caller's BSTRs: Invoke takes no ownership, so nothing here is cleared.
  std::array<VARIANT, 4> raw{};
  BSTR texts[4] = {name, value, units, component};
  for (std::size_t i = 0; i < raw.size(); ++i) {
    raw[i].vt = VT_BSTR;
    raw[i].bstrVal = texts[i];
  }
  AddLateBound(set, raw);
}

}  // namespace corvane
