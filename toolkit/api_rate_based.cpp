// TKRTNR and TKRTRS: the rate-based results of each column of a column block.
#include "toolkit/entry_records.h"
#include "toolkit/lookup.h"
#include "toolkit/records.h"
#include "toolkit/session.h"
#include "toolkit/status.h"
#include "toolkit/sumaccess.h"

using namespace corvane::toolkit;

extern "C" TK_API void TKRTNR(char* block, tk_width block_width, tk_int* column, tk_int* result_count) {
  Guarded("TKRTNR", nullptr, [&] {
    Put(result_count, 0);
    const ColumnData* found = NamedColumn("TKRTNR", block, block_width, column, nullptr);
    if (!found) return;
    Put(result_count, CountOf(found->rate_based.size()));
  });
}

extern "C" TK_API void TKRTRS(char* block, tk_width block_width, tk_int* column, tk_int* result_count, char* names,
                              tk_width names_width, double* values, char* value_texts, tk_width value_texts_width,
                              char* units, tk_width units_width, tk_int* status) {
  Guarded("TKRTRS", status, [&] {
    const RealEntryArrays arrays{names, names_width, values, value_texts, value_texts_width, units, units_width};
    const ColumnData* found = NamedColumn("TKRTRS", block, block_width, column, status);
    if (!found) {
      PutRealEntries(arrays, result_count, {});
      return;
    }
    PutRealEntries(arrays, result_count, found->rate_based);
    SetStatus(status, TK_OK);
  });
}
