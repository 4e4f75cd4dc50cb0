// The column part of a block: columns with their stage profiles, tray and packing sections,
// strippers and rate-based results; internal streams, the thermosyphon reboiler and pumparounds.
#include <unordered_set>

#include "toolkit/read_tables.h"

namespace corvane::toolkit::detail {

namespace {

constexpr std::size_t kProfileNameWidth = TK_PROFILE_NAME_WIDTH;
constexpr std::size_t kSectionTypeWidth = TK_SECTION_TYPE_WIDTH;
constexpr std::size_t kSectionVariableWidth = TK_SECTION_VARIABLE_WIDTH;
constexpr std::size_t kFlagWidth = TK_SECTION_FLAG_WIDTH;
constexpr std::size_t kReboilerNameWidth = TK_REBOILER_TEXT_WIDTH;
constexpr std::size_t kStripperNameWidth = TK_STRIPPER_NAME_WIDTH;

// ---- Stage profiles ----

constexpr Field<Profile> kProfileFields[] = {
    Id<&Profile::property>("property", kProfileNameWidth).Required(),
    Text<&Profile::basis>("basis"),
    Text<&Profile::units>("units"),
    Reals<&Profile::values>("values").Offset(),
    RealRows<&Profile::values>("component_values").Offset(),
};
constexpr std::size_t kValuesRow = RowOf(kProfileFields, "values");
constexpr std::size_t kComponentValuesRow = RowOf(kProfileFields, "component_values");

// A profile holds one value per stage, or per component and stage.
bool CheckProfileKind(ReadState& state, const Place& place, Profile& profile, const FieldSites& sites) {
  if (sites.Given(kValuesRow) == sites.Given(kComponentValuesRow))
    return state.json.Reject(sites.object, Within(place.where) +
                                             "a profile holds exactly one of \"values\" and \"component_values\"");
  profile.per_component = sites.Given(kComponentValuesRow);
  return true;
}
constexpr RecordTable<Profile> kProfiles{kProfileFields, &CheckProfileKind};

// Checks a profile's size against its column's stages and components.
bool CheckProfile(JsonReader& json, const std::string& where, const ColumnData& column, const Profile& profile,
                  const FieldSites& sites) {
  const FieldSites::Noted& rows = sites.Of(kComponentValuesRow);
  const std::size_t values = sites.At(profile.per_component ? kComponentValuesRow : kValuesRow);
  const std::size_t stages = static_cast<std::size_t>(column.stages);
  const std::size_t given = profile.per_component ? rows.offsets.size() : profile.values.size();
  std::string profile_where = where + ", profile " + Named(profile.property);
  if (given != stages)
    return json.Reject(values, Within(profile_where) + "the profile holds " + Count(given, "stage", "stages") +
                                 ", the column has " + Count(stages, "stage", "stages"));
  for (std::size_t i = 0; i < rows.offsets.size(); ++i)
    if (rows.lengths[i] != column.components.size())
      return json.Reject(rows.offsets[i], Within(profile_where) + "a row of \"component_values\" holds " +
                                            Count(rows.lengths[i], "value", "values") + ", the column lists " +
                                            Count(column.components.size(), "component", "components"));
  return true;
}

// ---- Sections ----

constexpr Field<SectionProfile> kSectionProfileFields[] = {
    Id<&SectionProfile::name>("name", kSectionVariableWidth).Required(),
    Text<&SectionProfile::flag>("flag").Width(kFlagWidth, "is one character or empty"),
    Text<&SectionProfile::basis>("basis"),
    Text<&SectionProfile::units>("units"),
    Reals<&SectionProfile::values>("values").Given().Offset(),
};
constexpr std::size_t kSectionValuesRow = RowOf(kSectionProfileFields, "values");
constexpr RecordTable<SectionProfile> kSectionProfiles{kSectionProfileFields};

constexpr Field<Section> kSectionFields[] = {
    Id<&Section::type>("type", kSectionTypeWidth).Required(),
    Integer<&Section::number>("number").Given(),
    Integers<&Section::stages>("stages"),
    Entries<&Section::results, kTypedEntries>("results", "results entry"),
    List<&Section::profiles, kSectionProfiles>("profiles", "profile").Noting(),
};
constexpr std::size_t kSectionProfilesRow = RowOf(kSectionFields, "profiles");

// Every profile holds one value per point; each name and flag is listed once, and indexed.
bool CheckSection(ReadState& state, const Place& place, Section& section, const FieldSites& sites) {
  JsonReader& json = state.json;
  const FieldSites::Noted& profiles = sites.Of(kSectionProfilesRow);
  for (std::size_t i = 0; i < section.profiles.size(); ++i) {
    const SectionProfile& profile = section.profiles[i];
    if (profile.values.size() != section.stages.size())
      return json.Reject(profiles.items[i].At(kSectionValuesRow),
                       "in " + place.where + ", profile " + Named(profile.name) + ": it holds " +
                           Count(profile.values.size(), "value", "values") + ", the section has " +
                           Count(section.stages.size(), "point", "points"));
    auto [at, added] = section.profile_index.emplace(SectionProfileKey(profile.name, profile.flag), i);
    if (!added)
      return json.Reject(profiles.items[i].object, Within(place.where) + "the profile " + Named(profile.name) +
                                                     " with flag " + Named(profile.flag) + " is listed twice");
  }
  return true;
}
constexpr RecordTable<Section> kSections{kSectionFields, &CheckSection};

// ---- Columns ----

constexpr Field<Pumparound> kPumparoundFields[] = {
    Entries<&Pumparound::results, kTypedEntries>("results", "results entry"),
};
constexpr RecordTable<Pumparound> kPumparounds{kPumparoundFields};

constexpr Field<Stripper> kStripperFields[] = {
    Text<&Stripper::name>("name").Width(kStripperNameWidth),
    Entries<&Stripper::results, kRealEntries>("results", "results entry"),
};
constexpr RecordTable<Stripper> kStrippers{kStripperFields};

constexpr Field<ColumnData> kColumnFields[] = {
    Integer<&ColumnData::stages>("stages", 0, static_cast<long long>(kMaxListEntries)).Given(),
    Ids<&ColumnData::components>("components", kComponentIdWidth).Noting(),
    List<&ColumnData::profiles, kProfiles>("profiles", "profile").Noting(),
    List<&ColumnData::sections, kSections>("sections", "section").Noting(),
    Part<&ColumnData::stripper, kStrippers>("stripper", "its stripper"),
    List<&ColumnData::pumparounds, kPumparounds>("pumparounds", "pumparound"),
    Entries<&ColumnData::rate_based, kRealEntries>("rate_based", "rate_based entry"),
};
constexpr std::size_t kComponentsRow = RowOf(kColumnFields, "components");
constexpr std::size_t kProfilesRow = RowOf(kColumnFields, "profiles");
constexpr std::size_t kSectionsRow = RowOf(kColumnFields, "sections");

// Components, profiles and sections are listed once each (and indexed); every profile fits the
// column's stages and components.
bool CheckColumn(ReadState& state, const Place& place, ColumnData& column, const FieldSites& sites) {
  JsonReader& json = state.json;
  const std::string& where = place.where;
  const std::vector<std::size_t>& component_offsets = sites.Of(kComponentsRow).offsets;
  std::unordered_set<std::string> components;
  for (std::size_t i = 0; i < column.components.size(); ++i) {
    if (!components.insert(column.components[i]).second)
      return json.Reject(component_offsets[i],
                       Within(where) + "the component " + Named(column.components[i]) + " is listed twice");
    state.NeedComponent(column.components[i], component_offsets[i]);
  }
  const FieldSites::Noted& profiles = sites.Of(kProfilesRow);
  for (std::size_t i = 0; i < column.profiles.size(); ++i) {
    if (!CheckProfile(json, where, column, column.profiles[i], profiles.items[i])) return false;
    if (!column.profile_index.emplace(column.profiles[i].property, i).second)
      return json.Reject(profiles.items[i].object,
                       Within(where) + "the profile " + Named(column.profiles[i].property) + " is listed twice");
  }
  const FieldSites::Noted& sections = sites.Of(kSectionsRow);
  for (std::size_t i = 0; i < column.sections.size(); ++i)
    if (!column.section_index.emplace(SectionKey(column.sections[i].type, column.sections[i].number), i).second)
      return json.Reject(sections.items[i].object, Within(where) + "the section " + Named(column.sections[i].type) +
                                                     " " + std::to_string(column.sections[i].number) +
                                                     " is listed twice");
  return true;
}
constexpr RecordTable<ColumnData> kColumns{kColumnFields, &CheckColumn};

// ---- Internal streams, the thermosyphon reboiler, pumparounds ----

constexpr Field<InternalStream> kInternalStreamFields[] = {
    Integer<&InternalStream::start_column>("start_column", 1, kMaxListEntries),
    Integer<&InternalStream::start_stage>("start_stage", 1, kMaxListEntries),
    Integer<&InternalStream::stop_column>("stop_column", 1, kMaxListEntries),
    Integer<&InternalStream::stop_stage>("stop_stage", 1, kMaxListEntries),
    Real<&InternalStream::temperature>("temperature"),
    Real<&InternalStream::pressure>("pressure"),
    Real<&InternalStream::duty>("duty"),
    Real<&InternalStream::vapor_fraction>("vapor_fraction"),
    Real<&InternalStream::mole_flow>("mole_flow"),
    Real<&InternalStream::mass_flow>("mass_flow"),
    Real<&InternalStream::volume_flow>("volume_flow"),
};

// The four ends are given together.
bool CheckInternalStream(ReadState& state, const Place& place, InternalStream&, const FieldSites& sites) {
  for (std::string_view end : {"start_column", "start_stage", "stop_column", "stop_stage"})
    if (!sites.Given(RowOf(kInternalStreamFields, end)))
      return state.json.Reject(sites.object, Within(place.where) + "\"start_column\", \"start_stage\", \"stop_column\" "
                                                                 "and \"stop_stage\" are required");
  return true;
}
constexpr RecordTable<InternalStream> kInternalStreams{kInternalStreamFields, &CheckInternalStream};

constexpr Field<Thermosyphon> kThermosyphonFields[] = {
    Entries<&Thermosyphon::results, kRealEntries>("results", "results entry"),
    Texts<&Thermosyphon::properties>("properties"),
    Texts<&Thermosyphon::locations>("locations"),
    RealRows<&Thermosyphon::table>("table"),
};
constexpr std::size_t kTableRow = RowOf(kThermosyphonFields, "table");

// Results, properties and locations are there, names fit their records, and the table holds a
// row per property and a value per location.
bool CheckThermosyphon(ReadState& state, const Place& place, Thermosyphon& reboiler, const FieldSites& sites) {
  JsonReader& json = state.json;
  const std::string& where = place.where;
  const std::size_t offset = sites.object;
  const FieldSites::Noted& rows = sites.Of(kTableRow);
  if (reboiler.results.empty() || reboiler.properties.empty() || reboiler.locations.empty())
    return json.Reject(offset, Within(where) + "a thermosyphon reboiler has results, properties and locations");
  for (const std::string& name : reboiler.properties)
    if (name.size() > kReboilerNameWidth)
      return json.Reject(offset, Within(where) + "the property " + Named(name) + " is longer than 8 characters");
  for (const std::string& name : reboiler.locations)
    if (name.size() > kReboilerNameWidth)
      return json.Reject(offset, Within(where) + "the location " + Named(name) + " is longer than 8 characters");
  if (rows.offsets.size() != reboiler.properties.size())
    return json.Reject(offset, Within(where) + "the table holds " + Count(rows.offsets.size(), "row", "rows") +
                                 ", one per property is " + Count(reboiler.properties.size(), "row", "rows"));
  for (std::size_t i = 0; i < rows.offsets.size(); ++i)
    if (rows.lengths[i] != reboiler.locations.size())
      return json.Reject(rows.offsets[i], Within(where) + "a row of the table holds " +
                                            Count(rows.lengths[i], "value", "values") + ", one per location is " +
                                            Count(reboiler.locations.size(), "value", "values"));
  return true;
}
constexpr RecordTable<Thermosyphon> kThermosyphons{kThermosyphonFields, &CheckThermosyphon};


constexpr Field<ColumnModel> kColumnModelFields[] = {
    List<&ColumnModel::columns, kColumns>("columns", "column"),
    List<&ColumnModel::internal_streams, kInternalStreams>("internal_streams", "internal stream").Noting(),
    Part<&ColumnModel::thermosyphon, kThermosyphons>("thermosyphon", "its thermosyphon reboiler"),
    List<&ColumnModel::pumparounds, kPumparounds>("pumparounds", "pumparound").Offset(),
};
constexpr std::size_t kInternalStreamsRow = RowOf(kColumnModelFields, "internal_streams");
constexpr std::size_t kBlockPumparoundsRow = RowOf(kColumnModelFields, "pumparounds");

// Every internal stream starts and stops at a stage of a column the block has. The block's
// pumparounds are column 1's, which then lists none of its own.
bool CheckColumnModel(ReadState& state, const Place& place, ColumnModel& model, const FieldSites& sites) {
  if (!model.pumparounds.empty()) {
    const std::size_t at = sites.At(kBlockPumparoundsRow);
    if (model.columns.empty())
      return state.json.Reject(at, Within(place.ItemBase()) + "the pumparounds lie on column 1, which the block lacks");
    if (!model.columns[0].pumparounds.empty())
      return state.json.Reject(at, Within(place.ItemBase()) +
                                       "column 1's pumparounds are given twice, by the block and by the column");
  }
  const FieldSites::Noted& streams = sites.Of(kInternalStreamsRow);
  for (std::size_t i = 0; i < model.internal_streams.size(); ++i) {
    const InternalStream& stream = model.internal_streams[i];
    const int ends[2][2] = {{stream.start_column, stream.start_stage}, {stream.stop_column, stream.stop_stage}};
    for (const auto& end : ends) {
      std::string item_where = Join(place.ItemBase(), "internal stream", i + 1);
      if (static_cast<std::size_t>(end[0]) > model.columns.size())
        return state.json.Reject(streams.items[i].object,
                               Within(item_where) + "the block has no column " + std::to_string(end[0]));
      if (end[1] > model.columns[static_cast<std::size_t>(end[0]) - 1].stages)
        return state.json.Reject(streams.items[i].object, Within(item_where) + "column " + std::to_string(end[0]) +
                                                            " has no stage " + std::to_string(end[1]));
    }
  }
  return true;
}

}  // namespace

constexpr RecordTable<ColumnModel> kColumnModel{kColumnModelFields, &CheckColumnModel};

}  // namespace corvane::toolkit::detail
