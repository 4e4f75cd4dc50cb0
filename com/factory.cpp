// Class objects of registered classes: the store names the module, the module's DllGetClassObject
// makes the object. Modules stay loaded (one handle per path) until CoFreeUnusedLibraries.
#include "com/factory.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>

#include "com/detail_error_text.h"
#include "com/guid.h"
#include "com/registry.h"

namespace com {
namespace {

using detail::HasErrorInfo;
using detail::HexCode;

constexpr char kSource[] = "class factory";

// The modules loaded for classes, by their registered path.
struct Modules {
  std::recursive_mutex lock;  // held across the entry points, which may create objects themselves
  std::map<std::string, void*> loaded;
};

Modules& LoadedModules() {
  static Modules modules;
  return modules;
}

// Leaves `description` as this thread's error description and answers `hr`.
HRESULT Refuse(HRESULT hr, const std::string& description) {
  SetErrorDescription(kSource, description);
  return hr;
}

std::string ClassKey(REFCLSID clsid) { return "CLSID\\" + GuidText(clsid) + "\\InprocServer32"; }

HRESULT GetClassObject(REFCLSID clsid, DWORD context, REFIID riid, void** object) {
  const std::string name = GuidText(clsid);
  if (!(context & CLSCTX_INPROC_SERVER))
    return Refuse(REGDB_E_CLASSNOTREG, "Class " + name + " is asked for outside the process; only in-process servers are served");
  const std::optional<std::string> path = registry::GetValue(ClassKey(clsid), "");
  if (!path || path->empty())
    return Refuse(REGDB_E_CLASSNOTREG, "Class " + name + " is not registered (no " + ClassKey(clsid) + " in " +
                                         registry::StorePath() + ")");

  Modules& modules = LoadedModules();
  std::lock_guard<std::recursive_mutex> guard(modules.lock);
  void* handle = nullptr;
  if (auto found = modules.loaded.find(*path); found != modules.loaded.end()) {
    handle = found->second;
  } else {
    handle = ::dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = ::dlerror();
      return Refuse(CO_E_DLLNOTFOUND, "Cannot load " + *path + " for class " + name + ": " +
                                        (why ? why : "unknown reason"));
    }
    modules.loaded.emplace(*path, handle);
  }
  ::dlerror();
  auto entry = reinterpret_cast<DllGetClassObjectFn>(::dlsym(handle, "DllGetClassObject"));
  if (!entry) {
    modules.loaded.erase(*path);
    ::dlclose(handle);
    return Refuse(CO_E_ERRORINDLL, "The module " + *path + " registered for class " + name +
                                     " does not export DllGetClassObject");
  }
  SetErrorInfo(0, nullptr);
  const HRESULT hr = entry(clsid, riid, object);
  if (FAILED(hr) && !HasErrorInfo())
    Refuse(hr, "The module " + *path + " gave no class object for class " + name + " (" + HexCode(hr) + ")");
  return hr;
}

HRESULT CreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object) {
  IClassFactory* factory = nullptr;
  const HRESULT got = GetClassObject(clsid, context, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(got)) return got;
  if (!factory) return Refuse(E_UNEXPECTED, "No class factory for class " + GuidText(clsid));
  SetErrorInfo(0, nullptr);
  const HRESULT hr = factory->CreateInstance(outer, riid, object);
  factory->Release();
  if (FAILED(hr) && !HasErrorInfo())
    Refuse(hr, "Cannot create an object of class " + GuidText(clsid) + " (" + HexCode(hr) + ")");
  return hr;
}

}  // namespace
}  // namespace com

extern "C" {

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  try {
    return com::GetClassObject(clsid, context, riid, object);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  try {
    return com::CreateInstance(clsid, outer, context, riid, object);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

void CoFreeUnusedLibraries() {
  com::Modules& modules = com::LoadedModules();
  std::lock_guard<std::recursive_mutex> guard(modules.lock);
  for (auto it = modules.loaded.begin(); it != modules.loaded.end();) {
    auto can_unload = reinterpret_cast<DllCanUnloadNowFn>(::dlsym(it->second, "DllCanUnloadNow"));
    if (can_unload && can_unload() == S_OK) {
      ::dlclose(it->second);
      it = modules.loaded.erase(it);
    } else {
      ++it;
    }
  }
}

}  // extern "C"
