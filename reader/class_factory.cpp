#include "reader/class_factory.h"

#include <new>

#include "reader/corvane_reader.h"

namespace corvane {

namespace {

class ReaderFactory final : public com::Object<IClassFactory> {
 public:
  ReaderFactory() : com::Object<IClassFactory>(ComponentModule()) {}

  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* reader = new (std::nothrow) CorvaneReader();
    if (!reader) return E_OUTOFMEMORY;
    HRESULT hr = reader->QueryInterface(riid, object);
    reader->Release();
    return hr;
  }

  HRESULT LockServer(INT lock) override {
    ComponentModule().Lock(lock != 0);
    return S_OK;
  }
};

}  // namespace

IClassFactory* NewReaderFactory() { return new ReaderFactory(); }

}  // namespace corvane
