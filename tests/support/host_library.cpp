#include "tests/support/host_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace corvane::testing {

HostLibrary::HostLibrary() : env_(false) {
  handle_ = dlopen((LibraryDir() / "VQMapperUtils.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) throw std::runtime_error(dlerror());
  auto reg = reinterpret_cast<DllRegisterServerFn>(dlsym(handle_, "DllRegisterServer"));
  if (!reg || reg() != S_OK) throw std::runtime_error("cannot register the host library");
}

HostLibrary::~HostLibrary() { dlclose(handle_); }

com::Ref<IDispatch> HostLibrary::Create(const CLSID& clsid) const {
  com::Ref<IDispatch> object;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, object.out_void()), S_OK);
  return object;
}

}  // namespace corvane::testing
