// One class factory per creatable class.
#include "host/detail_classes.h"
#include "host/detail_failure.h"
#include "host/detail_module.h"
#include "host/detail_server.h"

namespace host::detail {

namespace {

constexpr std::string_view kSource = "VQMapperUtils";

class ClassFactory final : public com::Object<IClassFactory> {
 public:
  explicit ClassFactory(const HostClass& host_class) : Object(Module()), class_(host_class) {}

  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return NullResult(kSource);
    *object = nullptr;
    if (outer) return Refuse(CLASS_E_NOAGGREGATION, kSource, "The host classes cannot be aggregated");
    return Guard(kSource, [&]() -> HRESULT {
      IDispatch* created = class_.create();
      const HRESULT answered = created->QueryInterface(riid, object);
      created->Release();
      if (FAILED(answered)) {
        return Refuse(answered, kSource, std::string(class_.name) + " does not answer the interface asked for");
      }
      return answered;
    });
  }

  HRESULT LockServer(INT lock) override {
    if (!lock && Module().Locks() <= 0)
      return Refuse(E_UNEXPECTED, kSource, "The server is not locked");
    Module().Lock(lock != 0);
    return S_OK;
  }

 private:
  const HostClass& class_;
};

}  // namespace

HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object) noexcept {
  if (!object) return NullResult(kSource);
  *object = nullptr;
  const HostClass* found = FindHostClass(clsid);
  if (!found) return Refuse(CLASS_E_CLASSNOTAVAILABLE, kSource, "The class is not served by this library");
  return Guard(kSource, [&]() -> HRESULT {
    ClassFactory* factory = new ClassFactory(*found);
    const HRESULT answered = factory->QueryInterface(riid, object);
    factory->Release();
    if (FAILED(answered)) return Refuse(answered, kSource, "A class factory answers IUnknown and IClassFactory only");
    return answered;
  });
}

}  // namespace host::detail
