// The component's binding to the graphics reader library (bkpread/bkpread.h for the conventions).
//
// Graphics() is the one binding object of the process. Each routine is a member with the C
// routine's name and signature, answering what the routine answers; the library is loaded from
// CORVANE_BKPREAD when that is set, else from the folder of the component's own file, and each
// routine resolved on its first call; MissingLibrary or MissingRoutine when it cannot be
// (outside/binding.h). Tests hand the binding an in-process GraphicsTable with UseTable: a routine
// left null there is missing.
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

// GraphicsTable, GraphicsBinding and Graphics(), the process's graphics binding (outside/binding.h).
CORVANE_ROUTINE_BINDING(GraphicsTable, GraphicsBinding, Graphics, CORVANE_GRAPHICS_ROUTINES, "VQBkpRead.so",
                        "CORVANE_BKPREAD")

// The code-page bytes of `utf8` for a routine that takes a zero-terminated text; none when `utf8`
// holds a zero character, which the library would take for the end of a shorter text: such an ID
// or file name names nothing the library knows, and is not handed over.
std::optional<std::string> ZeroTerminated(std::string_view utf8);

}  // namespace corvane::outside
