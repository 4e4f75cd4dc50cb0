// The summary file of a synthetic plant: run, components, streams with their base and property-set
// values, blocks with their connections, generic results and model sections.
#include <string>

#include "bench/make_plant/writers.h"

namespace corvane::bench {

namespace {

// One value a stream or block carries: its property, the quantity of the units file and its units.
struct Property {
  const char* name;
  const char* quantity;
  const char* units;
  double low, high;
};

// A value is missing once in this many.
constexpr unsigned kMissingEvery = 50;

constexpr const char* kSubstreams[] = {"MIXED", "CISOLID", "NC"};
constexpr Property kSubstreamTotals[] = {
    {"TEMP", "TEMP", "K", 280, 600},
    {"PRES", "PRES", "N/sqm", 1e5, 1e7},
    {"VFRAC", "", "", 0, 1},
    {"LFRAC", "", "", 0, 1},
    {"SFRAC", "", "", 0, 1},
    {"MOLEFLMX", "MOLE-FLOW", "kmol/sec", 0.01, 5},
    {"MASSFLMX", "MASS-FLOW", "kg/sec", 0.1, 100},
    {"VOLFLMX", "VOLUME-FLOW", "cum/sec", 0.001, 10},
    {"HMX", "MOLE-ENTHALP", "J/kmol", -3e8, 1e7},
    {"SMX", "MOLE-ENTROPY", "J/kmol-K", -2e5, 2e5},
    {"RHOMX", "MASS-DENSITY", "kg/cum", 0.5, 1200},
    {"MWMX", "", "", 2, 200},
};
constexpr Property kComponentValues[] = {
    {"MOLEFLOW", "MOLE-FLOW", "kmol/sec", 0, 1},
    {"MOLEFRAC", "", "", 0, 1},
    {"MASSFLOW", "MASS-FLOW", "kg/sec", 0, 20},
    {"MASSFRAC", "", "", 0, 1},
};

constexpr const char* kPhases[] = {"TOTAL", "VAPOR", "LIQUID", "LIQUID_1", "LIQUID_2", "SOLID"};
// Property-set values; `set` names a set of the bundled properties file that lists the property.
struct SetProperty {
  const char* set;
  Property property;
};
constexpr SetProperty kPhaseTotals[] = {
    {"THERMO", {"RHOMX", "MASS-DENSITY", "kg/cum", 0.5, 1200}},
    {"THERMO", {"HMX", "MOLE-ENTHALP", "J/kmol", -3e8, 1e7}},
    {"THERMO", {"SMX", "MOLE-ENTROPY", "J/kmol-K", -2e5, 2e5}},
    {"THERMO", {"CPMX", "MOLE-HEAT-CA", "J/kmol-K", 2e4, 2e5}},
    {"TRANSPORT", {"MUMX", "VISCOSITY", "N-sec/sqm", 1e-5, 1e-3}},
    {"TRANSPORT", {"KMX", "THERMAL-COND", "Watt/m-K", 0.01, 0.7}},
    {"PHASE-EQ", {"TBUB", "TEMP", "K", 250, 500}},
    {"PHASE-EQ", {"TDEW", "TEMP", "K", 250, 500}},
};
constexpr SetProperty kPhaseComponentValues[] = {
    {"PHASE-EQ", {"MOLEFRAC", "", "", 0, 1}},
    {"PHASE-EQ", {"KVL", "", "", 0.01, 50}},
    {"", {"MASSFRAC", "", "", 0, 1}},
};
constexpr Property kHeatValues[] = {
    {"QCALC", "HEAT", "Watt", -1e7, 1e7}, {"TBEGIN", "TEMP", "K", 280, 600}, {"TEND", "TEMP", "K", 280, 600}};
constexpr Property kWorkValues[] = {{"POWER", "POWER", "Watt", 1e3, 1e6}, {"SPEED", "SPEED", "rpm", 1e3, 2e4}};

void Value(const Property& property, PlantValues& values, JsonWriter& out) {
  out.Key("value");
  if (values.OneIn(kMissingEvery))
    out.Null();
  else
    out.Real(values.Between(property.low, property.high));
  if (*property.quantity) out.Member("quantity", property.quantity);
  if (*property.units) out.Member("units", property.units);
}

void BaseValue(const Property& property, const char* substream, const std::string* component, PlantValues& values,
               JsonWriter& out) {
  out.NewLine();
  out.BeginObject();
  out.Member("property", property.name);
  if (substream) out.Member("substream", substream);
  if (component) out.Member("component", *component);
  Value(property, values, out);
  out.EndObject();
}

void PropertyValue(const SetProperty& entry, const char* phase, const std::string* component, const char* qualifier,
                   PlantValues& values, JsonWriter& out) {
  out.NewLine();
  out.BeginObject();
  out.Member("property", entry.property.name);
  if (*entry.set) out.Member("set", entry.set);
  out.Member("substream", "MIXED");
  out.Member("phase", phase);
  if (component) out.Member("component", *component);
  if (qualifier) out.Member("qualifier1", qualifier);
  Value(entry.property, values, out);
  out.EndObject();
}

void MaterialValues(const Plant& plant, PlantValues& values, JsonWriter& out) {
  const PlantParameters& p = plant.parameters;
  out.Key("values");
  out.BeginArray();
  for (int s = 0; s < p.substreams; ++s) {
    for (const Property& total : kSubstreamTotals) BaseValue(total, kSubstreams[s], nullptr, values, out);
    for (const std::string& component : plant.components)
      for (const Property& property : kComponentValues) BaseValue(property, kSubstreams[s], &component, values, out);
  }
  out.EndArray();
  if (p.phases == 0) return;
  out.Key("property_values");
  out.BeginArray();
  for (int f = 0; f < p.phases; ++f) {
    for (const SetProperty& total : kPhaseTotals) {
      PropertyValue(total, kPhases[f], nullptr, nullptr, values, out);
      PropertyValue(total, kPhases[f], nullptr, "25C", values, out);
    }
    for (const std::string& component : plant.components)
      for (const SetProperty& entry : kPhaseComponentValues)
        PropertyValue(entry, kPhases[f], &component, nullptr, values, out);
  }
  out.EndArray();
}

void EnergyValues(const PlantStream& stream, PlantValues& values, JsonWriter& out) {
  out.Key("values");
  out.BeginArray();
  if (std::string_view(stream.type) == "HEAT")
    for (const Property& property : kHeatValues) BaseValue(property, nullptr, nullptr, values, out);
  else
    for (const Property& property : kWorkValues) BaseValue(property, nullptr, nullptr, values, out);
  out.EndArray();
}

void Stream(const Plant& plant, const PlantStream& stream, PlantValues& values, JsonWriter& out) {
  out.NewLine();
  out.BeginObject();
  out.Member("id", stream.id);
  out.Member("type", stream.type);
  if (std::string_view(stream.type) == "MATERIAL")
    MaterialValues(plant, values, out);
  else
    EnergyValues(stream, values, out);
  out.EndObject();
}

void Connections(const Plant& plant, const char* member, const std::vector<int>& streams, const char* port,
                 int port_number, JsonWriter& out) {
  if (streams.empty()) return;
  out.Key(member);
  out.BeginArray();
  int position = 0;
  for (int stream : streams) {
    out.BeginObject();
    out.Member("stream", plant.streams[static_cast<std::size_t>(stream)].id);
    out.Member("port", port);
    out.IntegerMember("port_number", port_number);
    out.IntegerMember("port_position", ++position);
    out.EndObject();
  }
  out.EndArray();
}

// Generic results: the typed entries, then values of single components and of a pair.
void GenericResults(const Plant& plant, const PlantBlock& block, PlantValues& values, JsonWriter& out) {
  const int count = block.model == Model::kHierarchy || block.model == Model::kConnector ? 2 : 10;
  out.Key("results");
  out.BeginArray();
  WriteTypedEntries("RES-", count, values, out);
  if (block.model != Model::kHierarchy && block.model != Model::kConnector) {
    const std::size_t named = std::min<std::size_t>(plant.components.size(), 5);
    for (std::size_t c = 0; c < named; ++c) {
      out.NewLine();
      out.BeginObject();
      out.Member("name", "CONV");
      out.Member("component", plant.components[c]);
      out.RealMember("real", values.Between(0, 1));
      out.EndObject();
    }
    out.NewLine();
    out.BeginObject();
    out.Member("name", "RXN-EXTENT");
    out.Key("component");
    out.BeginArray();
    out.Text(plant.components.front());
    out.Text(plant.components.back());
    out.EndArray();
    out.RealMember("real", values.Between(0, 0.1));
    out.EndObject();
  }
  out.EndArray();
}

void Block(const Plant& plant, const PlantBlock& block, PlantValues& values, JsonWriter& out) {
  out.NewLine();
  out.BeginObject();
  out.Member("id", block.id);
  out.Member("type", ModelType(block.model));
  Connections(plant, "inlets", block.inlets, "F", 1, out);
  Connections(plant, "outlets", block.outlets, "P", 2, out);
  GenericResults(plant, block, values, out);
  WriteModelSections(plant, block, values, out);
  out.EndObject();
}

void Run(const Plant& plant, JsonWriter& out) {
  const PlantParameters& p = plant.parameters;
  out.Key("run");
  out.BeginObject();
  out.Member("program", "PLANT SIMULATOR");
  out.Member("name", "PLANT");
  out.Member("date", "01-JAN-2025 00:00:00");
  out.Member("input_file", "plant.inp");
  out.IntegerMember("version", 380);
  out.Key("date_time");
  out.BeginArray();
  for (int part : {2025, 1, 1, 0, 0, 0}) out.Integer(part);
  out.EndArray();
  out.Member("title", "Synthetic plant, seed " + std::to_string(p.seed));
  out.EndObject();
}

void Components(const Plant& plant, PlantValues& values, JsonWriter& out) {
  out.Key("component_property_units");
  out.BeginObject();
  out.Member("MW", "");
  out.Member("TB", "K");
  out.Member("VSTD", "cum/kmol");
  out.EndObject();
  out.Key("components");
  out.BeginArray();
  for (const std::string& id : plant.components) {
    out.NewLine();
    out.BeginObject();
    out.Member("id", id);
    out.Member("alias", "A" + id);
    out.Member("cas_number", "100-" + id.substr(1) + "-0");
    out.Key("properties");
    out.BeginObject();
    out.RealMember("MW", values.Between(2, 300));
    out.RealMember("TB", values.Between(20, 700));
    out.RealMember("VSTD", values.Between(0.01, 0.5));
    out.EndObject();
    out.EndObject();
  }
  out.EndArray();
  out.Key("extra_components");
  out.BeginArray();
  out.BeginObject();
  out.Member("id", plant.extra_component);
  out.EndObject();
  out.EndArray();
}

}  // namespace

void WriteTypedEntries(std::string_view prefix, int count, PlantValues& values, JsonWriter& out) {
  for (int i = 1; i <= count; ++i) {
    out.NewLine();
    out.BeginObject();
    out.Member("name", std::string(prefix) + std::to_string(i));
    switch (i % 4) {
      case 0: out.IntegerMember("integer", values.Whole(0, 100)); break;
      case 1: out.Member("text", i % 8 == 1 ? "TOTAL" : "VL"); break;
      case 2:
        out.RealMember("real", values.Between(-1e6, 1e6));
        out.Member("quantity", "HEAT");
        out.Member("units", "Watt");
        break;
      default: out.RealMember("real", values.Between(0, 1)); break;
    }
    out.EndObject();
  }
}

void WriteRealEntries(std::string_view prefix, int count, PlantValues& values, JsonWriter& out) {
  for (int i = 1; i <= count; ++i) {
    out.NewLine();
    out.BeginObject();
    out.Member("name", std::string(prefix) + std::to_string(i));
    out.Key("value");
    if (values.OneIn(kMissingEvery))
      out.Null();
    else
      out.Real(values.Between(0, 1e5));
    if (i % 2 == 1) {
      out.Member("quantity", "PRES");
      out.Member("units", "N/sqm");
    }
    out.EndObject();
  }
}

void WriteSummary(const Plant& plant, PlantValues& values, JsonWriter& out) {
  out.BeginObject();
  out.Member("format", "corvane-summary");
  out.IntegerMember("version", 1);
  out.NewLine();
  Run(plant, out);
  out.NewLine();
  Components(plant, values, out);
  out.NewLine();
  out.Key("streams");
  out.BeginArray();
  for (const PlantStream& stream : plant.streams) Stream(plant, stream, values, out);
  out.EndArray();
  out.NewLine();
  out.Key("blocks");
  out.BeginArray();
  for (const PlantBlock& block : plant.blocks) Block(plant, block, values, out);
  out.EndArray();
  out.EndObject();
}

}  // namespace corvane::bench
