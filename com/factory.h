// Creating objects of registered classes: CoGetClassObject and CoCreateInstance over the
// registration store, and the four entry points every in-process server exports.
//
// A class is registered under "CLSID\{clsid}\InprocServer32" with the module path as the default
// value (see com/registry.h). The module is loaded with dlopen on first use and kept loaded until
// CoFreeUnusedLibraries finds that its DllCanUnloadNow answers S_OK.
#pragma once

#include "com/unknown.h"

// The entry points of an in-process server, exported with C linkage under these names.
using DllGetClassObjectFn = HRESULT (*)(REFCLSID clsid, REFIID riid, void** object);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();

extern "C" {
// The class object (factory) of a registered class. REGDB_E_CLASSNOTREG when the class has no
// registered module, CO_E_DLLNOTFOUND when the module cannot be loaded, CO_E_ERRORINDLL when it
// does not export DllGetClassObject; otherwise what that entry point answers. Only
// CLSCTX_INPROC_SERVER is served. On failure a description is set (com::TakeErrorDescription).
CORVANE_EXPORT HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* server_info, REFIID riid,
                                        void** object);
// CoGetClassObject for IClassFactory, then CreateInstance(outer, riid, object).
CORVANE_EXPORT HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid,
                                        void** object);
// Unloads every loaded module whose DllCanUnloadNow answers S_OK.
CORVANE_EXPORT void CoFreeUnusedLibraries();
}
