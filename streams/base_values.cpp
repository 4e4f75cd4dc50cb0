// The base values of a stream (TKSTRM): one key per property, qualifier and substream.
#include "outside/toolkit.h"
#include "reader/host_objects.h"
#include "reader/text.h"
#include "streams/leading_number.h"
#include "reader/result_name.h"
#include "streams/stream_walk.h"

namespace corvane {

namespace {

constexpr int kNamesPerValue = 4;  // property, substream, component, qualifier
constexpr int kNameWidth = TK_BASE_NAME_WIDTH;
constexpr int kTextWidth = TK_VALUE_TEXT_WIDTH;
constexpr int kUnitsWidth = TK_UNITS_WIDTH;

struct ItemTexts {
  std::string name, value, units, component;
};

ItemTexts ReadItem(IStreamResultItem* item) {
  ItemTexts texts;
  com::Bstr text;
  CheckHost(item->get_Name(text.out()), "StreamResultItem.Name");
  texts.name = text.utf8();
  CheckHost(item->get_Value(text.out()), "StreamResultItem.Value");
  texts.value = text.utf8();
  CheckHost(item->get_Units(text.out()), "StreamResultItem.Units");
  texts.units = text.utf8();
  CheckHost(item->get_Component(text.out()), "StreamResultItem.Component");
  texts.component = text.utf8();
  return texts;
}

// The solid substream's total flow added into the mixed total of the same property, when that is
// held with the same units text.
void MergeSolidFlow(IStreamResultSet* set, std::string_view property, std::string_view value,
                    std::string_view units) {
  com::Ref<IStreamResultItem> item = FindItem(set, property);
  if (!item) return;
  ItemTexts total = ReadItem(item.get());
  if (total.units != units) return;
  std::optional<double> held = LeadingNumber(total.value);
  std::optional<double> solid = LeadingNumber(value);
  if (!held || !solid) return;
  AddEntry(set, total.name, ValueText(*held + *solid), total.units, total.component);
}

// The mixed molecular weight blanked when the solid substream has one of its own.
void BlankMixedWeight(IStreamResultSet* set, std::string_view property) {
  com::Ref<IStreamResultItem> item = FindItem(set, property);
  if (!item) return;
  ItemTexts mixed = ReadItem(item.get());
  if (mixed.value.empty()) return;
  AddEntry(set, mixed.name, "", mixed.units, mixed.component);
}

}  // namespace

void AddBaseValues(StreamWalk& walk, LONG count) {
  if (count <= 0) return;
  ListWalk list(walk.Rule, "TKSTRM value");
  if (!list.Size(count)) return;
  RecordArray<kNameWidth> names = BlankRecords<kNameWidth>(list.entries(kNamesPerValue));
  Array1<DOUBLE> values(list.entries(), 0.0);
  RecordArray<kTextWidth> texts = BlankRecords<kTextWidth>(list.entries());
  RecordArray<kUnitsWidth> units = BlankRecords<kUnitsWidth>(list.entries());
  LONG status = 0;
  list.Fill([&] {
    outside::Toolkit().TKSTRM(walk.StreamID.data(), TK_ID_WIDTH, &count, FirstByte(names), kNameWidth,
                              FirstElement(values), FirstByte(texts), kTextWidth, FirstByte(units), kUnitsWidth,
                              &status);
  });

  IStreamResultSet* set = walk.Set;
  list.Walk(count, [&](int i) {
    DOUBLE value = values(i);
    if (value >= walk.MissingThreshold) return;
    const long long first_name = static_cast<long long>(i - 1) * kNamesPerValue + 1;
    std::string property = NameFromBytes(names(first_name).view());
    std::string substream = NameFromBytes(names(first_name + 1).view());
    std::string component = NameFromBytes(names(first_name + 2).view());
    std::string qualifier = NameFromBytes(names(first_name + 3).view());
    std::string key = ComposeResultName(property, qualifier, substream, "", "");
    if (key.empty()) return;
    std::string value_text = ValueText(value);
    std::string units_text = NameFromBytes(units(i).view());

    walk.Rule.StartIgnoring();
    if (key == "MASSFLMX_CISOLID" || key == "MOLEFLMX_CISOLID")
      walk.Rule.Run([&] { MergeSolidFlow(set, property, value_text, units_text); });
    if (key == "MWMX_CISOLID") walk.Rule.Run([&] { BlankMixedWeight(set, property); });
    BSTR component_text = HoldText(walk.Component, component);
    walk.Rule.Run([&] {
      AddEntry(set, HoldText(walk.Key, key), HoldText(walk.Value, value_text), HoldText(walk.Units, units_text),
               component_text);
    });
    if (!component.empty()) {
      if (substream == "MIXED") substream.clear();
      walk.Rule.Run([&] { walk.Refs.Add(substream, component_text); });
    }
  });
}

}  // namespace corvane
