// The component's binding to the summary-file toolkit (toolkit/sumaccess.h for the conventions).
//
// Toolkit() is the one binding object of the process. Each routine is a member with the C
// routine's name and signature; the library is loaded from CORVANE_SUMACCESS when that is set,
// else from the folder of the component's own file, and each routine resolved on its first call;
// MissingLibrary or MissingRoutine when it cannot be (outside/binding.h). Tests hand the binding an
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
  X(TKNSEC, "TKNSEC")               \
  X(TKLSEC, "TKLSEC")               \
  X(TKSSEC, "TKSSEC")               \
  X(TKSCRS, "TKSCRS")               \
  X(TKPSEC, "TKPSEC")               \
  X(TKSCPR, "TKSCPR")               \
  X(TKNICS, "TKNICS")               \
  X(TKICST, "TKICST")               \
  X(TKTRNR, "TKTRNR")               \
  X(TKTRRS, "TKTRRS")               \
  X(TKNPET, "TKNPET")               \
  X(TKPTRS, "TKPTRS")               \
  X(TKPTPP, "TKPTPP")               \
  X(TKRTNR, "TKRTNR")               \
  X(TKRTRS, "TKRTRS")               \
  X(TKCPRP, "TKCPRP")               \
  X(TKCASN, "TKCASN")               \
  X(TKNHCR, "TKNHCR")               \
  X(TKLHCR, "TKLHCR")               \
  X(TKSHCR, "TKSHCR")               \
  X(TKHCUR, "TKHCUR")               \
  X(TKNHCP, TK_TKNHCP_EXPORT)       \
  X(TKNMCP, "TKNMCP")               \
  X(TKMCPR, "TKMCPR")               \
  X(TKMCCP, "TKMCCP")               \
  X(TKNPER, "TKNPER")               \
  X(TKPERF, "TKPERF")               \
  X(TKPLSZ, "TKPLSZ")               \
  X(TKPLIO, "TKPLIO")               \
  X(TKPLCP, "TKPLCP")               \
  X(TKPLCO, "TKPLCO")               \
  X(TKNHXD, "TKNHXD")               \
  X(TKHXD1, "TKHXD1")               \
  X(TKHXD2, "TKHXD2")               \
  X(TKNHXT, "TKNHXT")               \
  X(TKHXSH, "TKHXSH")               \
  X(TKHXTU, "TKHXTU")               \
  X(TKHXBA, "TKHXBA")               \
  X(TKHXNO, "TKHXNO")               \
  X(TKVLE, "TKVLE")

// ToolkitTable, ToolkitBinding and Toolkit(), the process's toolkit binding (outside/binding.h).
CORVANE_ROUTINE_BINDING(ToolkitTable, ToolkitBinding, Toolkit, CORVANE_TOOLKIT_ROUTINES, "sumaccess.so",
                        "CORVANE_SUMACCESS")

}  // namespace corvane::outside
