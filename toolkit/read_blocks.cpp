// The blocks of a summary file: IDs, model types, connections, generic results, and the model
// parts, each read with its own table; the entry lists every part shares.
#include <algorithm>

#include "toolkit/read_tables.h"

namespace corvane::toolkit::detail {

namespace {

constexpr Field<Connection> kConnectionFields[] = {
    Id<&Connection::stream>("stream", kStreamIdWidth).Required().Offset(),
    Text<&Connection::port>("port"),
    Integer<&Connection::port_number>("port_number"),
    Integer<&Connection::port_position>("port_position"),
};
constexpr std::size_t kConnectedStreamRow = RowOf(kConnectionFields, "stream");
constexpr RecordTable<Connection> kConnections{kConnectionFields};

// Each connection of the block being read, with where its stream was named, for the checks made
// once the streams are known.
template <bool Inlet>
bool NoteConnections(ReadState& state, const Place&, Block&, const FieldSites::Noted& items) {
  for (std::size_t i = 0; i < items.items.size(); ++i)
    state.connections.push_back({state.summary.blocks.size(), Inlet, i, items.items[i].At(kConnectedStreamRow)});
  return true;
}

// The components of a generic result: one ID, or a list of them (one per component field).
bool ReadResultComponents(ReadState& state, const Field<TypedEntry>& f, std::size_t row, ondemand::value value,
                          Place& place, TypedEntry& entry, FieldSites& sites) {
  JsonReader& json = state.json;
  ondemand::json_type type;
  const std::size_t at = sites.At(row);
  if (value.type().get(type) == simdjson::SUCCESS && type == ondemand::json_type::array) {
    std::vector<std::size_t> offsets;
    if (!json.Ids(value, place.where, f.key, kComponentIdWidth, entry.components, &offsets)) return false;
    for (std::size_t i = 0; i < entry.components.size(); ++i) state.NeedComponent(entry.components[i], offsets[i]);
    return true;
  }
  std::string component;
  if (!json.Text(value, place.where, f.key, component)) return false;
  if (!component.empty()) {
    state.NeedComponent(component, at);
    entry.components.push_back(std::move(component));
  }
  return true;
}

constexpr Field<TypedEntry> kTypedEntryFields[] = {
    Text<&TypedEntry::name>("name").Required(),
    Integer<&TypedEntry::integer>("integer"),
    Real<&TypedEntry::real>("real").KeptWhenAbsent(),
    Text<&TypedEntry::text>("text"),
    Text<&TypedEntry::quantity>("quantity"),
    Text<&TypedEntry::units>("units"),
};
// The generic results of a block also name their components.
constexpr auto kBlockResultFields = Append(kTypedEntryFields, Custom<TypedEntry>("component", &ReadResultComponents));
constexpr std::size_t kIntegerSlot = RowOf(kTypedEntryFields, "integer");
constexpr std::size_t kRealSlot = RowOf(kTypedEntryFields, "real");
constexpr std::size_t kTextSlot = RowOf(kTypedEntryFields, "text");

// An entry holds exactly one value; its type is the slot that holds it.
bool CheckTypedEntry(ReadState& state, const Place& place, TypedEntry& entry, const FieldSites& sites) {
  const int slots = sites.Given(kIntegerSlot) + sites.Given(kRealSlot) + sites.Given(kTextSlot);
  if (slots != 1)
    return state.json.Reject(sites.object, Within(place.where) +
                                             "an entry holds exactly one of \"integer\", \"real\" and \"text\"");
  entry.type = sites.Given(kIntegerSlot) ? ValueType::kInteger
               : sites.Given(kRealSlot)  ? ValueType::kReal
                                         : ValueType::kText;
  return true;
}

constexpr Field<RealEntry> kRealEntryFields[] = {
    Text<&RealEntry::name>("name").Required(),
    Real<&RealEntry::value>("value"),
    Text<&RealEntry::quantity>("quantity"),
    Text<&RealEntry::units>("units"),
};

// The most components an entry of the generic results names; where the block's ID was given.
bool CheckBlock(ReadState& state, const Place&, Block& block, const FieldSites& sites);

}  // namespace

constexpr RecordTable<TypedEntry> kTypedEntries{kTypedEntryFields, &CheckTypedEntry};
constexpr RecordTable<TypedEntry> kBlockResults{kBlockResultFields, &CheckTypedEntry};
constexpr RecordTable<RealEntry> kRealEntries{kRealEntryFields};

namespace {

constexpr Field<Block> kBlockFields[] = {
    Id<&Block::id>("id", kBlockIdWidth).Names("block ").Required().Offset(),
    Text<&Block::type>("type").NotEmpty().Required(),
    List<&Block::inlets, kConnections>("inlets", "inlet").Then(&NoteConnections<true>),
    List<&Block::outlets, kConnections>("outlets", "outlet").Then(&NoteConnections<false>),
    Entries<&Block::results, kBlockResults>("results", "results entry"),
    Part<&Block::column, kColumnModel>("column", "its column data").OwnersItems(),
    List<&Block::curves, kCurves>("curves", "curve").Then(&CheckCurves),
    Part<&Block::compressor, kCompressor>("compressor", "its compressor data").OwnersItems(),
    Part<&Block::pipe, kPipe>("pipe", "its pipe data").OwnersItems(),
    Part<&Block::exchanger, kExchanger>("exchanger", "its exchanger data").OwnersItems(),
    List<&Block::equilibrium, kEquilibrium>("equilibrium", "equilibrium entry")
        .Unique(kEquilibriumComponentRow, "the component "),
};
constexpr std::size_t kBlockIdRow = RowOf(kBlockFields, "id");

bool CheckBlock(ReadState& state, const Place&, Block& block, const FieldSites& sites) {
  for (const TypedEntry& entry : block.results)
    block.result_component_fields = std::max(block.result_component_fields, entry.components.size());
  state.block_offsets.push_back(sites.At(kBlockIdRow));
  return true;
}

}  // namespace

constexpr RecordTable<Block> kBlocks{kBlockFields, &CheckBlock};

}  // namespace corvane::toolkit::detail
