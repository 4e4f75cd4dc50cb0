// The streams of a summary file: their IDs and types, base values and property-set values.
#include "toolkit/read_tables.h"

namespace corvane::toolkit::detail {

namespace {

constexpr Field<BaseValue> kBaseValueFields[] = {
    Text<&BaseValue::property>("property").Required(),
    Text<&BaseValue::substream>("substream"),
    Text<&BaseValue::component>("component").Component(),
    Text<&BaseValue::qualifier>("qualifier"),
    Real<&BaseValue::value>("value"),
    Text<&BaseValue::quantity>("quantity"),
    Text<&BaseValue::units>("units"),
};
constexpr RecordTable<BaseValue> kBaseValues{kBaseValueFields};

constexpr Field<PropertyValue> kPropertyValueFields[] = {
    Text<&PropertyValue::property>("property").Required(),
    Text<&PropertyValue::set>("set").Offset(),
    Text<&PropertyValue::substream>("substream"),
    Text<&PropertyValue::phase>("phase"),
    Text<&PropertyValue::component>("component").Component(),
    Text<&PropertyValue::qualifier1>("qualifier1"),
    Text<&PropertyValue::qualifier2>("qualifier2"),
    Real<&PropertyValue::value>("value"),
    Text<&PropertyValue::quantity>("quantity"),
    Text<&PropertyValue::units>("units"),
};
constexpr std::size_t kSetRow = RowOf(kPropertyValueFields, "set");

// A property value that names a property set must name one that lists its property.
bool NeedPropertySet(ReadState& state, const Place&, PropertyValue& value, const FieldSites& sites) {
  if (value.set != kNoText) state.NeedPropertySet(value.set, value.property, sites.At(kSetRow));
  return true;
}
constexpr RecordTable<PropertyValue> kPropertyValues{kPropertyValueFields, &NeedPropertySet};

constexpr std::string_view kStreamTypes[] = {"MATERIAL", "HEAT", "WORK"};

constexpr Field<Stream> kStreamFields[] = {
    Id<&Stream::id>("id", kStreamIdWidth).Names("stream ").Required().Offset(),
    Text<&Stream::type>("type").OneOf(kStreamTypes).Required(),
    List<&Stream::values, kBaseValues>("values", "a base value").Unnumbered(),
    List<&Stream::property_values, kPropertyValues>("property_values", "a property value").Unnumbered(),
};
constexpr std::size_t kStreamIdRow = RowOf(kStreamFields, "id");

bool NoteStreamId(ReadState& state, const Place&, Stream&, const FieldSites& sites) {
  state.stream_offsets.push_back(sites.At(kStreamIdRow));
  return true;
}

}  // namespace

constexpr RecordTable<Stream> kStreams{kStreamFields, &NoteStreamId};

}  // namespace corvane::toolkit::detail
