#include "outside/binding.h"

#include <dlfcn.h>

#include <algorithm>

#include "com/system.h"
#include "outside/failure.h"

namespace corvane::outside {

namespace {
// The folder of the component's own file, with a trailing "/".
std::string OwnFolder() {
  std::string self = com::ModulePathOf(reinterpret_cast<const void*>(&OwnFolder));
  auto slash = self.rfind('/');
  return slash == std::string::npos ? std::string() : self.substr(0, slash + 1);
}
}  // namespace

Binding::Binding(std::string file_name, std::string path_variable, std::size_t routines)
    : file_name_(std::move(file_name)), path_variable_(std::move(path_variable)), resolved_(routines, nullptr) {}

Binding::~Binding() { Unload(); }

void Binding::Unload() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  std::fill(resolved_.begin(), resolved_.end(), nullptr);
}

std::string Binding::LibraryPath() const {
  if (auto path = com::Environment(path_variable_); path && !path->empty()) return *path;
  return OwnFolder() + file_name_;
}

void Binding::UseLookup(Lookup lookup) {
  Unload();
  lookup_ = std::move(lookup);
}

void Binding::FailMissing(const char* symbol) const {
  Fail(FailureKind::MissingRoutine, std::string("Routine ") + symbol + " not found in " + file_name_);
}

void* Binding::Resolve(std::size_t index, const char* symbol) {
  if (lookup_) {
    void* address = lookup_(symbol);
    if (!address) FailMissing(symbol);
    return address;
  }
  if (void* address = resolved_[index]) return address;
  if (!handle_) {
    std::string path = LibraryPath();
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
      const char* why = dlerror();
      Fail(FailureKind::MissingLibrary,
           "Cannot load " + file_name_ + " from " + path + (why ? std::string(": ") + why : std::string()));
    }
  }
  dlerror();
  void* address = dlsym(handle_, symbol);
  if (!address) FailMissing(symbol);
  resolved_[index] = address;
  return address;
}

}  // namespace corvane::outside
