// The walk over one stream's values that StreamResults makes: base values, property-set values
// and the derived mixture viscosity, added to the stream's result set in that order.
//
// Each list is read as a ListWalk (outside/list_walk.h), so a count that comes back larger than
// what was sized is a run-time failure, never a read past the arrays. Failures follow the walk's
// FailureRule: they end the call until the first value is about to be added, and are ignored
// from then on (the failing step is skipped).
#pragma once

#include <string>

#include "host/vqmapper.h"
#include "outside/buffer.h"
#include "outside/list_walk.h"
#include "reader/result_name.h"
#include "toolkit/sumaccess.h"

namespace corvane {

struct StreamWalk {
  explicit StreamWalk(IStreamResultSet* set) : Set(set), Refs(set) {}

  IStreamResultSet* Set;              // the set filled; not owned
  PhaseComponentRefs Refs;            // the component marker entries of Set
  Record<TK_ID_WIDTH> StreamID;       // the stream ID, blank-padded, handed to every routine
  DOUBLE MissingThreshold = 1e35;     // a value at or above it is absent
  FailureRule Rule;
  // The texts of the entry being added, as BSTRs reused from value to value; the component is
  // also the one of the entry's marker entries.
  com::BstrBuffer Key, Value, Units, Component;
  // The last mixture viscosity of the vapour and of the liquid phase seen, each with its units.
  std::string VapourViscosity, VapourViscosityUnits;
  std::string LiquidViscosity, LiquidViscosityUnits;
};

// Reads `count` base values with TKSTRM (called only when count > 0; a count above 32767 is a
// counter overflow, raised before anything is sized) and adds each present one, merging the solid
// substream's total flows into the mixed totals and blanking the mixed molecular weight when a
// solid one is present.
void AddBaseValues(StreamWalk& walk, LONG count);

// Reads `count` property-set values with TKSPRP (called only when count > 0, with 10 spare
// entries; refused like the base values above 32767) and adds each present one, noting the phase
// viscosities.
void AddPropertySetValues(StreamWalk& walk, LONG count);

// Adds "MUMX" with the one phase viscosity seen and its units, when exactly one of vapour and
// liquid was seen. The entry carries an empty component.
void AddDerivedViscosity(StreamWalk& walk);

// The entry of the set held under `name` (the host's lookup by name), or none.
com::Ref<IStreamResultItem> FindItem(IStreamResultSet* set, std::string_view name);

}  // namespace corvane
