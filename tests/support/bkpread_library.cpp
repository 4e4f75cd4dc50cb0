#include "tests/support/bkpread_library.h"

#include <dlfcn.h>

#include <stdexcept>

#include "tests/support/host_env.h"

namespace corvane::testing {

namespace {

template <class Routine>
void Bind(void* handle, const char* name, Routine& routine) {
  routine = reinterpret_cast<Routine>(dlsym(handle, name));
  if (!routine) throw std::runtime_error(std::string("VQBkpRead.so does not export ") + name);
}

}  // namespace

BkpreadLibrary::BkpreadLibrary() {
  std::filesystem::path path = LibraryDir() / "VQBkpRead.so";
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) throw std::runtime_error("cannot load " + path.string() + ": " + dlerror());
  Bind(handle_, "BGRGetData", GetData);
  Bind(handle_, "BGRFreeData", FreeData);
  Bind(handle_, "BGRGetNumberOfFlowsheets", NumberOfFlowsheets);
  Bind(handle_, "BGRGetFlowsheet", GetFlowsheet);
  Bind(handle_, "BGRGetBlockGraphic", GetBlockGraphic);
  Bind(handle_, "BGRGetVQIconName", GetVQIconName);
  Bind(handle_, "BGRGetStreamGraphic", GetStreamGraphic);
  Bind(handle_, "BGRGetStreamLine", GetStreamLine);
  Bind(handle_, "BGRStatusMessage", StatusMessage);
  FreeData();
}

BkpreadLibrary::~BkpreadLibrary() {
  if (FreeData) FreeData();
  dlclose(handle_);
}

bgr_short BkpreadLibrary::Load(const std::filesystem::path& file) const {
  bgr_int layout = BGR_LAYOUT_VERSION;
  return GetData(file.c_str(), &layout);
}

std::filesystem::path SampleDrawing() { return SourceDir() / "samples" / "plant.drawing.json"; }

}  // namespace corvane::testing
