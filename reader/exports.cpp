// The four entry points of the component VQCvnRead.so, the only symbols it exports.
#include "com/system.h"
#include "reader/class_factory.h"
#include "reader/identity.h"
#include "reader/module.h"
#include "reader/registration.h"

using corvane::CLSID_CorvaneReader;

extern "C" {

CORVANE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!(clsid == CLSID_CorvaneReader)) return CLASS_E_CLASSNOTAVAILABLE;
  IClassFactory* factory = corvane::NewReaderFactory();
  HRESULT hr = factory->QueryInterface(riid, object);
  factory->Release();
  return hr;
}

CORVANE_EXPORT HRESULT DllCanUnloadNow() { return corvane::ComponentModule().CanUnload() ? S_OK : S_FALSE; }

CORVANE_EXPORT HRESULT DllRegisterServer() {
  std::string self = com::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer));
  if (self.empty()) return SELFREG_E_CLASS;
  return corvane::RegisterComponent(self) ? S_OK : SELFREG_E_CLASS;
}

CORVANE_EXPORT HRESULT DllUnregisterServer() { return corvane::UnregisterComponent() ? S_OK : SELFREG_E_CLASS; }

}  // extern "C"
