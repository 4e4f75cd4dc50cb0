// TKNCOL: the columns of a column block.
#include "toolkit/lookup.h"
#include "toolkit/records.h"
#include "toolkit/session.h"
#include "toolkit/status.h"
#include "toolkit/sumaccess.h"

using namespace corvane::toolkit;

extern "C" TK_API void TKNCOL(char* block, tk_width block_width, tk_int* column_count) {
  Guarded("TKNCOL", nullptr, [&] {
    Put(column_count, 0);
    const Block* found = NamedBlock("TKNCOL", block, block_width, nullptr);
    if (!found || !found->column) return;
    Put(column_count, CountOf(found->column->columns.size()));
  });
}
