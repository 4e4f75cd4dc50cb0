// The in-process server behind the four exported entry points.
#pragma once

#include <string>

#include "com/unknown.h"

namespace host::detail {

// The class factory of `clsid` asked for `riid` (IUnknown or IClassFactory). E_POINTER for a null
// `object`, CLASS_E_CLASSNOTAVAILABLE for a class this library does not serve, E_NOINTERFACE for
// another interface; *object is null on failure.
HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object) noexcept;

// Writes every class, the type library and its interfaces into the registration store, with
// `module_path` as the in-process server. On failure nothing of it stays written and
// SELFREG_E_CLASS is answered with a description.
HRESULT RegisterServer(const std::string& module_path) noexcept;

// Removes exactly the keys RegisterServer writes (the type library's own key only when no other
// version is left in it). SELFREG_E_CLASS when the store cannot be written.
HRESULT UnregisterServer() noexcept;

}  // namespace host::detail
