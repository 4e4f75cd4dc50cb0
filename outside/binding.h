// The seam to one outside library: routines bound by name on first call.
//
// A Binding loads its library on the first routine asked for: from the environment variable it is
// given when that is set, else from the folder of the component's own file. A test may instead hand
// it a lookup function over an in-process table; the library is then never loaded. A library that
// cannot be loaded raises MissingLibrary, a routine it does not export raises MissingRoutine; both
// are raised again on every later call (nothing is cached on failure).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace corvane::outside {

class Binding {
 public:
  // `file_name` is the library's file name, `path_variable` the environment variable that may name
  // its full path instead.
  Binding(std::string file_name, std::string path_variable);
  ~Binding();
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;

  // The address of `symbol`; raises MissingLibrary or MissingRoutine.
  void* Resolve(const char* symbol);

  // Serves routines from `lookup` (null answers mean "missing") instead of the library, and forgets
  // a library loaded before. An empty function goes back to the library.
  using Lookup = std::function<void*(std::string_view symbol)>;
  void UseLookup(Lookup lookup);

  // The path the library is (or would be) loaded from.
  std::string LibraryPath() const;
  const std::string& FileName() const { return file_name_; }

 private:
  void Unload();
  std::string file_name_;
  std::string path_variable_;
  void* handle_ = nullptr;
  Lookup lookup_;
};

}  // namespace corvane::outside
