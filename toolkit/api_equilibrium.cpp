// TKVLE: the phase equilibrium results of a block.
#include "toolkit/lookup.h"
#include "toolkit/records.h"
#include "toolkit/session.h"
#include "toolkit/status.h"
#include "toolkit/sumaccess.h"

using namespace corvane::toolkit;

extern "C" TK_API void TKVLE(char* block, tk_width block_width, tk_int* flag, tk_int* count, char* components,
                             tk_width components_width, double* f, double* x, double* y, double* rk, double* x2,
                             double* rk2) {
  Guarded("TKVLE", nullptr, [&] {
    Put(flag, 0);
    Put(count, 0);
    const Summary* summary = Results("TKVLE", nullptr);
    if (!summary) return;
    // The positions every caller holds: the run's component count and the spare ones.
    const std::size_t positions = summary->components.size() + TK_EQUILIBRIUM_SPARE_POSITIONS;
    const double missing = TheSession().missing;
    BlankRecords(components, components_width, positions);
    for (double* reals : {f, x, y, rk, x2, rk2})
      for (std::size_t i = 0; i < positions; ++i) PutAt(reals, i, missing);
    const Block* found = NamedBlock("TKVLE", block, block_width, nullptr);
    if (!found || !found->equilibrium) return;
    const std::vector<EquilibriumEntry>& entries = *found->equilibrium;
    for (std::size_t i = 0; i < entries.size() && i < positions; ++i) {
      const EquilibriumEntry& entry = entries[i];
      PutRecord(components, components_width, i, entry.component);
      PutAt(f, i, entry.f);
      PutAt(x, i, entry.x);
      PutAt(y, i, entry.y);
      PutAt(rk, i, entry.rk);
      PutAt(x2, i, entry.x2);
      PutAt(rk2, i, entry.rk2);
    }
    Put(flag, 1);
    Put(count, CountOf(entries.size()));
  });
}
