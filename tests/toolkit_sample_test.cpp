// The bundled sample plant read through the toolkit in full: a converged methanol loop whose
// streams balance, whose connectors join material streams, and whose model sections are filled;
// and the complete example of the format's description, which must read as it stands.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/file_text.h"
#include "toolkit/session.h"
#include "toolkit/status.h"
#include "toolkit/testing/toolkit_session.h"

namespace corvane::toolkit::testing {
namespace {

namespace fs = std::filesystem;
using corvane::testing::ReadWholeFile;

const fs::path kSource = CORVANE_SOURCE_DIR;

struct Value {
  std::string property, substream, component, qualifier, units;
  double value;
};

struct PropertyValue {
  std::string property, substream, phase, component;
  double value;
};

class SamplePlant : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.SetSettings(kSource / "samples/settings/units.cfg", kSource / "samples/settings/properties.cfg");
    ASSERT_EQ(session_.ReadFile((kSource / "samples/plant.sum.json").string()), TK_OK) << session_.Reason();
  }

  static std::vector<std::pair<std::string, std::string>> Listed(decltype(&TKSIDS) routine) {
    tk_int count = 0, status = -1;
    routine(&count, nullptr, 256, nullptr, 12, &status);
    std::string names(static_cast<std::size_t>(count) * 256, ' '), types(static_cast<std::size_t>(count) * 12, ' ');
    routine(&count, names.data(), 256, types.data(), 12, &status);
    std::vector<std::pair<std::string, std::string>> items;
    std::vector<std::string> n = Records(names, 256), t = Records(types, 12);
    for (std::size_t i = 0; i < n.size(); ++i) items.emplace_back(Trimmed(n[i]), Trimmed(t[i]));
    return items;
  }

  static std::vector<Value> Values(const std::string& id) {
    std::string stream = Padded(id, 256), first(256, ' '), second(256, ' ');
    tk_int integer = 0, count = 0, status = -1;
    TKSINF(stream.data(), 256, first.data(), 256, second.data(), 256, &integer, &count, &status);
    std::vector<Value> values;
    if (status != TK_OK || count == 0) return values;
    std::string names(static_cast<std::size_t>(count) * 64, ' '), texts(static_cast<std::size_t>(count) * 12, ' '),
        units(static_cast<std::size_t>(count) * 16, ' ');
    std::vector<double> reals(static_cast<std::size_t>(count));
    TKSTRM(stream.data(), 256, &count, names.data(), 16, reals.data(), texts.data(), 12, units.data(), 16, &status);
    std::vector<std::string> n = Records(names, 16), u = Records(units, 16);
    for (std::size_t i = 0; i < reals.size(); ++i)
      values.push_back({Trimmed(n[4 * i]), Trimmed(n[4 * i + 1]), Trimmed(n[4 * i + 2]), Trimmed(n[4 * i + 3]),
                        Trimmed(u[i]), reals[i]});
    return values;
  }

  static std::vector<PropertyValue> PropertyValues(const std::string& id) {
    std::string stream = Padded(id, 256);
    tk_int count = 0, status = -1;
    TKNSPR(stream.data(), 256, &count, &status);
    std::size_t n = static_cast<std::size_t>(count);
    std::string p(n * 12, ' '), s(n * 8, ' '), h(n * 8, ' '), c(n * 8, ' '), q1(n * 4, ' '), q2(n * 4, ' '),
        t(n * 12, ' '), u(n * 16, ' ');
    std::vector<double> reals(n);
    TKSPRP(stream.data(), 256, &count, p.data(), 12, s.data(), 8, h.data(), 8, c.data(), 8, q1.data(), 4, q2.data(), 4,
           reals.data(), t.data(), 12, u.data(), 16, &status);
    std::vector<PropertyValue> values;
    for (std::size_t i = 0; i < n; ++i)
      values.push_back({Trimmed(Records(p, 12)[i]), Trimmed(Records(s, 8)[i]), Trimmed(Records(h, 8)[i]),
                        Trimmed(Records(c, 8)[i]), reals[i]});
    return values;
  }

  // The value of a property of a substream (and component), or NaN.
  static double Find(const std::vector<Value>& values, const std::string& property, const std::string& substream,
                     const std::string& component = "") {
    for (const Value& v : values)
      if (v.property == property && v.substream == substream && v.component == component) return v.value;
    return std::nan("");
  }

  // Total mass flow of a stream (kg/sec): the mixed and solid substreams together.
  static double MassFlow(const std::string& id) {
    double total = 0;
    for (const Value& v : Values(id))
      if (v.property == "MASSFLMX" && v.value < kMissing) {
        EXPECT_EQ(v.units, "kg/sec") << id;
        total += v.value;
      }
    return total;
  }

  // Component mole flows of the mixed substream (kmol/sec).
  static std::map<std::string, double> MoleFlows(const std::string& id) {
    std::map<std::string, double> flows;
    for (const Value& v : Values(id))
      if (v.property == "MOLEFLOW" && v.substream == "MIXED") flows[v.component] = v.value;
    return flows;
  }

  struct Connections {
    std::vector<std::pair<std::string, std::string>> inlets, outlets;  // stream, type
  };
  static Connections ConnectionsOf(const std::string& id) {
    std::string block = Padded(id, 256);
    tk_int inlets = 0, outlets = 0, status = -1;
    TKCNTN(block.data(), 256, &inlets, &outlets, &status);
    EXPECT_EQ(status, TK_OK) << id;
    std::string in_names(static_cast<std::size_t>(inlets) * 256, ' '), in_types(static_cast<std::size_t>(inlets) * 8, ' '),
        out_names(static_cast<std::size_t>(outlets) * 256, ' '), out_types(static_cast<std::size_t>(outlets) * 8, ' ');
    TKCNCT(block.data(), 256, &inlets, &outlets, in_names.data(), 256, in_types.data(), 8, out_names.data(), 256,
           out_types.data(), 8, &status);
    Connections c;
    for (std::size_t i = 0; i < static_cast<std::size_t>(inlets); ++i)
      c.inlets.emplace_back(Trimmed(Records(in_names, 256)[i]), Trimmed(Records(in_types, 8)[i]));
    for (std::size_t i = 0; i < static_cast<std::size_t>(outlets); ++i)
      c.outlets.emplace_back(Trimmed(Records(out_names, 256)[i]), Trimmed(Records(out_types, 8)[i]));
    return c;
  }

  ToolkitSession session_;
};

TEST_F(SamplePlant, IsTheMethanolLoopOfRunMEOH1) {
  std::string program(20, ' '), name(8, ' '), date(80, ' '), input(256, ' '), title(64, ' ');
  tk_int version = 0, date_time[6] = {}, blocks = 0, streams = 0, flowsheets = 0, components = 0;
  TKINFO(program.data(), 20, name.data(), 8, date.data(), 80, input.data(), 256, &version, date_time, &blocks,
         &streams, &flowsheets, &components);
  TKTITL(title.data(), 64);
  EXPECT_EQ(name, "MEOH1   ");
  EXPECT_FALSE(Trimmed(date).empty());
  EXPECT_FALSE(Trimmed(title).empty());
  EXPECT_EQ(blocks, 21);
  EXPECT_EQ(streams, 39);
  EXPECT_EQ(flowsheets, 2);
  EXPECT_EQ(components, 9);
  EXPECT_EQ(session_.LogLines().back(), "TKINI2: run MEOH1: 39 streams, 21 blocks, 8 components, 1 extra component");
}

TEST_F(SamplePlant, ListsItsStreamsBlocksAndComponents) {
  EXPECT_EQ(Listed(&TKSIDS),
            (std::vector<std::pair<std::string, std::string>>{
                {"FEED", "MATERIAL"}, {"RECYCLE", "MATERIAL"}, {"S2", "MATERIAL"}, {"S3", "MATERIAL"},
                {"S4", "MATERIAL"}, {"CW-IN", "MATERIAL"}, {"CW-OUT", "MATERIAL"}, {"B1.S1", "MATERIAL"},
                {"B1.S2", "MATERIAL"}, {"B1.S3", "MATERIAL"}, {"B1.FINES", "MATERIAL"}, {"B1.S5", "MATERIAL"},
                {"S6", "MATERIAL"}, {"S7", "MATERIAL"}, {"CRUDE", "MATERIAL"}, {"PURGE", "MATERIAL"},
                {"METHANOL", "MATERIAL"}, {"WATER", "MATERIAL"}, {"VENT", "MATERIAL"}, {"MEOH-PROD", "MATERIAL"},
                {"FUSEL", "MATERIAL"}, {"S9", "MATERIAL"}, {"STORAGE", "MATERIAL"}, {"WW", "MATERIAL"},
                {"FLARE", "MATERIAL"}, {"FUEL-GAS", "MATERIAL"}, {"RAW-GAS", "MATERIAL"}, {"LEAN-MEOH", "MATERIAL"},
                {"SWEET-GAS", "MATERIAL"}, {"RICH-MEOH", "MATERIAL"}, {"CO2-OFF", "MATERIAL"},
                {"REGEN-MEOH", "MATERIAL"}, {"CRUDE-IMP", "MATERIAL"}, {"TOP-GAS", "MATERIAL"},
                {"SIDE-MEOH", "MATERIAL"}, {"SIDE-WET", "MATERIAL"}, {"TOP-WATER", "MATERIAL"},
                {"B1.Q1", "HEAT"}, {"W1", "WORK"}}));
  EXPECT_EQ(Listed(&TKBIDS), (std::vector<std::pair<std::string, std::string>>{
                                 {"MIX1", "MIXER"}, {"COMP1", "MCOMPR"}, {"HX1", "HEATX"}, {"B1", "HIERARCHY"},
                                 {"B1.R1", "RSTOIC"}, {"B1.CYC", "CYCLONE"}, {"B1.COOL", "HEATER"},
                                 {"CIN", "CONNECT"}, {"COUT", "CONNECT"}, {"FL1", "FLASH2"}, {"SPLIT1", "FSPLIT"},
                                 {"COL1", "RADFRAC"}, {"COL2", "MULTIFRAC"}, {"P1", "PUMP"}, {"PL1", "PIPELINE"},
                                 {"U1", "USER2"}, {"PG1", "PIPE"}, {"K2", "COMPR"},
                                 {"ABS1", "RATEFRAC"}, {"COL3", "RADFRAC"}, {"TOP1", "PETROFRAC"}}));
  tk_int count = 8, extra = 1;
  std::string ids(64, ' '), extra_ids(8, ' ');
  TKCIDS(&count, &extra, ids.data(), 8, extra_ids.data(), 8);
  EXPECT_EQ(ids, "H2      CO      CO2     H2O     CH4     N2      MEOH    ALUMINA ");
  EXPECT_EQ(extra, 1);
  std::string cas(8 * 12, ' ');
  tk_int status = -1;
  TKCASN(&count, ids.data(), 8, cas.data(), 12, &status);
  EXPECT_EQ(status, TK_OK);
  EXPECT_EQ(Trimmed(Records(cas, 12)[6]), "67-56-1");
}

TEST_F(SamplePlant, GivesPureComponentDataWithSomeValuesMissing) {
  for (const char* keyword : {"MW", "TB", "VSTD"}) {
    std::string field = Padded(keyword, 8), units(16, ' ');
    tk_int count = 8;
    std::vector<double> values(8);
    TKCPRP(field.data(), 8, &count, values.data(), units.data(), 16);
    EXPECT_EQ(count, 8);
    EXPECT_LT(values[6], kMissing) << keyword;  // MEOH has all three
    if (std::string(keyword) == "MW") {
      EXPECT_NEAR(values[6], 32.042, 1e-3);
      EXPECT_EQ(Trimmed(units), "");
    } else {
      EXPECT_GE(values[7], kMissing) << keyword;  // ALUMINA has no TB, no VSTD
      EXPECT_FALSE(Trimmed(units).empty()) << keyword;
    }
  }
}

TEST_F(SamplePlant, EveryConnectorJoinsMaterialStreamsAcrossTheHierarchyBorder) {
  for (const auto& [id, type] : Listed(&TKBIDS)) {
    if (type != "CONNECT") continue;
    Connections c = ConnectionsOf(id);
    ASSERT_FALSE(c.inlets.empty()) << id;
    ASSERT_FALSE(c.outlets.empty()) << id;
    EXPECT_EQ(c.inlets.front().second, "MATERIAL") << id;
    EXPECT_EQ(c.outlets.front().second, "MATERIAL") << id;
    const bool in_inside = c.inlets.front().first.rfind("B1.", 0) == 0;
    const bool out_inside = c.outlets.front().first.rfind("B1.", 0) == 0;
    EXPECT_NE(in_inside, out_inside) << id;
  }
  EXPECT_EQ(ConnectionsOf("CIN").outlets.front().first, "B1.S1");
  EXPECT_EQ(ConnectionsOf("COUT").inlets.front().first, "B1.S5");
}

TEST_F(SamplePlant, EveryBlockButTheReactorBalancesInMass) {
  // The reactor's outlet carries the catalyst fines its bed sheds: they enter no inlet.
  for (const auto& [id, type] : Listed(&TKBIDS)) {
    if (type == "HIERARCHY") continue;
    Connections c = ConnectionsOf(id);
    double in = 0, out = 0;
    for (const auto& [stream, kind] : c.inlets)
      if (kind == "MATERIAL") in += MassFlow(stream);
    for (const auto& [stream, kind] : c.outlets)
      if (kind == "MATERIAL") out += MassFlow(stream);
    double fines = id == "B1.R1" ? Find(Values("B1.S2"), "MASSFLMX", "CISOLID") : 0.0;
    EXPECT_NEAR(in + fines, out, 1e-5 * out) << id;
  }
}

TEST_F(SamplePlant, TheReactorConservesEveryElement) {
  const std::map<std::string, std::map<char, int>> formula = {
      {"H2", {{'H', 2}}}, {"CO", {{'C', 1}, {'O', 1}}}, {"CO2", {{'C', 1}, {'O', 2}}}, {"H2O", {{'H', 2}, {'O', 1}}},
      {"CH4", {{'C', 1}, {'H', 4}}}, {"N2", {{'N', 2}}}, {"MEOH", {{'C', 1}, {'H', 4}, {'O', 1}}}};
  auto atoms = [&](const std::map<std::string, double>& flows) {
    std::map<char, double> count;
    for (const auto& [component, flow] : flows)
      for (const auto& [element, n] : formula.at(component)) count[element] += n * flow;
    return count;
  };
  std::map<char, double> in = atoms(MoleFlows("B1.S1")), out = atoms(MoleFlows("B1.S2"));
  for (char element : {'C', 'H', 'O', 'N'}) EXPECT_NEAR(in[element], out[element], 1e-6 * in[element]) << element;
  EXPECT_GT(MoleFlows("B1.S2").at("MEOH"), MoleFlows("B1.S1").count("MEOH") ? MoleFlows("B1.S1").at("MEOH") : 0.0);
}

TEST_F(SamplePlant, TheRecycleLoopIsConverged) {
  std::map<std::string, double> feed = MoleFlows("FEED"), recycle = MoleFlows("RECYCLE"), s2 = MoleFlows("S2"),
                                s7 = MoleFlows("S7"), purge = MoleFlows("PURGE");
  for (const auto& [component, flow] : s2) {
    double f = feed.count(component) ? feed.at(component) : 0.0;
    double r = recycle.count(component) ? recycle.at(component) : 0.0;
    EXPECT_NEAR(f + r, flow, 1e-6 * flow) << component;
  }
  for (const auto& [component, flow] : s7) {
    EXPECT_NEAR(purge.at(component) + recycle.at(component), flow, 1e-6 * flow) << component;
    EXPECT_NEAR(purge.at(component) / flow, 0.05, 1e-5) << component;
  }
}

TEST_F(SamplePlant, CompositionsAddUpAndFlowsAgree) {
  for (const auto& [id, type] : Listed(&TKSIDS)) {
    if (type != "MATERIAL" || id == "B1.FINES") continue;
    std::vector<Value> values = Values(id);
    double fractions = 0, flows = 0;
    for (const Value& v : values) {
      if (v.property == "MOLEFRAC" && v.substream == "MIXED") fractions += v.value;
      if (v.property == "MOLEFLOW" && v.substream == "MIXED") flows += v.value;
    }
    EXPECT_NEAR(fractions, 1.0, 1e-5) << id;
    EXPECT_NEAR(flows, Find(values, "MOLEFLMX", "MIXED"), 1e-5 * flows) << id;
    EXPECT_GT(Find(values, "TEMP", "MIXED"), 250.0) << id;
    EXPECT_GT(Find(values, "PRES", "MIXED"), 1.0e5) << id;
    EXPECT_LT(Find(values, "HMX", "MIXED"), 0.0) << id;
  }
}

TEST_F(SamplePlant, CarriesCatalystFinesInTheSolidSubstream) {
  EXPECT_GT(Find(Values("B1.S2"), "MASSFLMX", "CISOLID"), 0.0);
  EXPECT_GT(Find(Values("B1.FINES"), "MASSFLOW", "CISOLID", "ALUMINA"), 0.0);
  double traces = Find(Values("B1.S3"), "MASSFLMX", "CISOLID");
  EXPECT_GT(traces, 0.0);
  EXPECT_LT(traces, 0.01 * Find(Values("B1.S2"), "MASSFLMX", "CISOLID"));
  EXPECT_GE(Find(Values("B1.FINES"), "MWMX", "MIXED"), kMissing);
}

TEST_F(SamplePlant, HasMissingValuesAndSeveralPhases) {
  std::size_t missing = 0;
  for (const auto& [id, type] : Listed(&TKSIDS)) {
    for (const Value& v : Values(id)) missing += v.value >= kMissing;
    for (const PropertyValue& v : PropertyValues(id)) missing += v.value >= kMissing;
  }
  EXPECT_GT(missing, 0u);

  auto viscosity_phases = [&](const std::string& id) {
    std::set<std::string> phases;
    for (const PropertyValue& v : PropertyValues(id))
      if (v.property == "MUMX") phases.insert(v.phase);
    return phases;
  };
  EXPECT_EQ(viscosity_phases("S7"), (std::set<std::string>{"VAPOR"}));
  EXPECT_EQ(viscosity_phases("S6"), (std::set<std::string>{"VAPOR", "LIQUID"}));
  std::set<std::string> phases;
  for (const PropertyValue& v : PropertyValues("S6"))
    if (!v.component.empty()) phases.insert(v.phase);
  EXPECT_EQ(phases, (std::set<std::string>{"VAPOR", "LIQUID"}));
}

TEST_F(SamplePlant, EveryBlockHasTypedGenericResults) {
  const Summary& summary = *TheSession().summary;
  std::set<ValueType> types;
  for (const Block& block : summary.blocks) {
    EXPECT_FALSE(block.results.empty()) << block.id;
    for (const TypedEntry& entry : block.results) types.insert(entry.type);
  }
  EXPECT_EQ(types, (std::set<ValueType>{ValueType::kInteger, ValueType::kReal, ValueType::kText}));
}

TEST_F(SamplePlant, TheColumnAndTheCompressorHaveTheirModelData) {
  const Summary& summary = *TheSession().summary;
  const Block& column = summary.blocks[summary.block_index.at("COL1")];
  ASSERT_TRUE(column.column);
  ASSERT_EQ(column.column->columns.size(), 1u);
  const ColumnData& main = column.column->columns.front();
  EXPECT_EQ(main.stages, 22);
  bool scalar = false, per_component = false, mass_flow = false;
  for (const Profile& profile : main.profiles) {
    scalar = scalar || !profile.per_component;
    per_component = per_component || profile.per_component;
    mass_flow = mass_flow || profile.basis == "MASS-FLOW";
  }
  EXPECT_TRUE(scalar && per_component && mass_flow);
  EXPECT_FALSE(main.sections.empty());
  EXPECT_TRUE(column.column->thermosyphon);
  const std::vector<double>& temperatures = main.profiles[main.profile_index.at("TEMP")].values;
  EXPECT_TRUE(std::is_sorted(temperatures.begin(), temperatures.end()));

  const Block& compressor = summary.blocks[summary.block_index.at("COMP1")];
  ASSERT_TRUE(compressor.compressor);
  EXPECT_EQ(compressor.compressor->stages.rows, 2u);
  EXPECT_EQ(compressor.compressor->intercoolers.rows, 1u);
  EXPECT_FALSE(compressor.compressor->performance.fields.empty());
  // The work stream carries the power of the two stages.
  double stage_work = 0;
  const StageTable& stages = compressor.compressor->stages;
  for (std::size_t k = 0; k < stages.rows; ++k)
    for (std::size_t i = 0; i < stages.fields.size(); ++i)
      if (stages.fields[i].name == "TOTAL-WORK") stage_work += stages.values[k * stages.fields.size() + i];
  EXPECT_NEAR(Find(Values("W1"), "POWER", ""), stage_work, 1e-3 * stage_work);
}

TEST_F(SamplePlant, TheGasTreatingAndToppingColumnsHaveTheirModelData) {
  const Summary& summary = *TheSession().summary;
  const ColumnModel& absorber = *summary.blocks[summary.block_index.at("ABS1")].column;
  ASSERT_EQ(absorber.columns.size(), 1u);
  EXPECT_FALSE(absorber.columns[0].rate_based.empty());
  EXPECT_EQ(absorber.columns[0].sections.at(0).type, "PACK-RATE");
  const ColumnModel& regenerator = *summary.blocks[summary.block_index.at("COL3")].column;
  EXPECT_FALSE(regenerator.thermosyphon) << "a kettle reboiler";
  std::set<std::string> kinds;
  for (const Block& block : summary.blocks)
    if (block.column)
      for (const ColumnData& column : block.column->columns)
        for (const Section& section : column.sections) kinds.insert(section.type);
  EXPECT_EQ(kinds, (std::set<std::string>{"TRAY-SIZE", "TRAY-RATE", "PACK-SIZE", "PACK-RATE"}));
  const ColumnModel& topping = *summary.blocks[summary.block_index.at("TOP1")].column;
  ASSERT_EQ(topping.columns.size(), 3u);
  EXPECT_FALSE(topping.columns[0].stripper);
  EXPECT_TRUE(topping.columns[1].stripper && topping.columns[2].stripper);
  EXPECT_EQ(topping.pumparounds.size(), 2u);
  // Each stripper draws its liquid from the main column and returns its vapour there.
  for (int stripper : {2, 3}) {
    int draws = 0, returns = 0;
    for (const InternalStream& stream : topping.internal_streams) {
      draws += stream.start_column == 1 && stream.stop_column == stripper;
      returns += stream.start_column == stripper && stream.stop_column == 1;
    }
    EXPECT_EQ(draws, 1) << stripper;
    EXPECT_EQ(returns, 1) << stripper;
  }
}

TEST(FormatDescription, ItsCompleteExampleReadsAsItStands) {
  const std::string text = ReadWholeFile(kSource / "docs/summary-format.md");
  const std::string heading = "## A complete example";
  std::size_t section = text.find(heading);
  ASSERT_NE(section, std::string::npos);
  std::size_t begin = text.find("```json\n", section);
  ASSERT_NE(begin, std::string::npos);
  begin += 8;
  std::size_t end = text.find("```", begin);
  ASSERT_NE(end, std::string::npos);

  ToolkitSession session;
  session.SetSettings(kSource / "samples/settings/units.cfg", kSource / "samples/settings/properties.cfg");
  ASSERT_EQ(session.Read(text.substr(begin, end - begin)), TK_OK) << session.Reason();
  const Summary& summary = *TheSession().summary;
  const Block& column = summary.blocks[summary.block_index.at("T")];
  ASSERT_TRUE(column.column);
  EXPECT_EQ(column.column->columns.size(), 2u);
  EXPECT_TRUE(column.column->columns[1].stripper);
  EXPECT_EQ(column.column->pumparounds.size(), 1u);
  EXPECT_EQ(column.column->internal_streams.size(), 1u);
  EXPECT_TRUE(summary.blocks[summary.block_index.at("PIPE")].pipe);
  EXPECT_TRUE(summary.blocks[summary.block_index.at("E")].exchanger);
  EXPECT_EQ(summary.blocks[summary.block_index.at("E")].curves.size(), 1u);
  EXPECT_EQ(summary.blocks[summary.block_index.at("FL")].result_component_fields, 2u);
}

}  // namespace
}  // namespace corvane::toolkit::testing
