// Finding a file the way the original platform does: "\" and "/" both separate the components of a
// path, and a component that does not exist as given is matched without regard to (ASCII) case
// among the entries of its folder. So "$TEMP\SFT.LOG" and upper-cased setting paths resolve.
#pragma once

#include <string>
#include <string_view>

namespace corvane::toolkit {

struct ResolvedPath {
  // The path to use: the components that exist spelt as they are on disk, the rest as given,
  // joined with "/". Empty when the path given is empty.
  std::string path;
  // Every component exists (the last one is not followed if it is a symbolic link).
  bool exists = false;
  // Every component but the last exists, so the last can be created.
  bool folder_exists = false;
  // The folder that holds the last component ("." for a relative path of one component).
  std::string folder;
};

// Resolves `given`, a UTF-8 path, absolute or relative to the current folder. When several entries
// of a folder match a component without regard to case and none matches exactly, the first in byte
// order is taken. Never fails: a path that cannot be resolved comes back with `exists` false.
ResolvedPath ResolvePath(std::string_view given);

}  // namespace corvane::toolkit
