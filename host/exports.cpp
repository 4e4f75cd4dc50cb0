// The four entry points of the host library, the only names it exports.
#include "com/factory.h"
#include "com/system.h"
#include "host/detail_module.h"
#include "host/detail_server.h"

extern "C" {

CORVANE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  return host::detail::GetClassObject(clsid, riid, object);
}

CORVANE_EXPORT HRESULT DllCanUnloadNow() { return host::detail::Module().CanUnload() ? S_OK : S_FALSE; }

CORVANE_EXPORT HRESULT DllRegisterServer() {
  std::string path;
  try {
    path = com::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer));
  } catch (...) {
    // An unknown path is refused below like an empty one.
  }
  return host::detail::RegisterServer(path);
}

CORVANE_EXPORT HRESULT DllUnregisterServer() { return host::detail::UnregisterServer(); }

}  // extern "C"
