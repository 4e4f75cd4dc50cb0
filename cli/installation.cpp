#include "cli/installation.h"

#include <dlfcn.h>

#include "com/com.h"
#include "host/vqmapper.h"
#include "reader/corvane_reader.h"

namespace corvane::cli {

namespace fs = std::filesystem;

fs::path ProgramFolder() {
  return fs::path(com::ModulePathOf(reinterpret_cast<const void*>(&ProgramFolder))).parent_path();
}
fs::path LibraryFolder() { return ProgramFolder().parent_path() / "lib"; }
fs::path BundledUnitsFile() { return ProgramFolder().parent_path() / "share" / "corvane" / "units.cfg"; }
fs::path BundledPropertiesFile() { return ProgramFolder().parent_path() / "share" / "corvane" / "properties.cfg"; }

std::string CallRegistrationEntry(const fs::path& library, bool register_it) {
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    return "cannot load " + library.string() + (why ? std::string(": ") + why : std::string());
  }
  const char* entry_name = register_it ? "DllRegisterServer" : "DllUnregisterServer";
  auto entry = reinterpret_cast<DllRegisterServerFn>(dlsym(handle, entry_name));
  std::string problem;
  if (!entry) {
    problem = library.string() + " has no entry point " + entry_name;
  } else if (FAILED(entry())) {
    problem = std::string(entry_name) + " of " + library.string() + " failed (is the registration store " +
              com::registry::StorePath() + " writable?)";
  }
  dlclose(handle);
  return problem;
}

namespace {

bool Registered(const CLSID& clsid) {
  auto path = com::registry::GetValue("CLSID\\" + com::GuidText(clsid) + "\\InprocServer32", "");
  return path && com::OrdinaryFileExists(*path);
}

}  // namespace

std::string EnsureRegistered() {
  if (!Registered(host::CLSID_SettingsReader)) {
    if (std::string problem = CallRegistrationEntry(LibraryFolder() / "VQMapperUtils.so", true); !problem.empty())
      return problem;
  }
  if (!Registered(CLSID_CorvaneReader)) {
    if (std::string problem = CallRegistrationEntry(LibraryFolder() / "VQCvnRead.so", true); !problem.empty())
      return problem;
  }
  return {};
}

}  // namespace corvane::cli
