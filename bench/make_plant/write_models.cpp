// The model sections of a synthetic plant's blocks: each model type gets the sections the reader
// asks it for, and every member those sections can hold appears in some model.
#include <algorithm>
#include <string>

#include "bench/make_plant/writers.h"

namespace corvane::bench {

namespace {

// Stages of a stripper column, curves of an exchanger, pumparounds of a column.
constexpr int kStripperStages = 6;
constexpr int kPumparounds = 2;

void Reals(int count, double low, double high, PlantValues& values, JsonWriter& out) {
  out.BeginArray();
  for (int i = 0; i < count; ++i) out.Real(values.Between(low, high));
  out.EndArray();
}

void Profile(const char* property, const char* basis, const char* units, int stages, double low, double high,
             PlantValues& values, JsonWriter& out) {
  out.NewLine();
  out.BeginObject();
  out.Member("property", property);
  if (*basis) out.Member("basis", basis);
  out.Member("units", units);
  out.Key("values");
  Reals(stages, low, high, values, out);
  out.EndObject();
}

void ComponentProfile(const char* property, int stages, std::size_t components, PlantValues& values,
                      JsonWriter& out) {
  out.NewLine();
  out.BeginObject();
  out.Member("property", property);
  out.Member("basis", "MOLE-FRAC");
  out.Key("component_values");
  out.BeginArray();
  for (int stage = 0; stage < stages; ++stage) {
    out.NewLine();
    Reals(static_cast<int>(components), 0, 1, values, out);
  }
  out.EndArray();
  out.EndObject();
}

// A section over stages `first` to `last`: typed results and two profile variables.
void Section(const char* type, int first, int last, PlantValues& values, JsonWriter& out) {
  out.NewLine();
  out.BeginObject();
  out.Member("type", type);
  out.IntegerMember("number", 1);
  out.Key("stages");
  out.BeginArray();
  for (int stage = first; stage <= last; ++stage) out.Integer(stage);
  out.EndArray();
  out.Key("results");
  out.BeginArray();
  WriteTypedEntries("SEC-", 6, values, out);
  out.EndArray();
  out.Key("profiles");
  out.BeginArray();
  out.BeginObject();
  out.Member("name", "FLOOD-FAC");
  out.Key("values");
  Reals(last - first + 1, 0.3, 0.9, values, out);
  out.EndObject();
  out.BeginObject();
  out.Member("name", "DIAM");
  out.Member("flag", "S");
  out.Member("basis", "LENGTH");
  out.Member("units", "meter");
  out.Key("values");
  Reals(last - first + 1, 0.5, 5, values, out);
  out.EndObject();
  out.EndArray();
  out.EndObject();
}

// Column 1 of a column block: profiles of every kind, the four section types, and for a rate-based
// model its rate-based results.
void MainColumn(const Plant& plant, const PlantBlock& block, PlantValues& values, JsonWriter& out) {
  const int stages = plant.parameters.stages;
  out.NewLine();
  out.BeginObject();
  out.IntegerMember("stages", stages);
  out.Key("components");
  out.BeginArray();
  for (const std::string& component : plant.components) out.Text(component);
  out.EndArray();
  out.Key("profiles");
  out.BeginArray();
  Profile("TEMP", "", "K", stages, 300, 450, values, out);
  Profile("PRES", "", "N/sqm", stages, 1e5, 3e5, values, out);
  Profile("LIQUID-FLOW", "MOLE-FLOW", "kmol/sec", stages, 0.01, 1, values, out);
  Profile("VAPOR-FLOW", "MOLE-FLOW", "kmol/sec", stages, 0.01, 1, values, out);
  Profile("LIQ-MASS", "MASS-FLOW", "kg/hr", stages, 100, 50000, values, out);
  ComponentProfile("X", stages, plant.components.size(), values, out);
  ComponentProfile("Y", stages, plant.components.size(), values, out);
  out.EndArray();
  const int middle = std::max(2, stages / 2);
  out.Key("sections");
  out.BeginArray();
  Section("TRAY-SIZE", 2, middle, values, out);
  Section("TRAY-RATE", 2, middle, values, out);
  Section("PACK-SIZE", std::min(middle + 1, stages), stages, values, out);
  Section("PACK-RATE", std::min(middle + 1, stages), stages, values, out);
  out.EndArray();
  if (block.model == Model::kRateFrac) {
    out.Key("rate_based");
    out.BeginArray();
    WriteRealEntries("HETP-", 4, values, out);
    out.EndArray();
  }
  out.EndObject();
}

// Column 2: a stripper for a refining column, a second column with a temperature profile otherwise.
void SecondColumn(const PlantBlock& block, PlantValues& values, JsonWriter& out) {
  out.NewLine();
  out.BeginObject();
  out.IntegerMember("stages", kStripperStages);
  out.Key("profiles");
  out.BeginArray();
  Profile("TEMP", "", "K", kStripperStages, 300, 450, values, out);
  out.EndArray();
  if (block.model == Model::kPetroFrac) {
    out.Key("stripper");
    out.BeginObject();
    out.Member("name", "STRIP1");
    out.Key("results");
    out.BeginArray();
    WriteRealEntries("STRIP-", 3, values, out);
    out.EndArray();
    out.EndObject();
  }
  out.EndObject();
}

void InternalStream(int start_column, int start_stage, int stop_column, int stop_stage, PlantValues& values,
                    JsonWriter& out) {
  out.NewLine();
  out.BeginObject();
  out.IntegerMember("start_column", start_column);
  out.IntegerMember("start_stage", start_stage);
  out.IntegerMember("stop_column", stop_column);
  out.IntegerMember("stop_stage", stop_stage);
  out.RealMember("temperature", values.Between(300, 450));
  out.RealMember("pressure", values.Between(1e5, 3e5));
  out.Key("duty");
  out.Null();
  out.RealMember("vapor_fraction", values.Between(0, 1));
  out.RealMember("mole_flow", values.Between(0.001, 0.1));
  out.RealMember("mass_flow", values.Between(0.01, 5));
  out.RealMember("volume_flow", values.Between(0.0001, 0.01));
  out.EndObject();
}

void Thermosyphon(PlantValues& values, JsonWriter& out) {
  out.Key("thermosyphon");
  out.BeginObject();
  out.Key("results");
  out.BeginArray();
  WriteRealEntries("REB-", 2, values, out);
  out.EndArray();
  out.Key("properties");
  out.BeginArray();
  for (const char* property : {"TEMP", "PRES", "VFRAC"}) out.Text(property);
  out.EndArray();
  out.Key("locations");
  out.BeginArray();
  for (const char* location : {"INLET", "OUTLET", "RETURN"}) out.Text(location);
  out.EndArray();
  out.Key("table");
  out.BeginArray();
  for (int row = 0; row < 3; ++row) Reals(3, 0, 400, values, out);
  out.EndArray();
  out.EndObject();
}

void Column(const Plant& plant, const PlantBlock& block, PlantValues& values, JsonWriter& out) {
  const bool two_columns = block.model == Model::kPetroFrac || block.model == Model::kMultiFrac;
  const int stages = plant.parameters.stages;
  out.Key("column");
  out.BeginObject();
  out.Key("columns");
  out.BeginArray();
  MainColumn(plant, block, values, out);
  if (two_columns) SecondColumn(block, values, out);
  out.EndArray();
  if (two_columns) {
    out.Key("internal_streams");
    out.BeginArray();
    InternalStream(1, stages - 1, 2, 1, values, out);
    InternalStream(2, kStripperStages, 1, stages, values, out);
    out.EndArray();
  }
  if (block.model == Model::kRadFrac) Thermosyphon(values, out);
  if (block.model == Model::kPetroFrac) {
    out.Key("pumparounds");
    out.BeginArray();
    for (int k = 0; k < kPumparounds; ++k) {
      out.NewLine();
      out.BeginObject();
      out.Key("results");
      out.BeginArray();
      WriteTypedEntries("PA-", 5, values, out);
      out.EndArray();
      out.EndObject();
    }
    out.EndArray();
  }
  out.EndObject();
}

void CurveProperty(const char* property, const char* phase, const std::string* component, int points,
                   PlantValues& values, JsonWriter& out) {
  out.NewLine();
  out.BeginObject();
  out.Member("property", property);
  out.Member("substream", "MIXED");
  out.Member("phase", phase);
  if (component) out.Member("component", *component);
  out.Key("values");
  out.BeginArray();
  for (int i = 0; i < points; ++i) {
    if (values.OneIn(25))
      out.Null();
    else
      out.Real(values.Between(0, 1));
  }
  out.EndArray();
  out.EndObject();
}

// Heating and cooling curves: a hot and a cold side, the fourth point of each without values.
void Curves(const Plant& plant, PlantValues& values, JsonWriter& out) {
  const int points = plant.parameters.curve_points;
  out.Key("curves");
  out.BeginArray();
  int tag = 0;
  for (const char* side : {"HOT-SIDE", "COLD-SIDE"}) {
    ++tag;
    out.NewLine();
    out.BeginObject();
    out.Member("id", std::to_string(tag));
    out.Member("property", side);
    out.IntegerMember("tag", tag);
    out.Key("points");
    out.BeginArray();
    for (int i = 0; i < points; ++i) {
      out.BeginObject();
      if (i == 3 && points > 4) {
        out.IntegerMember("flag", 1);
      } else {
        out.IntegerMember("flag", 0);
        out.RealMember("temperature", values.Between(300, 500));
        out.RealMember("pressure", values.Between(1e5, 1e7));
        out.RealMember("vapor_fraction", values.Between(0, 1));
        out.RealMember("duty", values.Between(-1e6, 0));
      }
      out.EndObject();
    }
    out.EndArray();
    out.Key("properties");
    out.BeginArray();
    CurveProperty("MUMX", "VAPOR", nullptr, points, values, out);
    CurveProperty("MOLEFRAC", "LIQUID", &plant.components.front(), points, values, out);
    out.EndArray();
    out.EndObject();
  }
  out.EndArray();
}

// A compressor table: `rows` rows of the named fields.
void Table(const char* member, std::initializer_list<const char*> fields, int rows, PlantValues& values,
           JsonWriter& out) {
  out.Key(member);
  out.BeginObject();
  out.Key("fields");
  out.BeginArray();
  for (const char* field : fields) {
    out.BeginObject();
    out.Member("name", field);
    out.Member("quantity", "PRES");
    out.Member("units", "N/sqm");
    out.EndObject();
  }
  out.EndArray();
  out.Key("rows");
  out.BeginArray();
  for (int row = 0; row < rows; ++row) Reals(static_cast<int>(fields.size()), 1e5, 1e7, values, out);
  out.EndArray();
  out.EndObject();
}

void Compressor(PlantValues& values, JsonWriter& out) {
  out.Key("compressor");
  out.BeginObject();
  Table("stages", {"PRES-OUT", "TEMP-OUT", "TOTAL-WORK", "HEAD"}, 3, values, out);
  Table("intercoolers", {"DUTY", "TEMP"}, 2, values, out);
  Table("performance", {"SPEED", "EFF"}, 3, values, out);
  out.EndObject();
}

void Pipe(const Plant& plant, PlantValues& values, JsonWriter& out) {
  out.Key("pipe");
  out.BeginObject();
  out.Key("results");
  out.BeginArray();
  for (const char* name : {"PRES", "TEMP", "VFRAC"}) {
    out.NewLine();
    out.BeginObject();
    out.Member("name", name);
    out.RealMember("inlet", values.Between(1e5, 1e7));
    out.RealMember("outlet", values.Between(1e5, 1e7));
    out.Member("quantity", "PRES");
    out.Member("units", "N/sqm");
    out.EndObject();
  }
  out.BeginObject();
  out.Member("name", "REGIME");
  out.Member("inlet_text", "BUBBLE");
  out.Member("outlet_text", "SLUG");
  out.EndObject();
  out.EndArray();
  out.Key("components");
  out.BeginArray();
  for (const std::string& component : plant.components) {
    out.NewLine();
    out.BeginObject();
    out.Member("component", component);
    out.RealMember("inlet", values.Between(0, 1));
    out.RealMember("outlet", values.Between(0, 1));
    out.Member("quantity", "MOLE-FLOW");
    out.Member("units", "kmol/sec");
    out.EndObject();
  }
  out.EndArray();
  out.EndObject();
}

void Exchanger(PlantValues& values, JsonWriter& out) {
  out.Key("exchanger");
  out.BeginObject();
  struct List {
    const char* member;
    const char* prefix;
    int count;
    bool typed;
  };
  for (const List& list : {List{"details", "DET-", 4, false}, List{"hydraulics", "HYD-", 3, false},
                           List{"shell", "SHELL-", 4, true}, List{"tube", "TUBE-", 4, true},
                           List{"baffles", "BAFFLE-", 2, true}, List{"nozzles", "NOZZLE-", 3, false}}) {
    out.Key(list.member);
    out.BeginArray();
    if (list.typed)
      WriteTypedEntries(list.prefix, list.count, values, out);
    else
      WriteRealEntries(list.prefix, list.count, values, out);
    out.EndArray();
  }
  out.EndObject();
}

void Equilibrium(const Plant& plant, bool two_liquids, PlantValues& values, JsonWriter& out) {
  out.Key("equilibrium");
  out.BeginArray();
  for (const std::string& component : plant.components) {
    out.NewLine();
    out.BeginObject();
    out.Member("component", component);
    out.RealMember("f", values.Between(0, 1));
    out.RealMember("x", values.Between(0, 1));
    out.RealMember("y", values.Between(0, 1));
    out.RealMember("rk", values.Between(0.01, 50));
    if (two_liquids) {
      out.RealMember("x2", values.Between(0, 1));
      out.RealMember("rk2", values.Between(0.01, 50));
    } else {
      out.Key("x2");
      out.Null();
      out.Key("rk2");
      out.Null();
    }
    out.EndObject();
  }
  out.EndArray();
}

}  // namespace

void WriteModelSections(const Plant& plant, const PlantBlock& block, PlantValues& values, JsonWriter& out) {
  const Model m = block.model;
  if (IsColumn(m)) Column(plant, block, values, out);
  if (m == Model::kHeater || m == Model::kHeatX || m == Model::kMHeatX || m == Model::kFlash2)
    Curves(plant, values, out);
  if (m == Model::kCompressor) Compressor(values, out);
  if (m == Model::kPipe || m == Model::kPipeline) Pipe(plant, values, out);
  if (m == Model::kHeater || m == Model::kHeatX || m == Model::kMHeatX) Exchanger(values, out);
  if (m == Model::kFlash2 || m == Model::kHeater || m == Model::kFlash3 || m == Model::kRStoic ||
      m == Model::kRYield)
    Equilibrium(plant, m == Model::kFlash3, values, out);
}

}  // namespace corvane::bench
