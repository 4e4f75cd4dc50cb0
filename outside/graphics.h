// The component's binding to the graphics reader library (bkpread/bkpread.h for the conventions).
//
// Graphics() is the one binding object of the process. Each routine is a member with the C
// routine's name and signature, answering what the routine answers; calling it resolves the
// routine on first use and raises MissingLibrary or MissingRoutine when it cannot
// (outside/binding.h). The library is loaded from CORVANE_BKPREAD when that is set, else from the
// folder of the component's own file. Tests hand the binding an in-process GraphicsTable with
// UseTable: a routine left null there is missing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bkpread/bkpread.h"
#include "outside/binding.h"

namespace corvane::outside {

// X(routine name, exported symbol): every graphics routine the component calls.
#define CORVANE_GRAPHICS_ROUTINES(X)                      \
  X(BGRGetData, "BGRGetData")                             \
  X(BGRFreeData, "BGRFreeData")                           \
  X(BGRGetNumberOfFlowsheets, "BGRGetNumberOfFlowsheets") \
  X(BGRGetFlowsheet, "BGRGetFlowsheet")                   \
  X(BGRGetBlockGraphic, "BGRGetBlockGraphic")             \
  X(BGRGetVQIconName, "BGRGetVQIconName")                 \
  X(BGRGetStreamGraphic, "BGRGetStreamGraphic")           \
  X(BGRGetStreamLine, "BGRGetStreamLine")

// One pointer per routine; a null pointer is a missing routine.
struct GraphicsTable {
#define CORVANE_TABLE_FIELD(name, symbol) decltype(&::name) name = nullptr;
  CORVANE_GRAPHICS_ROUTINES(CORVANE_TABLE_FIELD)
#undef CORVANE_TABLE_FIELD
};

class GraphicsBinding {
 public:
  GraphicsBinding() : binding_("VQBkpRead.so", "CORVANE_BKPREAD") {}

#define CORVANE_GRAPHICS_MEMBER(name, symbol)                                      \
  template <class... Args>                                                         \
  auto name(Args... args) {                                                        \
    return reinterpret_cast<decltype(&::name)>(binding_.Resolve(symbol))(args...); \
  }
  CORVANE_GRAPHICS_ROUTINES(CORVANE_GRAPHICS_MEMBER)
#undef CORVANE_GRAPHICS_MEMBER

  // Serves the routines from `table` (kept by reference: it must outlive its use).
  void UseTable(const GraphicsTable& table);
  // Goes back to loading the library.
  void UseLibrary() { binding_.UseLookup({}); }
  Binding& binding() { return binding_; }

 private:
  Binding binding_;
};

// The process's graphics binding.
GraphicsBinding& Graphics();

// The code-page bytes of `utf8` for a routine that takes a zero-terminated text; none when `utf8`
// holds a zero character, which the library would take for the end of a shorter text: such an ID
// or file name names nothing the library knows, and is not handed over.
std::optional<std::string> ZeroTerminated(std::string_view utf8);

}  // namespace corvane::outside
