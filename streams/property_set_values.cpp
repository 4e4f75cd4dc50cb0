// The property-set values of a stream (TKSPRP): one key per property, qualifiers, phase and
// substream.
#include "com/ascii.h"
#include "outside/toolkit.h"
#include "reader/host_objects.h"
#include "reader/text.h"
#include "reader/result_name.h"
#include "streams/stream_walk.h"

namespace corvane {

namespace {

// The toolkit is handed this many entries beyond the count it announced.
constexpr LONG kSpareEntries = 10;
constexpr int kPropertyWidth = TK_PROPERTY_WIDTH;
constexpr int kSubstreamWidth = TK_SUBSTREAM_WIDTH;
constexpr int kPhaseWidth = TK_PHASE_WIDTH;
constexpr int kComponentWidth = TK_COMPONENT_WIDTH;
constexpr int kQualifierWidth = TK_QUALIFIER_WIDTH;
constexpr int kTextWidth = TK_VALUE_TEXT_WIDTH;
constexpr int kUnitsWidth = TK_UNITS_WIDTH;

}  // namespace

void AddPropertySetValues(StreamWalk& walk, LONG count) {
  if (count <= 0) return;
  ListWalk list(walk.Rule, "TKSPRP value", kSpareEntries);
  if (!list.Size(count)) return;
  const long long sized = list.entries();
  RecordArray<kPropertyWidth> properties = BlankRecords<kPropertyWidth>(sized);
  RecordArray<kSubstreamWidth> substreams = BlankRecords<kSubstreamWidth>(sized);
  RecordArray<kPhaseWidth> phases = BlankRecords<kPhaseWidth>(sized);
  RecordArray<kComponentWidth> components = BlankRecords<kComponentWidth>(sized);
  RecordArray<kQualifierWidth> qualifiers1 = BlankRecords<kQualifierWidth>(sized);
  RecordArray<kQualifierWidth> qualifiers2 = BlankRecords<kQualifierWidth>(sized);
  Array1<DOUBLE> values(sized, 0.0);
  RecordArray<kTextWidth> texts = BlankRecords<kTextWidth>(sized);
  RecordArray<kUnitsWidth> units = BlankRecords<kUnitsWidth>(sized);
  LONG status = 0;
  list.Fill([&] {
    outside::Toolkit().TKSPRP(walk.StreamID.data(), TK_ID_WIDTH, &count, FirstByte(properties), kPropertyWidth,
                              FirstByte(substreams), kSubstreamWidth, FirstByte(phases), kPhaseWidth,
                              FirstByte(components), kComponentWidth, FirstByte(qualifiers1), kQualifierWidth,
                              FirstByte(qualifiers2), kQualifierWidth, FirstElement(values), FirstByte(texts),
                              kTextWidth, FirstByte(units), kUnitsWidth, &status);
  });

  IStreamResultSet* set = walk.Set;
  list.Walk(count, [&](int i) {
    DOUBLE value = values(i);
    if (value >= walk.MissingThreshold) return;
    std::string property = NameFromBytes(properties(i).view());
    std::string substream = NameFromBytes(substreams(i).view());
    std::string qualifier2 = NameFromBytes(qualifiers2(i).view());
    std::string qualifier1 = NameFromBytes(qualifiers1(i).view());
    std::string phase = NameFromBytes(phases(i).view());
    std::string component = NameFromBytes(components(i).view());
    std::string key = ComposeResultName(property, qualifier2, substream, qualifier1, phase);
    if (key.empty()) return;
    std::string value_text = ValueText(value);
    std::string units_text = NameFromBytes(units(i).view());

    if (com::EqualsUpperAscii(property, "MUMX")) {
      if (com::EqualsUpperAscii(phase, "VAPOR")) {
        walk.VapourViscosity = value_text;
        walk.VapourViscosityUnits = units_text;
      } else if (com::EqualsUpperAscii(phase, "LIQUID")) {
        walk.LiquidViscosity = value_text;
        walk.LiquidViscosityUnits = units_text;
      }
    }

    walk.Rule.StartIgnoring();
    BSTR component_text = HoldText(walk.Component, component);
    walk.Rule.Run([&] {
      AddEntry(set, HoldText(walk.Key, key), HoldText(walk.Value, value_text), HoldText(walk.Units, units_text),
               component_text);
    });
    if (!component.empty()) walk.Rule.Run([&] { walk.Refs.Add(phase, component_text); });
  });
}

void AddDerivedViscosity(StreamWalk& walk) {
  bool vapour = !walk.VapourViscosity.empty();
  bool liquid = !walk.LiquidViscosity.empty();
  if (vapour == liquid) return;
  walk.Rule.Run([&] {
    if (vapour)
      AddEntry(walk.Set, "MUMX", walk.VapourViscosity, walk.VapourViscosityUnits, "");
    else
      AddEntry(walk.Set, "MUMX", walk.LiquidViscosity, walk.LiquidViscosityUnits, "");
  });
}

}  // namespace corvane
