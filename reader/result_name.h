// The key scheme of stream and curve values, shared by every procedure that names them: the stream
// results and the block results (heating and cooling curves, equilibrium and profile markers).
//
// A key joins the toolkit's trimmed names of one value with "_" in a fixed order, leaving out the
// parts that stand for the whole stream. The component never takes part in a key: a value that
// belongs to a component carries the component's ID as its own argument of Add, together with the
// two marker entries of AddPhaseComponentRefs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "com/com.h"
#include "reader/host_objects.h"

namespace corvane {

// The key of one value: Property, then "_" Qualifier1, "_" Phase, "_" Qualifier2, "_" Substream,
// each only when present. A Phase of "TOTAL" and a Substream of "MIXED", "TOTAL" or "$TOTAL" stand
// for the whole stream and are left out; comparisons are exact (case-sensitive). An empty Property
// gives the empty key whatever the other parts hold. The texts are taken as given (not trimmed).
// The argument order is the callers' one: Property, Qualifier2, Substream, Qualifier1, Phase.
std::string ComposeResultName(std::string_view Property, std::string_view Qualifier2, std::string_view Substream,
                              std::string_view Qualifier1, std::string_view Phase);

// The name prefix of the component marker entries of `Phase`, chosen on its upper-case form:
// "CompBulk" for "TOTAL" or empty, "CompLiquid", "CompLiquid1", "CompLiquid2", "CompSolid",
// "CompVapour" for "LIQUID", "LIQUID_1", "LIQUID_2", "SOLID", "VAPOR", else "Comp" followed by the
// upper-case phase text.
std::string PhaseComponentPrefix(std::string_view Phase);

// Adds the two marker entries that name `ComponentID` in `Phase` to `ResultSet`, through its
// late-bound "Add" (name, value, units, component), in this order:
//   prefix + "RefName", ComponentID, "!RefName", ComponentID
//   prefix + "DbName",  "",          "!DbName",  ComponentID
// No earlier pair is looked for. A failing Add raises a HostCall run-time failure; when the first
// fails the second is not made.
void AddPhaseComponentRefs(IDispatch* ResultSet, std::string_view Phase, std::string_view ComponentID);

// AddPhaseComponentRefs for the many values of one set: the same two late-bound Adds, with "Add"
// looked up once, the marker names of each phase and the marker units converted once.
// `ResultSet` must outlive it.
class PhaseComponentRefs {
 public:
  explicit PhaseComponentRefs(IDispatch* ResultSet);

  // The pair of `ComponentID` (held by the caller) in `Phase`. Failures as AddPhaseComponentRefs.
  void Add(std::string_view Phase, BSTR ComponentID);

 private:
  struct MarkerNames {
    std::string phase;  // as given
    com::Bstr ref_name, db_name;
  };
  const MarkerNames& NamesOf(std::string_view Phase);

  LateBoundAdd add_;
  com::Bstr ref_units_, db_units_;
  // A stream has a handful of phases: a short list, searched from the one used last.
  std::vector<MarkerNames> names_;
  std::size_t last_ = 0;
};

}  // namespace corvane
