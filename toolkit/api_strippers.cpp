// TKNPET, TKPTRS and TKPTPP: the counts of each column of a column block, the stripper of a
// column, and the pumparounds of the column TKNPET last answered for.
#include <algorithm>

#include "toolkit/entry_records.h"
#include "toolkit/lookup.h"
#include "toolkit/records.h"
#include "toolkit/session.h"
#include "toolkit/status.h"
#include "toolkit/sumaccess.h"

using namespace corvane::toolkit;

namespace {

// The most results any of `pumparounds` has.
std::size_t MostResults(const std::vector<Pumparound>& pumparounds) {
  std::size_t most = 0;
  for (const Pumparound& pumparound : pumparounds) most = std::max(most, pumparound.results.size());
  return most;
}

// The pumparounds of `column` (from 1, a column the block has) of `block`.
const std::vector<Pumparound>& ColumnPumparounds(const Block& block, tk_int column) {
  return PumparoundsOf(*block.column, static_cast<std::size_t>(column) - 1);
}

}  // namespace

extern "C" TK_API void TKNPET(char* block, tk_width block_width, tk_int* column, tk_int* stage_count,
                              tk_int* component_count, tk_int* profile_count, tk_int* stripper_result_count,
                              tk_int* pumparound_count, tk_int* pumparound_result_count, tk_int* rate_based_count,
                              tk_int* section_count, tk_int* ninth, tk_int* tenth, tk_int* eleventh,
                              tk_int* twelfth) {
  Guarded("TKNPET", nullptr, [&] {
    tk_int* const counts[] = {stage_count,     component_count,         profile_count,    stripper_result_count,
                              pumparound_count, pumparound_result_count, rate_based_count, section_count,
                              ninth,           tenth,                   eleventh,         twelfth};
    for (tk_int* count : counts) Put(count, 0);
    const Block* found = NamedBlock("TKNPET", block, block_width, nullptr);
    if (!found) return;
    Session& session = TheSession();
    session.sub_column_block = found->id;
    session.sub_column = column ? *column : 0;
    const ColumnData* data = NamedColumn("TKNPET", block, block_width, column, nullptr);
    if (!data) return;
    const std::vector<Pumparound>& pumparounds = ColumnPumparounds(*found, *column);
    Put(stage_count, data->stages);
    Put(component_count, CountOf(data->components.size()));
    Put(profile_count, CountOf(data->profiles.size()));
    Put(stripper_result_count, data->stripper ? CountOf(data->stripper->results.size()) : 0);
    Put(pumparound_count, CountOf(pumparounds.size()));
    Put(pumparound_result_count, CountOf(MostResults(pumparounds)));
    Put(rate_based_count, CountOf(data->rate_based.size()));
    Put(section_count, CountOf(data->sections.size()));
  });
}

extern "C" TK_API void TKPTRS(char* block, tk_width block_width, tk_int* column, tk_int* result_count, char* name,
                              tk_width name_width, char* names, tk_width names_width, double* values,
                              char* value_texts, tk_width value_texts_width, char* units, tk_width units_width,
                              tk_int* status) {
  Guarded("TKPTRS", status, [&] {
    const RealEntryArrays arrays{names, names_width, values, value_texts, value_texts_width, units, units_width};
    const ColumnData* found = NamedColumn("TKPTRS", block, block_width, column, status);
    if (found && !found->stripper) {
      Refuse(status, TK_UNKNOWN_ITEM, "TKPTRS", "column " + std::to_string(*column) + " has no stripper");
      found = nullptr;
    }
    if (!found) {
      PutRealEntries(arrays, result_count, {});
      return;
    }
    PutText(name, name_width, found->stripper->name);
    PutRealEntries(arrays, result_count, found->stripper->results);
    SetStatus(status, TK_OK);
  });
}

extern "C" TK_API void TKPTPP(char* block, tk_width block_width, tk_int* pumparound, tk_int* result_count,
                              char* names, tk_width names_width, tk_int* type_codes, tk_int* integers, double* reals,
                              char* value_texts, tk_width value_texts_width, char* units, tk_width units_width,
                              tk_int* status) {
  Guarded("TKPTPP", status, [&] {
    const TypedEntryArrays arrays{names,   names_width, type_codes,        integers, nullptr,    0,
                                  reals,   value_texts, value_texts_width, units,    units_width};
    BlankTypedEntries(arrays, Capacity(result_count));
    const Block* named = NamedBlock("TKPTPP", block, block_width, status);
    if (!named) return Put(result_count, 0);
    const Session& session = TheSession();
    const tk_int column = session.sub_column_block == named->id ? session.sub_column : 1;
    if (!NamedColumn("TKPTPP", block, block_width, &column, status)) return Put(result_count, 0);
    const std::vector<Pumparound>& pumparounds = ColumnPumparounds(*named, column);
    const tk_int number = pumparound ? *pumparound : 0;
    if (number < 1 || static_cast<std::size_t>(number) > pumparounds.size()) {
      Refuse(status, TK_UNKNOWN_ITEM, "TKPTPP",
             "column " + std::to_string(column) + " has no pumparound " + std::to_string(number));
      return Put(result_count, 0);
    }
    const std::vector<TypedEntry>& results = pumparounds[static_cast<std::size_t>(number) - 1].results;
    for (std::size_t i = 0, n = Fitting(result_count, results.size()); i < n; ++i) PutTypedEntry(arrays, i, results[i]);
    Put(result_count, CountOf(results.size()));
    SetStatus(status, TK_OK);
  });
}
