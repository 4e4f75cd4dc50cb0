// The component's binding to the summary-file toolkit (toolkit/sumaccess.h for the conventions).
//
// Toolkit() is the one binding object of the process. Each routine is a member with the C
// routine's name and signature; calling it resolves the routine on first use and raises
// MissingLibrary or MissingRoutine when it cannot (outside/binding.h). Tests hand the binding an
// in-process ToolkitTable with UseTable: a routine left null there is missing.
#pragma once

#include <string_view>

#include "outside/binding.h"
#include "toolkit/sumaccess.h"

namespace corvane::outside {

// X(routine name, exported symbol): every toolkit routine the component calls.
#define CORVANE_TOOLKIT_ROUTINES(X) \
  X(TKOPEN, "TKOPEN")               \
  X(TKCLFL, "TKCLFL")               \
  X(TKINI2, "TKINI2")               \
  X(TKCLOS, "TKCLOS")               \
  X(TKINFO, "TKINFO")               \
  X(TKTITL, "TKTITL")               \
  X(TKCOMP, "TKCOMP")               \
  X(TKSIDS, "TKSIDS")               \
  X(TKBIDS, "TKBIDS")               \
  X(TKCIDS, "TKCIDS")               \
  X(TKALIS, "TKALIS")               \
  X(TKCNTN, "TKCNTN")               \
  X(TKCNCT, "TKCNCT")               \
  X(TKPORT, "TKPORT")               \
  X(TKSINF, "TKSINF")               \
  X(TKNSPR, "TKNSPR")               \
  X(TKSTRM, "TKSTRM")               \
  X(TKSPRP, "TKSPRP")               \
  X(TKNRES, "TKNRES")               \
  X(TKBRES, "TKBRES")               \
  X(TKNCOL, "TKNCOL")               \
  X(TKPROF, "TKPROF")               \
  X(TKPROP, "TKPROP")               \
  X(TKPRO1, "TKPRO1")               \
  X(TKPRO2, "TKPRO2")               \
  X(TKPRFR, "TKPRFR")               \
  X(TKCPRP, "TKCPRP")               \
  X(TKCASN, "TKCASN")

// One pointer per routine; a null pointer is a missing routine.
struct ToolkitTable {
#define CORVANE_TABLE_FIELD(name, symbol) decltype(&::name) name = nullptr;
  CORVANE_TOOLKIT_ROUTINES(CORVANE_TABLE_FIELD)
#undef CORVANE_TABLE_FIELD
};

class ToolkitBinding {
 public:
  ToolkitBinding() : binding_("sumaccess.so", "CORVANE_SUMACCESS") {}

#define CORVANE_TOOLKIT_MEMBER(name, symbol)                                          \
  template <class... Args>                                                            \
  void name(Args... args) {                                                           \
    reinterpret_cast<decltype(&::name)>(binding_.Resolve(symbol))(args...);           \
  }
  CORVANE_TOOLKIT_ROUTINES(CORVANE_TOOLKIT_MEMBER)
#undef CORVANE_TOOLKIT_MEMBER

  // Serves the routines from `table` (kept by reference: it must outlive its use).
  void UseTable(const ToolkitTable& table);
  // Goes back to loading the library.
  void UseLibrary() { binding_.UseLookup({}); }
  Binding& binding() { return binding_; }

 private:
  Binding binding_;
};

// The process's toolkit binding.
ToolkitBinding& Toolkit();

}  // namespace corvane::outside
