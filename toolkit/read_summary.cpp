// The top of a summary file: its identification, the run and the components.
#include "toolkit/read_summary.h"

#include "com/codepage.h"
#include "toolkit/read_tables.h"

namespace corvane::toolkit {

namespace detail {

namespace {
constexpr std::string_view kFormatName = "corvane-summary";
constexpr int kFormatVersion = 1;

// The run's date and time: six numbers, each in its range.
bool ReadDateTime(ReadState& state, const Field<RunInfo>& f, std::size_t row, ondemand::value value, Place& place,
                  RunInfo& run, FieldSites& sites) {
  JsonReader& json = state.json;
  static const long long kLow[6] = {0, 1, 1, 0, 0, 0};
  static const long long kHigh[6] = {9999, 12, 31, 23, 59, 59};
  static const char* const kNames[6] = {"year", "month", "day", "hour", "minute", "second"};
  const std::string six = Within(place.where) + Quoted(f.key) + " holds six numbers";
  std::vector<int> parts;
  bool ok = json.Array(value, place.where, f.key, [&](ondemand::value element, std::size_t position) {
    if (position > 6) return json.Reject(json.OffsetOf(element), six);
    int part = 0;
    if (!json.Integer(element, place.where, std::string(f.key) + " " + kNames[position - 1], kLow[position - 1],
                      kHigh[position - 1], part))
      return false;
    parts.push_back(part);
    return true;
  });
  if (ok && parts.size() != 6) ok = json.Reject(sites.At(row), six);
  if (ok) std::copy(parts.begin(), parts.end(), run.date_time.begin());
  return ok;
}

constexpr Field<RunInfo> kRunFields[] = {
    Text<&RunInfo::program>("program"),
    Text<&RunInfo::name>("name"),
    Text<&RunInfo::date>("date"),
    Text<&RunInfo::input_file>("input_file"),
    Text<&RunInfo::title>("title"),
    Integer<&RunInfo::version>("version", 0, INT32_MAX),
    Custom<RunInfo>("date_time", &ReadDateTime),
};
constexpr RecordTable<RunInfo> kRun{kRunFields};

// A keyword of the pure-component properties, in the code page: 1 to 8 bytes.
bool IsKeyword(const std::string& keyword) { return !keyword.empty() && keyword.size() <= kKeywordWidth; }

// The pure-component properties of the component being read, by keyword: each value is filed at
// the component's position of its property.
bool ReadComponentProperties(ReadState& state, const Field<Component>&, std::size_t, ondemand::value value,
                             Place& place, Component&, FieldSites&) {
  JsonReader& json = state.json;
  Summary& summary = state.summary;
  const std::size_t index = summary.components.size();
  std::size_t offset = 0;
  return json.Object(value, place.where + ", its properties", offset,
                     [&](std::string_view keyword, ondemand::value number) {
                       std::string name = com::ToCodePage(keyword);
                       if (!IsKeyword(name)) {
                         json.Reject(json.OffsetOf(number), "in " + place.where + ": the property keyword " +
                                                              Quoted(keyword) + " must have 1 to " +
                                                              std::to_string(kKeywordWidth) + " characters");
                         return FieldOutcome::kFailed;
                       }
                       double real = 0;
                       if (!json.Real(number, place.where, keyword, real)) return FieldOutcome::kFailed;
                       ComponentProperty& property = summary.component_properties[name];
                       property.values.resize(index, json.missing());
                       property.values.push_back(real);
                       return FieldOutcome::kRead;
                     });
}

constexpr Field<Component> kComponentFields[] = {
    Id<&Component::id>("id", kComponentIdWidth).Names("component ").Required().Offset(),
    Text<&Component::alias>("alias"),
    Text<&Component::cas_number>("cas_number"),
    Custom<Component>("properties", &ReadComponentProperties),
};
constexpr std::size_t kComponentIdRow = RowOf(kComponentFields, "id");

bool NoteComponentId(ReadState& state, const Place&, Component&, const FieldSites& sites) {
  state.component_offsets.push_back(sites.At(kComponentIdRow));
  return true;
}
constexpr RecordTable<Component> kComponents{kComponentFields, &NoteComponentId};

struct ExtraComponent {
  std::string id;
};
constexpr Field<ExtraComponent> kExtraComponentFields[] = {
    Id<&ExtraComponent::id>("id", kComponentIdWidth).Required().Offset(),
};

bool NoteExtraComponentId(ReadState& state, const Place&, ExtraComponent&, const FieldSites& sites) {
  state.extra_offsets.push_back(sites.At(0));
  return true;
}
constexpr RecordTable<ExtraComponent> kExtraComponents{kExtraComponentFields, &NoteExtraComponentId};

bool ReadExtraComponents(ReadState& state, const Field<Summary>& f, std::size_t, ondemand::value value,
                         Place& place, Summary& summary, FieldSites&) {
  std::vector<ExtraComponent> extras;
  if (!ReadList(state, value, place, f.key, "extra component", true, ListWhere::kRecord, kExtraComponents, extras,
                nullptr))
    return false;
  for (ExtraComponent& extra : extras) summary.extra_components.push_back(std::move(extra.id));
  return true;
}

// The units of the pure-component properties, by keyword.
bool ReadComponentPropertyUnits(ReadState& state, const Field<Summary>&, std::size_t, ondemand::value value,
                                Place&, Summary& summary, FieldSites&) {
  JsonReader& json = state.json;
  std::size_t offset = 0;
  return json.Object(value, "the component property units", offset,
                     [&](std::string_view keyword, ondemand::value field) {
                       std::string name = com::ToCodePage(keyword);
                       if (!IsKeyword(name)) {
                         json.Reject(json.OffsetOf(field), "in the component property units: the keyword " +
                                                             Quoted(keyword) + " must have 1 to " +
                                                             std::to_string(kKeywordWidth) + " characters");
                         return FieldOutcome::kFailed;
                       }
                       std::string units;
                       if (!json.Text(field, "the component property units", keyword, units))
                         return FieldOutcome::kFailed;
                       summary.component_properties[name].units = std::move(units);
                       return FieldOutcome::kRead;
                     });
}

// The name of the format: the file says what it is.
bool ReadFormat(ReadState& state, const Field<Summary>& f, std::size_t row, ondemand::value value, Place& place,
                Summary&, FieldSites& sites) {
  std::string name;
  if (!state.json.Utf8Text(value, place.where, f.key, name)) return false;
  if (name != kFormatName)
    return state.json.Reject(sites.At(row),
                           "\"format\" must be \"" + std::string(kFormatName) + "\": this is no summary file");
  return true;
}

// The version is read and not kept: there is only one.
bool ReadVersion(ReadState& state, const Field<Summary>& f, std::size_t, ondemand::value value, Place& place, Summary&,
                 FieldSites&) {
  int version = 0;
  return state.json.Integer(value, place.where, f.key, kFormatVersion, kFormatVersion, version);
}

constexpr Field<Summary> kSummaryFields[] = {
    Custom<Summary>("format", &ReadFormat),
    Custom<Summary>("version", &ReadVersion),
    Part<&Summary::run, kRun>("run", "the run"),
    List<&Summary::components, kComponents>("components", "component"),
    Custom<Summary>("extra_components", &ReadExtraComponents),
    Custom<Summary>("component_property_units", &ReadComponentPropertyUnits),
    List<&Summary::streams, kStreams>("streams", "stream"),
    List<&Summary::blocks, kBlocks>("blocks", "block"),
};
constexpr std::size_t kFormatRow = RowOf(kSummaryFields, "format");
constexpr std::size_t kVersionRow = RowOf(kSummaryFields, "version");
constexpr RecordTable<Summary> kSummary{kSummaryFields};

}  // namespace

std::string Named(std::string_view code_page_text) { return Quoted(com::FromCodePage(code_page_text)); }

}  // namespace detail

bool ReadSummary(std::string_view text, double missing, const PropertySettings& property_sets, Summary& out,
                 TextFailure& failure) {
  std::string copy;
  copy.reserve(text.size() + JsonReader::kPadding);
  copy.assign(text);
  return ReadSummaryInPlace(copy, missing, property_sets, out, failure);
}

bool ReadSummaryInPlace(std::string& text, double missing, const PropertySettings& property_sets, Summary& out,
                        TextFailure& failure) {
  // The parser's buffers are kept from file to file while they are small: reading a small file
  // again allocates none. The room of a larger file is given back once it is read.
  constexpr std::size_t kKeptCapacity = 1 << 20;
  thread_local ondemand::parser parser;
  struct GiveBackLargeRoom {
    ~GiveBackLargeRoom() {
      if (parser.capacity() > kKeptCapacity) parser = ondemand::parser();
    }
  } give_back_large_room;
  out = Summary();
  JsonReader json(missing, parser);
  detail::ReadState state{json, property_sets, out, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
  detail::Place root;
  detail::FieldSites sites;
  bool ok = json.Open(text) && detail::ReadRecord(state, json.Root(), root, detail::kSummary, out, sites);
  if (ok) ok = json.ExpectEnd();
  if (ok && !sites.Given(detail::kFormatRow)) ok = json.Missing(sites.object, "", "format");
  if (ok && !sites.Given(detail::kVersionRow)) ok = json.Missing(sites.object, "", "version");
  if (ok) ok = detail::LinkSummary(state);
  if (!ok) failure = json.failure();
  json.GiveBack(text);
  if (!ok) out = Summary();
  return ok;
}

}  // namespace corvane::toolkit
