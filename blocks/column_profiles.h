// The stage profiles of a column: each property of the column's profile list read from the
// toolkit and added stage by stage, scalar profiles once as delivered and, for a mass-flow basis,
// again converted; component profiles component by component with the component's marker
// entries.
//
// Like every block procedure these trap nothing: a failing routine binding or Add, a count above
// 32767 or one beyond what was sized ends the BlockResults call. A profile whose read fails (a
// non-zero status of TKPRO1 or TKPRO2) adds nothing for its property, a failed conversion
// (TKPRFR) no mass-flow entries, and a property with no stages or no components adds nothing: the
// block's other results go on.
#pragma once

#include <string>
#include <string_view>

#include "blocks/block_lists.h"

namespace corvane {

// The values of a component profile: component k on stage i at position (i - 1) x Components + k.
struct StageTable {
  const Array1<DOUBLE>& Values;
  int Components;
  // The value of `component` on `stage`; IndexOutOfRange outside the table.
  DOUBLE At(int stage, int component) const {
    return Values(static_cast<long long>(stage - 1) * Components + component);
  }
};

// The profile list of column `Column` (TKPROP, with the counts TKPROF gave: NSTAGE stages, NCOMP
// components, NPROP properties) and every profile of type 1 or 2 in list order; any other type
// code is not read.
void AddColumnProfiles(LateBoundSet& ResultSet, BlockIDBuffer& BlockID, const std::string& BlockType, LONG Column,
                       std::string_view Prefix, LONG NSTAGE, LONG NCOMP, LONG NPROP, DOUBLE MissingThreshold);

// For each stage i from 1 to Count with Values(i) below the threshold: Add with three arguments,
// Prefix + "STAGE(" + i + ")." + PropertyName, the value text, Units.
void AddStageProfile(LateBoundSet& ResultSet, std::string_view Prefix, LONG Count, const Array1<DOUBLE>& Values,
                     std::string_view PropertyName, std::string_view Units, DOUBLE MissingThreshold);

// When the trimmed Basis is "MASS-FLOW": the Count values converted by TKPRFR in place (Values,
// Basis and Units as TKPRFR leaves them) and added by AddStageProfile under PropertyName +
// "_MASS-FLOW" with the units of the conversion. Nothing for another basis or a failed conversion.
void AddMassFlowProfile(LateBoundSet& ResultSet, std::string_view Prefix, LONG Count, Array1<DOUBLE>& Values,
                        std::string_view PropertyName, Record<TK_UNITS_WIDTH>& Units, Record<TK_BASIS_WIDTH>& Basis,
                        const std::string& BlockType, BlockIDBuffer& BlockID, DOUBLE MissingThreshold);

// For each stage i from 1 to Count: the value of component ComponentIndex, when below the
// threshold, added with four arguments (Prefix + "STAGE(" + i + ")." + PropertyName, its value
// text, Units, ComponentID); then, when ComponentID is not empty, the stage's three marker
// entries "STAGE(" + i + ").CompRefNameV", ".CompRefNameL" (value ComponentID, units "!RefName")
// and ".CompDbName" (empty value, units "!DbName"), all with component ComponentID and no prefix.
void AddComponentProfile(LateBoundSet& ResultSet, std::string_view Prefix, LONG Count, const StageTable& Table,
                         std::string_view PropertyName, std::string_view Units, std::string_view ComponentID,
                         int ComponentIndex, DOUBLE MissingThreshold);

}  // namespace corvane
