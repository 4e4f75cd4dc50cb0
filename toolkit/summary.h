// The run of one summary file, read once by TKINI2 and served from memory by every routine.
//
// Every text is held in the system code page, as the routines hand it out, and in full: a routine
// cuts it to the width of the record it writes. Every real that the file leaves out or gives as
// null holds the missing-value threshold given to TKINI2. Lists keep the file's order, which is the
// order the routines hand them out in; the `*_index` maps find an entry by its ID without a search.
// docs/summary-format.md describes each field and the routine that serves it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolkit/text_table.h"

namespace corvane::toolkit {

using Index = std::unordered_map<std::string, std::size_t>;

// The type codes of a typed entry.
enum class ValueType : int { kInteger = 1, kReal = 2, kText = 3 };

// An entry with a type code and an integer, a real and a text slot; the slots the type does not
// use hold 0, 0.0 and an empty text.
struct TypedEntry {
  std::string name;
  std::vector<std::string> components;  // generic block results only
  ValueType type = ValueType::kReal;
  int integer = 0;
  double real = 0.0;
  std::string text;
  std::string quantity;
  std::string units;
};

// A named real with units.
struct RealEntry {
  std::string name;
  double value = 0.0;
  std::string quantity;
  std::string units;
};

struct RunInfo {
  std::string program, name, date, input_file, title;
  int version = 0;
  std::array<int, 6> date_time{};  // year, month, day, hour, minute, second
};

struct Component {
  std::string id, alias, cas_number;
};

// One pure-component property: its units and the value of every component, in component order.
struct ComponentProperty {
  std::string units;
  std::vector<double> values;
};

// The values of streams name their texts in Summary::texts (toolkit/text_table.h): a run holds
// millions of them.
struct BaseValue {
  TextId property = kNoText, substream = kNoText, component = kNoText, qualifier = kNoText;
  double value = 0.0;
  TextId quantity = kNoText, units = kNoText;
};

struct PropertyValue {
  TextId property = kNoText, set = kNoText, substream = kNoText, phase = kNoText, component = kNoText,
         qualifier1 = kNoText, qualifier2 = kNoText;
  double value = 0.0;
  TextId quantity = kNoText, units = kNoText;
};

struct Stream {
  std::string id, type;  // type: "MATERIAL", "HEAT" or "WORK"
  std::vector<BaseValue> values;
  std::vector<PropertyValue> property_values;
  // Derived from the blocks: the block the stream leaves and the block it enters (empty for a
  // feed or a product), and the number of distinct substreams of its base values.
  std::string source, destination;
  int substream_count = 0;
};

struct Connection {
  std::string stream;
  std::string port;
  int port_number = 0, port_position = 0;
  std::size_t stream_index = 0;  // into Summary::streams, set when the file is linked
};

// --- Column blocks ----------------------------------------------------------------------------

struct Profile {
  std::string property, basis, units;
  bool per_component = false;  // type code 2; else 1
  // Type 1: one value per stage. Type 2: stage after stage, the values of the column's components
  // (the component index varies fastest).
  std::vector<double> values;
};

struct SectionProfile {
  std::string name, flag, basis, units;
  std::vector<double> values;  // one per point of the section
};

struct Section {
  std::string type;  // "TRAY-SIZE", "TRAY-RATE", "PACK-SIZE", "PACK-RATE" or another
  int number = 0;
  std::vector<int> stages;  // the stage of each point
  std::vector<TypedEntry> results;
  std::vector<SectionProfile> profiles;
  Index profile_index;  // by name + '\n' + flag
};

struct Stripper {
  std::string name;
  std::vector<RealEntry> results;
};

struct Pumparound {
  std::vector<TypedEntry> results;
};

struct ColumnData {
  int stages = 0;
  std::vector<std::string> components;
  std::vector<Profile> profiles;
  Index profile_index;  // by property
  std::vector<Section> sections;
  Index section_index;  // by type + '\n' + number
  std::optional<Stripper> stripper;
  std::vector<Pumparound> pumparounds;
  std::vector<RealEntry> rate_based;
};

struct InternalStream {
  int start_column = 0, start_stage = 0, stop_column = 0, stop_stage = 0;
  double temperature = 0.0, pressure = 0.0, duty = 0.0, vapor_fraction = 0.0, mole_flow = 0.0,
         mass_flow = 0.0, volume_flow = 0.0;
};

struct Thermosyphon {
  std::vector<RealEntry> results;
  std::vector<std::string> properties, locations;
  std::vector<double> table;  // property after property, the value at each location
};

struct ColumnModel {
  std::vector<ColumnData> columns;
  std::vector<InternalStream> internal_streams;
  std::optional<Thermosyphon> thermosyphon;
  std::vector<Pumparound> pumparounds;  // column 1's, when the block gives them (PumparoundsOf)
};

// The pumparounds of column `column` (0-based) of `model`: the block's for column 1 when it gives
// them, else the column's own.
const std::vector<Pumparound>& PumparoundsOf(const ColumnModel& model, std::size_t column);

// --- Heating and cooling curves ----------------------------------------------------------------

struct CurvePoint {
  int flag = 0;  // 1: a point without values
  double temperature = 0.0, pressure = 0.0, vapor_fraction = 0.0, duty = 0.0;
};

struct CurveProperty {
  std::string property, substream, phase, component, qualifier1, qualifier2;
  std::vector<double> values;  // one per point
  std::string quantity, units;
};

struct Curve {
  std::string id, property;
  int tag = 0;
  std::vector<CurvePoint> points;
  std::vector<CurveProperty> properties;
};

// --- Compressors, pipes, exchangers, equilibrium -------------------------------------------------

struct StageField {
  std::string name, quantity, units;
};

// Rows of values, one per stage, intercooler or performance set; `values` row after row.
struct StageTable {
  std::vector<StageField> fields;
  std::size_t rows = 0;
  std::vector<double> values;
};

struct Compressor {
  StageTable stages, intercoolers, performance;
};

struct PipeEntry {
  std::string name;
  ValueType type = ValueType::kReal;  // kReal or kText
  double inlet = 0.0, outlet = 0.0;
  std::string inlet_text, outlet_text;
  std::string quantity, units;
};

struct PipeComponent {
  std::string component;
  double inlet = 0.0, outlet = 0.0;
  std::string quantity, units;
};

struct Pipe {
  std::vector<PipeEntry> results;
  std::vector<PipeComponent> components;
  Index component_index;
};

struct Exchanger {
  std::vector<RealEntry> details, hydraulics;
  std::vector<TypedEntry> shell, tube, baffles;
  std::vector<RealEntry> nozzles;
};

struct EquilibriumEntry {
  std::string component;
  double f = 0.0, x = 0.0, y = 0.0, rk = 0.0, x2 = 0.0, rk2 = 0.0;
};

// --- Blocks and the run --------------------------------------------------------------------------

struct Block {
  std::string id, type;
  std::vector<Connection> inlets, outlets;
  std::vector<TypedEntry> results;
  std::size_t result_component_fields = 0;  // the most components an entry of `results` names
  std::optional<ColumnModel> column;
  std::vector<Curve> curves;
  Index curve_index;  // by id + '\n' + property + '\n' + tag
  std::optional<Compressor> compressor;
  std::optional<Pipe> pipe;
  std::optional<Exchanger> exchanger;
  std::optional<std::vector<EquilibriumEntry>> equilibrium;
};

struct Summary {
  RunInfo run;
  TextTable texts;  // the texts of the stream values
  std::vector<Component> components;
  std::vector<std::string> extra_components;
  std::unordered_map<std::string, ComponentProperty> component_properties;  // by keyword
  std::vector<Stream> streams;
  std::vector<Block> blocks;
  Index component_index, stream_index, block_index;
  int flowsheet_count = 1;  // the main flowsheet and one per hierarchy block
};

// The key of a curve in Block::curve_index.
std::string CurveKey(std::string_view id, std::string_view property, int tag);
// The key of a section in ColumnData::section_index.
std::string SectionKey(std::string_view type, int number);
// The key of a profile variable in Section::profile_index.
std::string SectionProfileKey(std::string_view name, std::string_view flag);

}  // namespace corvane::toolkit
