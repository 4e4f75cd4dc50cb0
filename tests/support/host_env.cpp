#include "tests/support/host_env.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <fstream>
#include <stdexcept>

#include "com/factory.h"
#include "com/registry.h"
#include "reader/corvane_reader.h"

namespace corvane::testing {

namespace fs = std::filesystem;

fs::path LibraryDir() { return fs::path(CORVANE_BUILD_DIR) / "lib"; }
fs::path ProgramDir() { return fs::path(CORVANE_BUILD_DIR) / "bin"; }
fs::path SourceDir() { return fs::path(CORVANE_SOURCE_DIR); }
fs::path BundledUnitsFile() { return SourceDir() / "samples" / "settings" / "units.cfg"; }
fs::path BundledPropertiesFile() { return SourceDir() / "samples" / "settings" / "properties.cfg"; }

namespace {

void RegisterLibrary(const fs::path& library) {
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw std::runtime_error("cannot load " + library.string() + ": " + dlerror());
  auto entry = reinterpret_cast<DllRegisterServerFn>(dlsym(handle, "DllRegisterServer"));
  if (!entry || FAILED(entry())) throw std::runtime_error("cannot register " + library.string());
  dlclose(handle);
}

std::optional<std::string> Saved(const char* name, bool& had) {
  const char* value = getenv(name);
  had = value != nullptr;
  return value ? std::optional<std::string>(value) : std::nullopt;
}

const HostEnvironment* current_environment = nullptr;

}  // namespace

const HostEnvironment* HostEnvironment::Current() { return current_environment; }

HostEnvironment::HostEnvironment(bool register_classes) {
  std::string pattern = (fs::temp_directory_path() / "corvane-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  folder_ = pattern;
  temp_ = folder_ / "temp";
  fs::create_directories(temp_);
  program_temp_ = folder_ / "tmp";
  fs::create_directories(program_temp_);
  previous_current_ = current_environment;
  current_environment = this;

  previous_registry_ = Saved("CORVANE_REGISTRY", had_registry_).value_or("");
  previous_temp_ = Saved("TEMP", had_temp_).value_or("");
  setenv("CORVANE_REGISTRY", (folder_ / "registry").c_str(), 1);
  setenv("TEMP", temp_.c_str(), 1);

  previous_sink_ = com::SetMessageSink([this](std::string_view, std::string_view text, com::MessageIcon icon) {
    messages_.push_back({std::string(text), icon});
  });

  if (register_classes) {
    RegisterLibrary(LibraryDir() / "VQMapperUtils.so");
    RegisterLibrary(LibraryDir() / "VQCvnRead.so");
  }
}

HostEnvironment::~HostEnvironment() {
  current_environment = previous_current_;
  com::SetMessageSink(previous_sink_);
  if (had_registry_) setenv("CORVANE_REGISTRY", previous_registry_.c_str(), 1); else unsetenv("CORVANE_REGISTRY");
  if (had_temp_) setenv("TEMP", previous_temp_.c_str(), 1); else unsetenv("TEMP");
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

fs::path HostEnvironment::WriteFile(const std::string& name, const std::string& text) const {
  fs::path path = folder_ / name;
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
  return path;
}

void HostEnvironment::WriteSettings(const std::string& registry_path, const std::string& units_file,
                                    const std::string& properties_file) const {
  std::string units = units_file.empty() ? BundledUnitsFile().string() : units_file;
  std::string properties = properties_file.empty() ? BundledPropertiesFile().string() : properties_file;
  if (!com::registry::SetValue(registry_path, "UNITS", units) ||
      !com::registry::SetValue(registry_path, "PROPERTIES", properties))
    throw std::runtime_error("cannot write the settings");
}

com::Ref<IVQMapperReader> CreateRegisteredReader() {
  com::Ref<IVQMapperReader> reader;
  HRESULT hr = CoCreateInstance(CLSID_CorvaneReader, nullptr, CLSCTX_INPROC_SERVER, IVQMapperReader::kIid,
                                reader.out_void());
  if (FAILED(hr)) throw std::runtime_error("CoCreateInstance of the reader failed");
  return reader;
}

com::Ref<IVQMapperReader> CreateInProcessReader() {
  return com::Ref<IVQMapperReader>::Adopt(new CorvaneReader());
}

}  // namespace corvane::testing
