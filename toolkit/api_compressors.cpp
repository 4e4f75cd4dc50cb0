// TKNMCP, TKMCPR, TKMCCP, TKNPER and TKPERF: the stage, intercooler and performance tables of a
// multi-stage compressor.
#include "toolkit/lookup.h"
#include "toolkit/records.h"
#include "toolkit/session.h"
#include "toolkit/status.h"
#include "toolkit/sumaccess.h"

using namespace corvane::toolkit;

namespace {

using TableOf = const StageTable Compressor::*;

// The compressor data of the block the caller names, or null after a failing status.
const Compressor* NamedCompressor(const char* routine, const char* block, tk_width block_width, tk_int* status) {
  return NamedPart(routine, block, block_width, status, &Block::compressor, "compressor data");
}

// Writes one table within the caller's V x K: names, texts and units of the first V fields, the
// values of the first K rows laid out with the caller's V; both counts answered with the table's.
void ServeTable(const char* routine, TableOf table_of, char* block, tk_width block_width, tk_int* per_row,
                tk_int* row_count, char* names, tk_width names_width, double* values, char* texts,
                tk_width texts_width, char* units, tk_width units_width, tk_int* status) {
  Guarded(routine, status, [&] {
    const std::size_t width = Capacity(per_row), rows = Capacity(row_count);
    BlankRecords(names, names_width, width);
    BlankRecords(texts, texts_width, width);
    BlankRecords(units, units_width, width);
    const double missing = TheSession().missing;
    for (std::size_t i = 0; i < width * rows; ++i) PutAt(values, i, missing);
    const Compressor* found = NamedCompressor(routine, block, block_width, status);
    if (!found) {
      Put(per_row, 0);
      Put(row_count, 0);
      return;
    }
    const StageTable& table = found->*table_of;
    const std::size_t fields = Fitting(per_row, table.fields.size());
    for (std::size_t i = 0; i < fields; ++i) {
      PutRecord(names, names_width, i, table.fields[i].name);
      PutRecord(texts, texts_width, i, table.fields[i].quantity);
      PutRecord(units, units_width, i, table.fields[i].units);
    }
    for (std::size_t k = 0, n = Fitting(row_count, table.rows); k < n; ++k)
      for (std::size_t i = 0; i < fields; ++i) PutAt(values, k * width + i, table.values[k * table.fields.size() + i]);
    Put(per_row, CountOf(table.fields.size()));
    Put(row_count, CountOf(table.rows));
    SetStatus(status, TK_OK);
  });
}

// Answers the rows and the values per row of `table`.
void PutSize(const StageTable& table, tk_int* rows, tk_int* per_row) {
  Put(rows, CountOf(table.rows));
  Put(per_row, CountOf(table.fields.size()));
}

}  // namespace

extern "C" TK_API void TKNMCP(char* block, tk_width block_width, tk_int* stage_count, tk_int* values_per_stage,
                              tk_int* intercooler_count, tk_int* values_per_intercooler) {
  Guarded("TKNMCP", nullptr, [&] {
    PutSize({}, stage_count, values_per_stage);
    PutSize({}, intercooler_count, values_per_intercooler);
    const Compressor* found = NamedCompressor("TKNMCP", block, block_width, nullptr);
    if (!found) return;
    PutSize(found->stages, stage_count, values_per_stage);
    PutSize(found->intercoolers, intercooler_count, values_per_intercooler);
  });
}

extern "C" TK_API void TKMCPR(char* block, tk_width block_width, tk_int* values_per_stage, tk_int* stage_count,
                              char* names, tk_width names_width, double* values, char* texts, tk_width texts_width,
                              char* units, tk_width units_width, tk_int* status) {
  ServeTable("TKMCPR", &Compressor::stages, block, block_width, values_per_stage, stage_count, names, names_width,
             values, texts, texts_width, units, units_width, status);
}

extern "C" TK_API void TKMCCP(char* block, tk_width block_width, tk_int* values_per_intercooler,
                              tk_int* intercooler_count, char* names, tk_width names_width, double* values,
                              char* texts, tk_width texts_width, char* units, tk_width units_width, tk_int* status) {
  ServeTable("TKMCCP", &Compressor::intercoolers, block, block_width, values_per_intercooler, intercooler_count,
             names, names_width, values, texts, texts_width, units, units_width, status);
}

extern "C" TK_API void TKNPER(char* block, tk_width block_width, tk_int* values_per_set, tk_int* set_count) {
  Guarded("TKNPER", nullptr, [&] {
    PutSize({}, set_count, values_per_set);
    const Compressor* found = NamedCompressor("TKNPER", block, block_width, nullptr);
    if (found) PutSize(found->performance, set_count, values_per_set);
  });
}

extern "C" TK_API void TKPERF(char* block, tk_width block_width, tk_int* values_per_set, tk_int* set_count,
                              char* names, tk_width names_width, double* values, char* texts, tk_width texts_width,
                              char* units, tk_width units_width, tk_int* status) {
  ServeTable("TKPERF", &Compressor::performance, block, block_width, values_per_set, set_count, names, names_width,
             values, texts, texts_width, units, units_width, status);
}
