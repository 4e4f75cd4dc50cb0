#include "cli/installation.h"

#include <dlfcn.h>

#include "cli/output_target.h"
#include "com/com.h"
#include "host/vqmapper.h"
#include "reader/identity.h"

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
    std::string store = RegistrationStoreProblem();
    problem = std::string(entry_name) + " of " + library.string() + " failed: " +
              (store.empty() ? "is the registration store " + com::registry::StorePath() + " writable?" : store);
  }
  dlclose(handle);
  return problem;
}

std::string RegistrationStoreProblem() {
  bool corrupt = false;
  std::string problem = com::registry::StoreProblem(&corrupt);
  if (corrupt)
    problem += ". Move it aside, or set CORVANE_REGISTRY to another file, and run corvane again: it registers "
               "its libraries anew in a new store";
  return problem;
}

std::string DrawingStatusMeaning(int status) {
  // The answer of OpenGraphicsFile when it loads nothing itself.
  constexpr int kReaderRefused = 20;
  if (status == kReaderRefused)
    return "a drawing is already loaded in this process, or the graphics library cannot be called with this file";
  auto library = com::Environment("CORVANE_BKPREAD");
  std::string path = library && !library->empty() ? *library : (LibraryFolder() / "VQBkpRead.so").string();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (!handle) handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return "the graphics library's status";
  using MessageFn = const char* (*)(short);
  auto message = reinterpret_cast<MessageFn>(dlsym(handle, "BGRStatusMessage"));
  std::string meaning = message ? message(static_cast<short>(status)) : "the graphics library's status";
  dlclose(handle);
  return meaning;
}

namespace {

// Whether the class is registered to `library` itself, whatever the spelling or links of the path
// the store holds. A class registered to another installation's library is not: that library may
// be of another version than the platform layer this program loads.
bool RegisteredTo(const CLSID& clsid, const fs::path& library) {
  auto path = com::registry::GetValue("CLSID\\" + com::GuidText(clsid) + "\\InprocServer32", "");
  return path && SameNode(*path, library.string());
}

}  // namespace

std::string EnsureRegistered() {
  const fs::path host_library = LibraryFolder() / "VQMapperUtils.so";
  if (!RegisteredTo(host::CLSID_SettingsReader, host_library)) {
    if (std::string problem = CallRegistrationEntry(host_library, true); !problem.empty()) return problem;
  }
  const fs::path component = LibraryFolder() / "VQCvnRead.so";
  if (!RegisteredTo(CLSID_CorvaneReader, component)) {
    if (std::string problem = CallRegistrationEntry(component, true); !problem.empty()) return problem;
  }
  return {};
}

}  // namespace corvane::cli
