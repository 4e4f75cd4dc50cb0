#include "reader/host_objects.h"

#include <array>

namespace corvane {

namespace {
// A late-bound "Add" through `add`; no result is asked for, so the host makes no item to drop.
void AddLateBound(com::LateBoundMember& add, std::span<VARIANT> args) {
  CheckHost(add.Invoke(DISPATCH_METHOD, args, nullptr), "Add");
}
void AddLateBound(IDispatch* set, std::span<VARIANT> args) {
  com::LateBoundMember add(set, u"Add");
  AddLateBound(add, args);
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

namespace {
// Views of the caller's BSTRs as arguments: Invoke takes no ownership, so nothing is cleared.
std::array<VARIANT, 4> TextArguments(BSTR name, BSTR value, BSTR units, BSTR component) {
  std::array<VARIANT, 4> raw{};
  const BSTR texts[4] = {name, value, units, component};
  for (std::size_t i = 0; i < raw.size(); ++i) {
    raw[i].vt = VT_BSTR;
    raw[i].bstrVal = texts[i];
  }
  return raw;
}
}  // namespace

void AddByName(IDispatch* set, BSTR name, BSTR value, BSTR units, BSTR component) {
  std::array<VARIANT, 4> raw = TextArguments(name, value, units, component);
  AddLateBound(set, raw);
}

void LateBoundAdd::operator()(BSTR name, BSTR value, BSTR units, BSTR component) {
  // Built in DISPPARAMS order (the last argument first); Invoke takes no ownership, so nothing
  // is cleared.
  VARIANT reversed[4];
  const BSTR texts[4] = {component, units, value, name};
  for (int i = 0; i < 4; ++i) {
    reversed[i].vt = VT_BSTR;
    reversed[i].wReserved1 = reversed[i].wReserved2 = reversed[i].wReserved3 = 0;
    reversed[i].bstrVal = texts[i];
  }
  CheckHost(add_.InvokeReversed(DISPATCH_METHOD, reversed, nullptr), "Add");
}

}  // namespace corvane
