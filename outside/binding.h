// The seam to the outside libraries: one implementation binds every routine of every library.
//
// A library's routines are listed once, as X(routine name, exported symbol) in an X-macro, and
// CORVANE_ROUTINE_BINDING makes from the list its table and its binding class:
//  - the table: one pointer per routine (a null pointer is a missing routine), for tests;
//  - the binding: one member per routine with the C routine's name and signature, answering what
//    the routine answers.
// A binding loads its library on the first routine asked for: from the environment variable it is
// given when that is set, else from the folder of the component's own file. Each routine is then
// resolved once, on its first call, and its address kept until the binding is switched. A library
// that cannot be loaded raises MissingLibrary, a routine it does not export MissingRoutine; both
// are raised again on every later call (nothing is kept on failure). A binding handed a table
// (UseTable) never loads the library and reads the table on every call, so a test may change it
// between calls.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::outside {

class Binding {
 public:
  // `file_name` is the library's file name, `path_variable` the environment variable that may name
  // its full path instead; `routines` the number of routines bound.
  Binding(std::string file_name, std::string path_variable, std::size_t routines);
  ~Binding();
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;

  // The address of routine number `index`, exported as `symbol`; raises MissingLibrary or
  // MissingRoutine.
  void* Resolve(std::size_t index, const char* symbol);

  // Serves routines from `lookup` (null answers mean "missing") instead of the library, and forgets
  // a library loaded before and every address resolved. An empty function goes back to the library.
  using Lookup = std::function<void*(std::string_view symbol)>;
  void UseLookup(Lookup lookup);

  // The path the library is (or would be) loaded from.
  std::string LibraryPath() const;
  const std::string& FileName() const { return file_name_; }

 private:
  void Unload();
  [[noreturn]] void FailMissing(const char* symbol) const;
  std::string file_name_;
  std::string path_variable_;
  void* handle_ = nullptr;
  Lookup lookup_;
  std::vector<void*> resolved_;  // by routine number; null until resolved from the library
};

// The pieces CORVANE_ROUTINE_BINDING makes of one routine of a list.
#define CORVANE_ROUTINE_NUMBER(name, symbol) k##name,
#define CORVANE_ROUTINE_FIELD(name, symbol) decltype(&::name) name = nullptr;
#define CORVANE_ROUTINE_FIND(name, symbol) \
  if (symbol == wanted) return reinterpret_cast<void*>(table.name);
#define CORVANE_ROUTINE_MEMBER(name, symbol)                                                        \
  template <class... Args>                                                                          \
  auto name(Args... args) {                                                                         \
    return reinterpret_cast<decltype(&::name)>(binding_.Resolve(Routine::k##name, symbol))(args...); \
  }

// The table `Table` and the binding class `Class` of the routines ROUTINES of the library
// `file_name`, whose path the environment variable `path_variable` may name instead, and
// `Accessor()`, the process's one binding of the library (defined with CORVANE_ROUTINE_BINDING_OBJECT).
#define CORVANE_ROUTINE_BINDING(Table, Class, Accessor, ROUTINES, file_name, path_variable)         \
  struct Table {                                                                                    \
    ROUTINES(CORVANE_ROUTINE_FIELD)                                                                 \
    /* The routine exported as `wanted`, null when the table has none. */                           \
    static void* Find(const Table& table, std::string_view wanted) {                                \
      ROUTINES(CORVANE_ROUTINE_FIND)                                                                \
      return nullptr;                                                                               \
    }                                                                                               \
  };                                                                                                \
  class Class {                                                                                     \
   public:                                                                                          \
    struct Routine {                                                                                \
      enum : std::size_t { ROUTINES(CORVANE_ROUTINE_NUMBER) kCount };                               \
    };                                                                                              \
    Class() : binding_(file_name, path_variable, Routine::kCount) {}                                \
    ROUTINES(CORVANE_ROUTINE_MEMBER)                                                                \
    /* Serves the routines from `table` (kept by reference: it must outlive its use). */            \
    void UseTable(const Table& table) {                                                             \
      binding_.UseLookup([&table](std::string_view symbol) { return Table::Find(table, symbol); }); \
    }                                                                                               \
    /* Goes back to loading the library. */                                                         \
    void UseLibrary() { binding_.UseLookup({}); }                                                   \
    Binding& binding() { return binding_; }                                                         \
                                                                                                    \
   private:                                                                                         \
    Binding binding_;                                                                               \
  };                                                                                                \
  Class& Accessor();

// The definition of the process's one binding `Accessor()` of class `Class`.
#define CORVANE_ROUTINE_BINDING_OBJECT(Class, Accessor) \
  Class& Accessor() {                                   \
    static Class binding;                               \
    return binding;                                     \
  }

}  // namespace corvane::outside
