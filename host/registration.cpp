// What the host library writes into the registration store, and takes out again.
#include <string>
#include <vector>

#include "com/guid.h"
#include "com/registry.h"
#include "host/detail_classes.h"
#include "host/detail_failure.h"
#include "host/detail_server.h"
#include "host/vqmapper.h"

namespace host::detail {

namespace {

constexpr std::string_view kSource = "VQMapperUtils";

struct Value {
  std::string key, name, value;
};

std::string ClassKey(const CLSID& clsid) { return "CLSID\\" + com::GuidText(clsid); }
std::string InterfaceKey(const IID& iid) { return "Interface\\" + com::GuidText(iid); }
std::string TypeLibKey() { return "TypeLib\\" + com::GuidText(LIBID_VQMapperUtils380); }
std::string TypeLibVersionKey() { return TypeLibKey() + "\\" + std::string(kTypeLibraryVersion); }

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::vector<Value> ValuesToWrite(const std::string& module_path) {
  const std::string libid = com::GuidText(LIBID_VQMapperUtils380);
  const std::string version(kTypeLibraryVersion);
  std::vector<Value> values;
  for (const HostClass& c : HostClasses()) {
    const std::string key = ClassKey(c.clsid);
    values.push_back({key, "", std::string(c.name)});
    values.push_back({key + "\\InprocServer32", "", module_path});
    values.push_back({key + "\\InprocServer32", "ThreadingModel", "Apartment"});
  }
  const std::string lib = TypeLibVersionKey();
  values.push_back({lib, "", std::string(kTypeLibraryName)});
  values.push_back({lib + "\\0\\linux64", "", module_path});
  values.push_back({lib + "\\FLAGS", "", "0"});
  values.push_back({lib + "\\HELPDIR", "", FolderOf(module_path)});
  for (const HostInterface& i : HostInterfaces()) {
    const std::string key = InterfaceKey(i.iid);
    values.push_back({key, "", std::string(i.name)});
    values.push_back({key + "\\TypeLib", "", libid});
    values.push_back({key + "\\TypeLib", "Version", version});
  }
  return values;
}

// Removes what RegisterServer writes; true when every removal could be written.
bool RemoveAll() {
  bool removed = true;
  for (const HostClass& c : HostClasses()) removed = com::registry::DeleteTree(ClassKey(c.clsid)) && removed;
  for (const HostInterface& i : HostInterfaces()) removed = com::registry::DeleteTree(InterfaceKey(i.iid)) && removed;
  removed = com::registry::DeleteTree(TypeLibVersionKey()) && removed;
  // The library's key goes too when no other version of it is registered.
  const std::string lib = TypeLibKey();
  if (com::registry::SubKeys(lib).empty() && !com::registry::GetValue(lib, "")) {
    removed = com::registry::DeleteTree(lib) && removed;
  }
  return removed;
}

}  // namespace

HRESULT RegisterServer(const std::string& module_path) noexcept {
  return Guard(kSource, [&]() -> HRESULT {
    if (module_path.empty()) return Refuse(SELFREG_E_CLASS, kSource, "The path of the host library is unknown");
    for (const Value& v : ValuesToWrite(module_path)) {
      if (!com::registry::SetValue(v.key, v.name, v.value)) {
        (void)RemoveAll();
        return Refuse(SELFREG_E_CLASS, kSource, "Cannot write the registration store " + com::registry::StorePath());
      }
    }
    return S_OK;
  });
}

HRESULT UnregisterServer() noexcept {
  return Guard(kSource, [&]() -> HRESULT {
    if (!RemoveAll())
      return Refuse(SELFREG_E_CLASS, kSource, "Cannot write the registration store " + com::registry::StorePath());
    return S_OK;
  });
}

}  // namespace host::detail
