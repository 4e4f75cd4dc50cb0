// Finding a file the way the original platform does: "\" and "/" both separate the components of a
// path, and a component that does not exist as given is matched without regard to (ASCII) case
// among the entries of its folder. So "$TEMP\SFT.LOG" and upper-cased setting paths resolve.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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
  // When a component matched several entries of its folder without regard to case and none
  // exactly: those entries, in byte order, each as a path. `exists` and `folder_exists` are then
  // false, and `path` is the path up to that folder followed by the component as given.
  std::vector<std::string> ambiguous;
};

// Resolves `given`, a UTF-8 path, absolute or relative to the current folder. A component matched
// without regard to case must match exactly one entry: several is a path that names no one file
// (`ambiguous`). Never fails: a path that cannot be resolved comes back with `exists` false.
// A path holding a zero character names no file.
// Each component is found as a lookup of the whole path up to it would find it: links are followed
// in the folders of a path (and no more of them than the system follows in one lookup) but not at
// its last component, ".." is the parent of the folder reached, and a path of PATH_MAX bytes or more
// names nothing. The cost grows with the number of components, and no descriptor is left open.
ResolvedPath ResolvePath(std::string_view given);

// "<given> matches several files without regard to case: <candidate>, <candidate>", for the log.
std::string AmbiguityMessage(std::string_view given, const ResolvedPath& resolved);

}  // namespace corvane::toolkit
