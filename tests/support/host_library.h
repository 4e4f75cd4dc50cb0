// A private store in which only the built host library is registered, and objects of its classes
// created through the store, as a host creates them.
#pragma once

#include "com/com.h"
#include "tests/support/host_env.h"

namespace corvane::testing {

class HostLibrary {
 public:
  HostLibrary();  // throws when the library cannot be loaded or registered
  ~HostLibrary();
  HostLibrary(const HostLibrary&) = delete;
  HostLibrary& operator=(const HostLibrary&) = delete;

  // A new object of `clsid` as IDispatch (the creation is checked as a test expectation).
  com::Ref<IDispatch> Create(const CLSID& clsid) const;

 private:
  HostEnvironment env_;
  void* handle_ = nullptr;
};

}  // namespace corvane::testing
