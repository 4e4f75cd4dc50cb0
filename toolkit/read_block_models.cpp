// The model parts of a block besides the column: heating and cooling curves, compressor tables,
// pipe results, exchanger lists and equilibrium results.
#include "toolkit/read_tables.h"

namespace corvane::toolkit::detail {

namespace {

constexpr std::size_t kCurveIdWidth = 8;
constexpr std::size_t kCurvePropertyWidth = 16;

// ---- Heating and cooling curves ----

constexpr Field<CurvePoint> kCurvePointFields[] = {
    Integer<&CurvePoint::flag>("flag"),
    Real<&CurvePoint::temperature>("temperature"),
    Real<&CurvePoint::pressure>("pressure"),
    Real<&CurvePoint::vapor_fraction>("vapor_fraction"),
    Real<&CurvePoint::duty>("duty"),
};
constexpr RecordTable<CurvePoint> kCurvePoints{kCurvePointFields};

constexpr Field<CurveProperty> kCurvePropertyFields[] = {
    Text<&CurveProperty::property>("property"),
    Text<&CurveProperty::substream>("substream"),
    Text<&CurveProperty::phase>("phase"),
    Text<&CurveProperty::component>("component").Component(),
    Text<&CurveProperty::qualifier1>("qualifier1"),
    Text<&CurveProperty::qualifier2>("qualifier2"),
    Reals<&CurveProperty::values>("values").Given().Offset(),
    Text<&CurveProperty::quantity>("quantity"),
    Text<&CurveProperty::units>("units"),
};
constexpr std::size_t kCurveValuesRow = RowOf(kCurvePropertyFields, "values");
constexpr RecordTable<CurveProperty> kCurveProperties{kCurvePropertyFields};

constexpr Field<Curve> kCurveFields[] = {
    Id<&Curve::id>("id", kCurveIdWidth).Required(),
    Id<&Curve::property>("property", kCurvePropertyWidth).Required(),
    Integer<&Curve::tag>("tag"),
    List<&Curve::points, kCurvePoints>("points", "point"),
    List<&Curve::properties, kCurveProperties>("properties", "property").Noting(),
};
constexpr std::size_t kCurvePropertiesRow = RowOf(kCurveFields, "properties");

// Every property holds one value per point.
bool CheckCurve(ReadState& state, const Place& place, Curve& curve, const FieldSites& sites) {
  const FieldSites::Noted& properties = sites.Of(kCurvePropertiesRow);
  for (std::size_t i = 0; i < curve.properties.size(); ++i)
    if (curve.properties[i].values.size() != curve.points.size())
      return state.json.Reject(properties.items[i].At(kCurveValuesRow),
                             Within(place.where) + "property " + std::to_string(i + 1) + " holds " +
                                 Count(curve.properties[i].values.size(), "value", "values") + ", the curve has " +
                                 Count(curve.points.size(), "point", "points"));
  return true;
}

// ---- Compressor tables ----

constexpr Field<StageField> kStageFieldFields[] = {
    Text<&StageField::name>("name").Required(),
    Text<&StageField::quantity>("quantity"),
    Text<&StageField::units>("units"),
};
constexpr RecordTable<StageField> kStageFields{kStageFieldFields};

constexpr Field<StageTable> kStageTableFields[] = {
    List<&StageTable::fields, kStageFields>("fields", "field"),
    RealRows<&StageTable::values>("rows"),
};
constexpr std::size_t kStageRowsRow = RowOf(kStageTableFields, "rows");

// Every row holds one value per field.
bool CheckStageTable(ReadState& state, const Place& place, StageTable& table, const FieldSites& sites) {
  const FieldSites::Noted& rows = sites.Of(kStageRowsRow);
  table.rows = rows.lengths.size();
  for (std::size_t i = 0; i < rows.lengths.size(); ++i)
    if (rows.lengths[i] != table.fields.size())
      return state.json.Reject(rows.offsets[i], Within(place.where) + "row " + std::to_string(i + 1) + " holds " +
                                                  Count(rows.lengths[i], "value", "values") + ", the table has " +
                                                  Count(table.fields.size(), "field", "fields"));
  return true;
}
constexpr RecordTable<StageTable> kStageTables{kStageTableFields, &CheckStageTable};

constexpr Field<Compressor> kCompressorFields[] = {
    Part<&Compressor::stages, kStageTables>("stages", "compressor stages"),
    Part<&Compressor::intercoolers, kStageTables>("intercoolers", "compressor intercoolers"),
    Part<&Compressor::performance, kStageTables>("performance", "compressor performance"),
};

// ---- Pipes ----

constexpr Field<PipeEntry> kPipeEntryFields[] = {
    Text<&PipeEntry::name>("name").Required(),
    Real<&PipeEntry::inlet>("inlet"),
    Real<&PipeEntry::outlet>("outlet"),
    Text<&PipeEntry::inlet_text>("inlet_text"),
    Text<&PipeEntry::outlet_text>("outlet_text"),
    Text<&PipeEntry::quantity>("quantity"),
    Text<&PipeEntry::units>("units"),
};

// An entry holds reals or texts; a text entry has no reals.
bool CheckPipeEntry(ReadState& state, const Place& place, PipeEntry& entry, const FieldSites& sites) {
  constexpr std::size_t kInlet = RowOf(kPipeEntryFields, "inlet"), kOutlet = RowOf(kPipeEntryFields, "outlet");
  constexpr std::size_t kInletText = RowOf(kPipeEntryFields, "inlet_text");
  constexpr std::size_t kOutletText = RowOf(kPipeEntryFields, "outlet_text");
  const bool reals = sites.Given(kInlet) || sites.Given(kOutlet);
  const bool texts = sites.Given(kInletText) || sites.Given(kOutletText);
  if (reals == texts)
    return state.json.Reject(sites.object, Within(place.where) +
                                             "an entry holds \"inlet\" and \"outlet\" reals or \"inlet_text\" and "
                                             "\"outlet_text\", not both kinds and not neither");
  entry.type = texts ? ValueType::kText : ValueType::kReal;
  if (texts) entry.inlet = entry.outlet = 0.0;
  return true;
}
constexpr RecordTable<PipeEntry> kPipeEntries{kPipeEntryFields, &CheckPipeEntry};

constexpr Field<PipeComponent> kPipeComponentFields[] = {
    Id<&PipeComponent::component>("component", kComponentIdWidth).Required().Component(),
    Real<&PipeComponent::inlet>("inlet"),
    Real<&PipeComponent::outlet>("outlet"),
    Text<&PipeComponent::quantity>("quantity"),
    Text<&PipeComponent::units>("units"),
};
constexpr std::size_t kPipeComponentRow = RowOf(kPipeComponentFields, "component");
constexpr RecordTable<PipeComponent> kPipeComponents{kPipeComponentFields};

constexpr Field<Pipe> kPipeFields[] = {
    List<&Pipe::results, kPipeEntries>("results", "pipe result"),
    List<&Pipe::components, kPipeComponents>("components", "pipe component").Noting(),
};
constexpr std::size_t kPipeComponentsRow = RowOf(kPipeFields, "components");

// Each component is listed once, and indexed.
bool CheckPipe(ReadState& state, const Place& place, Pipe& pipe, const FieldSites& sites) {
  const FieldSites::Noted& components = sites.Of(kPipeComponentsRow);
  for (std::size_t i = 0; i < pipe.components.size(); ++i)
    if (!pipe.component_index.emplace(pipe.components[i].component, i).second)
      return state.json.Reject(components.items[i].At(kPipeComponentRow),
                             Within(place.where) + "the component " + Named(pipe.components[i].component) +
                                 " is listed twice");
  return true;
}

// ---- Exchangers and equilibrium ----

constexpr Field<Exchanger> kExchangerFields[] = {
    Entries<&Exchanger::details, kRealEntries>("details", "details entry"),
    Entries<&Exchanger::hydraulics, kRealEntries>("hydraulics", "hydraulics entry"),
    Entries<&Exchanger::shell, kTypedEntries>("shell", "shell entry"),
    Entries<&Exchanger::tube, kTypedEntries>("tube", "tube entry"),
    Entries<&Exchanger::baffles, kTypedEntries>("baffles", "baffles entry"),
    Entries<&Exchanger::nozzles, kRealEntries>("nozzles", "nozzles entry"),
};

constexpr Field<EquilibriumEntry> kEquilibriumFields[] = {
    Id<&EquilibriumEntry::component>("component", kComponentIdWidth).Required().Component(),
    Real<&EquilibriumEntry::f>("f"),
    Real<&EquilibriumEntry::x>("x"),
    Real<&EquilibriumEntry::y>("y"),
    Real<&EquilibriumEntry::rk>("rk"),
    Real<&EquilibriumEntry::x2>("x2"),
    Real<&EquilibriumEntry::rk2>("rk2"),
};
static_assert(RowOf(kEquilibriumFields, "component") == kEquilibriumComponentRow);

}  // namespace

constexpr RecordTable<Curve> kCurves{kCurveFields, &CheckCurve};
constexpr RecordTable<Compressor> kCompressor{kCompressorFields};
constexpr RecordTable<Pipe> kPipe{kPipeFields, &CheckPipe};
constexpr RecordTable<Exchanger> kExchanger{kExchangerFields};
constexpr RecordTable<EquilibriumEntry> kEquilibrium{kEquilibriumFields};

bool CheckCurves(ReadState& state, const Place& place, Block& block, const FieldSites::Noted& curves) {
  for (std::size_t i = 0; i < block.curves.size(); ++i) {
    const Curve& curve = block.curves[i];
    if (!block.curve_index.emplace(CurveKey(curve.id, curve.property, curve.tag), i).second)
      return state.json.Reject(curves.items[i].object, Within(place.where) + "the curve " + Named(curve.id) + " of " +
                                                         Named(curve.property) + " with tag " +
                                                         std::to_string(curve.tag) + " is listed twice");
  }
  return true;
}

}  // namespace corvane::toolkit::detail
