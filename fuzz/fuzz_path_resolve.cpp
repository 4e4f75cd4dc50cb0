// Arbitrary text as a path for the toolkit's path resolution, inside a small folder tree of mixed
// case, links and look-alike names (and out of it through ".." and absolute paths, read only).
//
// Promises checked (toolkit/path_resolve.h): an empty path resolves to nothing and any other to a
// path; a path found exists on disk, its folder exists and holds it; what was found resolves again
// to itself; a path found is found again written in upper case unless that makes it match case
// twins (then it is refused, naming at least two); resolution never changes the tree.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_common.h"
#include "toolkit/path_resolve.h"

namespace {

namespace fs = std::filesystem;
using corvane::toolkit::ResolvePath;

const fs::path& Tree() {
  static const fs::path root = [] {
    std::string pattern = (fs::temp_directory_path() / "corvane-fuzz-paths-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    const fs::path r(pattern);
    corvane::fuzz::RemoveAtExit(r);
    fs::create_directories(r / "Settings" / "Nested");
    fs::create_directories(r / "temp");
    fs::create_directories(r / "Twin");
    fs::create_directories(r / "twin");
    std::ofstream(r / "Settings" / "Units.CFG") << "units";
    std::ofstream(r / "Settings" / "properties.cfg") << "properties";
    std::ofstream(r / "Settings" / "Nested" / "run.sum.json") << "{}";
    std::ofstream(r / "temp" / "SFT.LOG") << "log";
    std::ofstream(r / "Twin" / "a") << "upper";
    std::ofstream(r / "twin" / "A") << "lower";
    fs::create_symlink(r / "Settings", r / "link-to-settings");
    fs::create_symlink(r / "nowhere", r / "dangling");
    fs::create_symlink("loop", r / "loop");
    return r;
  }();
  return root;
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool OnDisk(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

void CheckResolution(const std::string& given) {
  const corvane::toolkit::ResolvedPath resolved = ResolvePath(given);
  if (given.empty()) {
    FUZZ_CHECK(resolved.path.empty() && !resolved.exists);
    return;
  }
  FUZZ_CHECK(!resolved.path.empty());
  if (resolved.exists) FUZZ_CHECK(resolved.folder_exists);
  if (!resolved.ambiguous.empty()) FUZZ_CHECK(!resolved.exists && resolved.ambiguous.size() >= 2);
  if (!resolved.exists) return;
  FUZZ_CHECK(OnDisk(resolved.path));
  FUZZ_CHECK(!resolved.folder.empty());
  const corvane::toolkit::ResolvedPath again = ResolvePath(resolved.path);
  FUZZ_CHECK(again.exists && again.path == resolved.path);
  const corvane::toolkit::ResolvedPath upper = ResolvePath(Upper(given));
  FUZZ_CHECK(upper.exists || upper.ambiguous.size() >= 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& root = Tree();
  std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos) text.resize(text.find('\0'));  // a C path ends there
  if (text.size() > 4096) return 0;
  // The text under the tree, with either separator, and as given (relative or absolute).
  CheckResolution(root.string() + (text.empty() || text[0] == '\\' ? "" : "\\") + text);
  CheckResolution(text);
  FUZZ_CHECK(fs::exists(root / "temp" / "SFT.LOG") && fs::exists(root / "Twin" / "a"));
  return 0;
}
