// The stage profiles of a column (TKPROP, TKPRO1, TKPRO2, TKPRFR).
#include "blocks/column_profiles.h"

#include <array>

#include "blocks/late_bound_set.h"
#include "outside/list_walk.h"
#include "outside/toolkit.h"
#include "reader/corvane_reader.h"
#include "reader/text.h"

namespace corvane {

namespace {

// The toolkit is handed this many profile list entries beyond the count it announced.
constexpr int kSpareProperties = 6;
constexpr LONG kStageProfileType = 1;
constexpr LONG kComponentProfileType = 2;
constexpr std::string_view kMassFlowBasis = "MASS-FLOW";
// The path of the conversion request: "BLOCK", the block type, the block ID, the profile group.
constexpr std::string_view kPathHead = "BLOCK";
constexpr std::string_view kProfileGroup = "RAD_PR2S";

using PropertyRecord = Record<TK_PROFILE_NAME_WIDTH>;

// What one property's read needs besides its name.
struct ProfileRead {
  LateBoundSet& ResultSet;
  BlockIDBuffer& BlockID;
  const std::string& BlockType;
  LONG Column;
  std::string_view Prefix;
  DOUBLE MissingThreshold;
};

// A type 1 profile: its stages as delivered, then converted when its basis is a mass flow.
void ReadStageProfile(const ProfileRead& read, PropertyRecord& property, LONG NSTAGE) {
  if (NSTAGE < 1) return;
  const ListSize stages(NSTAGE, "TKPRO1 stage");
  Array1<DOUBLE> values(stages.entries(), 0.0);
  auto basis = Record<TK_BASIS_WIDTH>::Blank();
  auto units = Record<TK_UNITS_WIDTH>::Blank();
  LONG column = read.Column, count = NSTAGE, status = 0;
  outside::Toolkit().TKPRO1(read.BlockID.data(), TK_ID_WIDTH, property.data(), TK_PROFILE_NAME_WIDTH, &column, &count,
                            FirstElement(values), basis.data(), TK_BASIS_WIDTH, units.data(), TK_UNITS_WIDTH, &status);
  if (status != 0) return;
  const int rows = stages.Rows(count);
  const std::string name = NameFromBytes(property.view());
  AddStageProfile(read.ResultSet, read.Prefix, rows, values, name, NameFromBytes(units.view()), read.MissingThreshold);
  AddMassFlowProfile(read.ResultSet, read.Prefix, rows, values, name, units, basis, read.BlockType, read.BlockID,
                     read.MissingThreshold);
}

// A type 2 profile: component by component in list order.
void ReadComponentProfile(const ProfileRead& read, PropertyRecord& property, LONG NSTAGE, LONG NCOMP) {
  if (NSTAGE < 1 || NCOMP < 1) return;
  const ListSize stages(NSTAGE, "TKPRO2 stage");
  const ListSize components(NCOMP, "TKPRO2 component");
  RecordArray<TK_COMPONENT_WIDTH> ids = BlankRecords<TK_COMPONENT_WIDTH>(components.entries());
  Array1<DOUBLE> values(CheckTableCells(stages.entries() * components.entries(), "TKPRO2 table"), 0.0);
  auto basis = Record<TK_BASIS_WIDTH>::Blank();
  auto units = Record<TK_UNITS_WIDTH>::Blank();
  LONG column = read.Column, component_count = NCOMP, stage_count = NSTAGE, status = 0;
  outside::Toolkit().TKPRO2(read.BlockID.data(), TK_ID_WIDTH, property.data(), TK_PROFILE_NAME_WIDTH, &column,
                            &component_count, FirstByte(ids), TK_COMPONENT_WIDTH, &stage_count, FirstElement(values),
                            basis.data(), TK_BASIS_WIDTH, units.data(), TK_UNITS_WIDTH, &status);
  if (status != 0) return;
  const int rows = stages.Rows(stage_count);
  const int columns = components.Rows(component_count);
  const StageTable table{values, components.announced()};
  const std::string name = NameFromBytes(property.view());
  const std::string units_text = NameFromBytes(units.view());
  for (int k = 1; k <= columns; ++k)
    AddComponentProfile(read.ResultSet, read.Prefix, rows, table, name, units_text, NameFromBytes(ids(k).view()), k,
                        read.MissingThreshold);
}

}  // namespace

void AddColumnProfiles(LateBoundSet& ResultSet, BlockIDBuffer& BlockID, const std::string& BlockType, LONG Column,
                       std::string_view Prefix, LONG NSTAGE, LONG NCOMP, LONG NPROP, DOUBLE MissingThreshold) {
  ListWalk list(FailureRule::Untrapped(), "TKPROP property", kSpareProperties);
  list.Size(NPROP);
  Array1<LONG> types(list.entries(), 0);
  RecordArray<TK_PROFILE_NAME_WIDTH> properties = BlankRecords<TK_PROFILE_NAME_WIDTH>(list.entries());
  LONG column = Column, count = NPROP, status = 0;
  list.Fill([&] {
    outside::Toolkit().TKPROP(BlockID.data(), TK_ID_WIDTH, &column, &count, FirstElement(types), FirstByte(properties),
                              TK_PROFILE_NAME_WIDTH, &status);
  });
  const ProfileRead read{ResultSet, BlockID, BlockType, Column, Prefix, MissingThreshold};
  list.Walk(count, [&](int p) {
    PropertyRecord property = properties(p);
    if (types(p) == kStageProfileType) {
      ReadStageProfile(read, property, NSTAGE);
    } else if (types(p) == kComponentProfileType) {
      ReadComponentProfile(read, property, NSTAGE, NCOMP);
    }
  });
}

void AddStageProfile(LateBoundSet& ResultSet, std::string_view Prefix, LONG Count, const Array1<DOUBLE>& Values,
                     std::string_view PropertyName, std::string_view Units, DOUBLE MissingThreshold) {
  const int stages = CheckCount16(Count, "stage profile");
  if (stages < 1) return;
  const std::vector<com::Bstr>& keys = ResultSet.StageKeys(Prefix, PropertyName, stages);
  const com::Bstr units = HeldCopy(Units);
  com::BstrBuffer value;
  for (int i = 1; i <= stages; ++i) {
    const DOUBLE number = Values(i);
    if (number >= MissingThreshold) continue;
    ResultSet.Add(keys[static_cast<std::size_t>(i - 1)].get(), HoldText(value, ValueText(number)), units.get());
  }
}

void AddMassFlowProfile(LateBoundSet& ResultSet, std::string_view Prefix, LONG Count, Array1<DOUBLE>& Values,
                        std::string_view PropertyName, Record<TK_UNITS_WIDTH>& Units, Record<TK_BASIS_WIDTH>& Basis,
                        const std::string& BlockType, BlockIDBuffer& BlockID, DOUBLE MissingThreshold) {
  if (NameFromBytes(Basis.view()) != kMassFlowBasis) return;
  std::array<Str16, 4> path = {ToStr16(kPathHead), ToStr16(BlockType), ToStr16(com::FromCodePage(BlockID.view())),
                               ToStr16(kProfileGroup)};
  std::array<Str16, 1> list = {ToStr16("")};
  static_assert(sizeof path == 4 * TK_PATH_RECORD_WIDTH, "the path records lie back to back");
  LONG path_count = static_cast<LONG>(path.size()), list_count = static_cast<LONG>(list.size());
  LONG count = Count, status = 0;
  outside::Toolkit().TKPRFR(BlockID.data(), TK_ID_WIDTH, reinterpret_cast<char*>(path[0].s16), TK_PATH_RECORD_WIDTH,
                            &path_count, reinterpret_cast<char*>(list[0].s16), TK_PATH_RECORD_WIDTH, &list_count,
                            &count, FirstElement(Values), Basis.data(), TK_BASIS_WIDTH, Units.data(), TK_UNITS_WIDTH,
                            &status);
  if (status != 0) return;
  std::string name(PropertyName);
  name += '_';
  name += kMassFlowBasis;
  AddStageProfile(ResultSet, Prefix, count, Values, name, NameFromBytes(Units.view()), MissingThreshold);
}

void AddComponentProfile(LateBoundSet& ResultSet, std::string_view Prefix, LONG Count, const StageTable& Table,
                         std::string_view PropertyName, std::string_view Units, std::string_view ComponentID,
                         int ComponentIndex, DOUBLE MissingThreshold) {
  const int stages = CheckCount16(Count, "stage profile");
  if (stages < 1) return;
  const std::vector<com::Bstr>& keys = ResultSet.StageKeys(Prefix, PropertyName, stages);
  const com::Bstr units = HeldCopy(Units);
  const com::Bstr component = HeldCopy(ComponentID);
  const bool markers = !ComponentID.empty();
  com::BstrBuffer value;
  for (int i = 1; i <= stages; ++i) {
    const DOUBLE number = Table.At(i, ComponentIndex);
    if (number < MissingThreshold)
      ResultSet.Add(keys[static_cast<std::size_t>(i - 1)].get(), HoldText(value, ValueText(number)), units.get(),
                    component.get());
    if (!markers) continue;
    const LateBoundSet::StageMarkerNames& names = ResultSet.StageMarkers(i);
    ResultSet.Add(names.ref_name_vapour.get(), component.get(), ResultSet.RefNameMarker(), component.get());
    ResultSet.Add(names.ref_name_liquid.get(), component.get(), ResultSet.RefNameMarker(), component.get());
    ResultSet.Add(names.db_name.get(), static_cast<BSTR>(nullptr), ResultSet.DbNameMarker(), component.get());
  }
}

}  // namespace corvane
