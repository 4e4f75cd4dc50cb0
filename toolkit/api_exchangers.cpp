// TKNHXD, TKHXD1, TKHXD2, TKNHXT, TKHXSH, TKHXTU, TKHXBA and TKHXNO: the six lists of a heat
// exchanger.
#include <vector>

#include "toolkit/entry_records.h"
#include "toolkit/lookup.h"
#include "toolkit/records.h"
#include "toolkit/session.h"
#include "toolkit/status.h"
#include "toolkit/sumaccess.h"

using namespace corvane::toolkit;

namespace {

using RealList = std::vector<RealEntry> Exchanger::*;
using TypedList = std::vector<TypedEntry> Exchanger::*;

// The exchanger data of the block the caller names, or null after a failing status.
const Exchanger* NamedExchanger(const char* routine, const char* block, tk_width block_width, tk_int* status) {
  return NamedPart(routine, block, block_width, status, &Block::exchanger, "exchanger data");
}

void ServeRealList(const char* routine, RealList list, char* block, tk_width block_width, tk_int* count, char* names,
                   tk_width names_width, double* values, char* texts, tk_width texts_width, char* units,
                   tk_width units_width, tk_int* status) {
  Guarded(routine, status, [&] {
    const RealEntryArrays arrays{names, names_width, values, texts, texts_width, units, units_width};
    const Exchanger* found = NamedExchanger(routine, block, block_width, status);
    if (!found) {
      PutRealEntries(arrays, count, {});
      return;
    }
    PutRealEntries(arrays, count, found->*list);
    SetStatus(status, TK_OK);
  });
}

void ServeTypedList(const char* routine, TypedList list, char* block, tk_width block_width, tk_int* count,
                    char* names, tk_width names_width, tk_int* type_codes, tk_int* integers, char* text_values,
                    tk_width text_values_width, double* reals, char* texts, tk_width texts_width, char* units,
                    tk_width units_width, tk_int* status) {
  Guarded(routine, status, [&] {
    const TypedEntryArrays arrays{names, names_width, type_codes, integers, text_values, text_values_width,
                                  reals, texts,       texts_width, units,    units_width};
    BlankTypedEntries(arrays, Capacity(count));
    const Exchanger* found = NamedExchanger(routine, block, block_width, status);
    if (!found) return Put(count, 0);
    const std::vector<TypedEntry>& entries = found->*list;
    for (std::size_t i = 0, n = Fitting(count, entries.size()); i < n; ++i) PutTypedEntry(arrays, i, entries[i]);
    Put(count, CountOf(entries.size()));
    SetStatus(status, TK_OK);
  });
}

}  // namespace

extern "C" TK_API void TKNHXD(char* block, tk_width block_width, tk_int* details_count, tk_int* hydraulics_count) {
  Guarded("TKNHXD", nullptr, [&] {
    Put(details_count, 0);
    Put(hydraulics_count, 0);
    const Exchanger* found = NamedExchanger("TKNHXD", block, block_width, nullptr);
    if (!found) return;
    Put(details_count, CountOf(found->details.size()));
    Put(hydraulics_count, CountOf(found->hydraulics.size()));
  });
}

extern "C" TK_API void TKNHXT(char* block, tk_width block_width, tk_int* details_count, tk_int* hydraulics_count,
                              tk_int* shell_count, tk_int* tube_count, tk_int* baffle_count, tk_int* nozzle_count) {
  Guarded("TKNHXT", nullptr, [&] {
    for (tk_int* count : {details_count, hydraulics_count, shell_count, tube_count, baffle_count, nozzle_count})
      Put(count, 0);
    const Exchanger* found = NamedExchanger("TKNHXT", block, block_width, nullptr);
    if (!found) return;
    Put(details_count, CountOf(found->details.size()));
    Put(hydraulics_count, CountOf(found->hydraulics.size()));
    Put(shell_count, CountOf(found->shell.size()));
    Put(tube_count, CountOf(found->tube.size()));
    Put(baffle_count, CountOf(found->baffles.size()));
    Put(nozzle_count, CountOf(found->nozzles.size()));
  });
}

#define CORVANE_REAL_LIST_ROUTINE(routine, list)                                                                  \
  extern "C" TK_API void routine(char* block, tk_width block_width, tk_int* count, char* names,                  \
                                 tk_width names_width, double* values, char* texts, tk_width texts_width,        \
                                 char* units, tk_width units_width, tk_int* status) {                            \
    ServeRealList(#routine, &Exchanger::list, block, block_width, count, names, names_width, values, texts,      \
                  texts_width, units, units_width, status);                                                      \
  }
CORVANE_REAL_LIST_ROUTINE(TKHXD1, details)
CORVANE_REAL_LIST_ROUTINE(TKHXD2, hydraulics)
CORVANE_REAL_LIST_ROUTINE(TKHXNO, nozzles)
#undef CORVANE_REAL_LIST_ROUTINE

#define CORVANE_TYPED_LIST_ROUTINE(routine, list)                                                                 \
  extern "C" TK_API void routine(char* block, tk_width block_width, tk_int* count, char* names,                  \
                                 tk_width names_width, tk_int* type_codes, tk_int* integers, char* text_values,  \
                                 tk_width text_values_width, double* reals, char* texts, tk_width texts_width,   \
                                 char* units, tk_width units_width, tk_int* status) {                            \
    ServeTypedList(#routine, &Exchanger::list, block, block_width, count, names, names_width, type_codes,        \
                   integers, text_values, text_values_width, reals, texts, texts_width, units, units_width,      \
                   status);                                                                                      \
  }
CORVANE_TYPED_LIST_ROUTINE(TKHXSH, shell)
CORVANE_TYPED_LIST_ROUTINE(TKHXTU, tube)
CORVANE_TYPED_LIST_ROUTINE(TKHXBA, baffles)
#undef CORVANE_TYPED_LIST_ROUTINE
