#include "reader/registration.h"

#include <initializer_list>

#include "com/guid.h"
#include "com/registry.h"
#include "reader/identity.h"

namespace corvane {

namespace {

struct Entry {
  std::string key;
  std::string name;
  std::string value;
};

std::string ClassKey() { return "CLSID\\" + com::GuidText(CLSID_CorvaneReader); }
std::string TypeLibKey() { return "TypeLib\\" + com::GuidText(LIBID_CorvaneServer380); }
std::string InterfaceKey() { return "Interface\\" + com::GuidText(IID__CorvaneReader); }

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

bool RegisterComponent(const std::string& module_path) {
  const std::string libid = com::GuidText(LIBID_CorvaneServer380);
  const std::string version_key = TypeLibKey() + "\\" + kVersion;
  const std::string locale_key = version_key + "\\409";
  const Entry entries[] = {
      {ClassKey(), "", kClassName},
      {ClassKey() + "\\InprocServer32", "", module_path},
      {ClassKey() + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {ClassKey() + "\\ProgID", "", kProgId},
      {ClassKey() + "\\TypeLib", "", libid},
      {ClassKey() + "\\Version", "", kVersion},
      {kProgId, "", kClassName},
      {std::string(kProgId) + "\\CLSID", "", com::GuidText(CLSID_CorvaneReader)},
      {version_key, "", kTypeLibraryHelp},
      {version_key, "Name", kTypeLibraryName},
      {version_key + "\\FLAGS", "", "0"},
      {version_key + "\\HELPDIR", "", FolderOf(module_path)},
      {locale_key + "\\linux64", "", module_path},
      {InterfaceKey(), "", "_CorvaneReader"},
      {InterfaceKey() + "\\TypeLib", "", libid},
      {InterfaceKey() + "\\TypeLib", "Version", kVersion},
  };
  for (const Entry& e : entries) {
    if (!com::registry::SetValue(e.key, e.name, e.value)) return false;
  }
  return true;
}

bool UnregisterComponent() {
  bool removed = true;
  for (const std::string& key : {ClassKey(), std::string(kProgId), TypeLibKey(), InterfaceKey()}) {
    removed = com::registry::DeleteTree(key) && removed;
  }
  return removed;
}

}  // namespace corvane
