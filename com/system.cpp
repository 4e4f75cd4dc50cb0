// Environment variables, the existence of ordinary files and the path of a loaded module.
#include "com/system.h"

#include <dlfcn.h>
#include <link.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace com {

std::optional<std::string> Environment(std::string_view name) {
  const std::string key(name);
  if (key.empty() || key.find('=') != std::string::npos) return std::nullopt;
  const char* value = std::getenv(key.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

bool OrdinaryFileExists(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  std::string_view base = path;
  if (std::size_t slash = path.rfind('/'); slash != std::string_view::npos) base = path.substr(slash + 1);
  if (base.empty() || base.front() == '.') return false;
  struct stat info;
  if (::stat(std::string(path).c_str(), &info) != 0) return false;
  return S_ISREG(info.st_mode);
}

namespace {

std::string Canonical(const char* path) {
  char resolved[PATH_MAX];
  if (path && *path && ::realpath(path, resolved)) return resolved;
  return path ? path : "";
}

std::string ProgramPath() {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace

std::string ModulePathOf(const void* address) {
  Dl_info info{};
  link_map* map = nullptr;
  if (!address || ::dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) return {};
  // The program itself has an empty name in the link map.
  if (map && (!map->l_name || !*map->l_name)) return ProgramPath();
  return Canonical(map && map->l_name ? map->l_name : info.dli_fname);
}

}  // namespace com
