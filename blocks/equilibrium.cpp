// AddEquilibriumResults: the phase equilibrium of a flash, heater or reactor block, per component
// the present values of F, X, Y, RK, X2 and RK2 under those bare keys with the component as the
// Add's component argument, followed by the component's two reference entries.
#include <algorithm>
#include <string>
#include <string_view>

#include "blocks/block_lists.h"
#include "blocks/late_bound_set.h"
#include "outside/toolkit.h"
#include "reader/corvane_reader.h"
#include "reader/text.h"

namespace corvane {

namespace {

// The positions of the arrays of TKVLE, every array with the same number: the run's components and
// the spare positions the toolkit may fill beyond them.
struct EquilibriumArrays {
  explicit EquilibriumArrays(long long positions, DOUBLE missing)
      : Components(BlankRecords<TK_COMPONENT_WIDTH>(positions)),
        F(positions, missing),
        X(positions, missing),
        Y(positions, missing),
        RK(positions, missing),
        X2(positions, missing),
        RK2(positions, missing) {}
  RecordArray<TK_COMPONENT_WIDTH> Components;
  Array1<DOUBLE> F, X, Y, RK, X2, RK2;
};

// The quantities of a position, in the order they are added.
struct Quantity {
  std::string_view key;
  Array1<DOUBLE> EquilibriumArrays::*values;
};
constexpr Quantity kQuantities[] = {
    {"F", &EquilibriumArrays::F},   {"X", &EquilibriumArrays::X},   {"Y", &EquilibriumArrays::Y},
    {"RK", &EquilibriumArrays::RK}, {"X2", &EquilibriumArrays::X2}, {"RK2", &EquilibriumArrays::RK2},
};

}  // namespace

// No components, or a flag of 0: nothing (TKVLE is not called without components). A position with
// a blank component ID adds nothing; one beyond the arrays is not read.
void CorvaneReader::AddEquilibriumResults(LateBoundSet& ResultSet, BlockIDBuffer& BlockID) {
  if (ComponentCount < 1) return;
  const ListSize size(ComponentCount, "TKVLE component", TK_EQUILIBRIUM_SPARE_POSITIONS);
  EquilibriumArrays arrays(size.entries(), MissingThreshold);
  LONG flag = 0, filled = 0;
  outside::Toolkit().TKVLE(BlockID.data(), TK_ID_WIDTH, &flag, &filled, FirstByte(arrays.Components),
                           TK_COMPONENT_WIDTH, FirstElement(arrays.F), FirstElement(arrays.X), FirstElement(arrays.Y),
                           FirstElement(arrays.RK), FirstElement(arrays.X2), FirstElement(arrays.RK2));
  if (flag == 0) return;
  const long long positions = std::min<long long>(filled, size.entries());
  for (long long i = 1; i <= positions; ++i) {
    const std::string id = NameFromBytes(arrays.Components(i).view());
    if (id.empty()) continue;
    for (const Quantity& quantity : kQuantities) {
      const DOUBLE value = (arrays.*quantity.values)(i);
      if (value < MissingThreshold) ResultSet.Add(quantity.key, ValueText(value), "", id);
    }
    ResultSet.Add("CompRefName", id, "!RefName", id);
    ResultSet.Add("CompDbName", "", "!DbName", id);
  }
}

}  // namespace corvane
