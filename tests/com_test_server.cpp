// The tiny in-process server of tests/com_test_server.h, built as com_test_server.so.
#include "tests/com_test_server.h"

#include "com/factory.h"
#include "com/object.h"

namespace com_test {
namespace {

com::ModuleCount& Module() {
  static com::ModuleCount module;
  return module;
}

class Counter final : public com::Dispatchable<ICounter> {
 public:
  Counter() : com::Dispatchable<ICounter>(Module()) {}
  HRESULT Add(LONG by, LONG* total) override {
    if (!total) return E_POINTER;
    *total = total_ += by;
    return S_OK;
  }

 protected:
  std::span<const com::Member> Members() const override { return kMembers; }

 private:
  static constexpr com::Member kMembers[] = {com::Method<&ICounter::Add>(u"Add", 1)};
  LONG total_ = 0;
};

class Factory final : public com::Object<IClassFactory> {
 public:
  explicit Factory(bool refusing) : com::Object<IClassFactory>(Module()), refusing_(refusing) {}
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (refusing_) {
      com::SetErrorDescription("com_test_server", kRefusal);
      return E_FAIL;
    }
    auto* counter = new Counter();
    const HRESULT hr = counter->QueryInterface(riid, object);
    counter->Release();
    return hr;
  }
  HRESULT LockServer(INT lock) override {
    Module().Lock(lock != 0);
    return S_OK;
  }

 private:
  bool refusing_;
};

}  // namespace
}  // namespace com_test

extern "C" {

CORVANE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!(clsid == com_test::CLSID_Counter) && !(clsid == com_test::CLSID_Refusing)) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new com_test::Factory(clsid == com_test::CLSID_Refusing);
  const HRESULT hr = factory->QueryInterface(riid, object);
  factory->Release();
  return hr;
}

CORVANE_EXPORT HRESULT DllCanUnloadNow() { return com_test::Module().CanUnload() ? S_OK : S_FALSE; }

}  // extern "C"
