// Checks the reliability tests share: the reference count of an object, what a loaded in-process
// server says of its live objects, and a leak check now (when the build has LeakSanitizer).
#pragma once

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "com/factory.h"
#include "com/unknown.h"
#include "tests/support/host_env.h"

#if defined(__SANITIZE_ADDRESS__)
#define CORVANE_TESTS_HAVE_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANE_TESTS_HAVE_LSAN 1
#endif
#endif
#ifdef CORVANE_TESTS_HAVE_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace corvane::testing {

// The number of references `object` holds now (it is left as it was).
inline ULONG References(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

// Whether the build-tree library `name` (VQCvnRead.so, ...) is loaded in this process.
inline bool LibraryLoaded(const std::string& name) {
  void* handle = dlopen((LibraryDir() / name).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

// What DllCanUnloadNow of the loaded build-tree library `name` answers; E_UNEXPECTED when it is
// not loaded or exports no such entry point.
inline HRESULT CanUnloadNow(const std::string& name) {
  void* handle = dlopen((LibraryDir() / name).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return E_UNEXPECTED;
  auto entry = reinterpret_cast<DllCanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));
  HRESULT answer = entry ? entry() : E_UNEXPECTED;
  dlclose(handle);
  return answer;
}

// True unless LeakSanitizer finds memory that nothing points at any more; always true in a build
// without it. A leak found is reported on standard error with where it was allocated.
inline bool NoLeaksNow() {
#ifdef CORVANE_TESTS_HAVE_LSAN
  return __lsan_do_recoverable_leak_check() == 0;
#else
  return true;
#endif
}

}  // namespace corvane::testing
