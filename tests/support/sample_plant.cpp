#include "tests/support/sample_plant.h"

#include "tests/support/host_env.h"

namespace corvane::testing {

std::filesystem::path SamplePlant() { return SourceDir() / "samples" / "plant.sum.json"; }

const std::vector<std::string>& SampleMaterialStreams() {
  static const std::vector<std::string> streams = {
      "FEED",     "RECYCLE", "S2",       "S3",    "S4", "CW-IN",   "CW-OUT", "B1.S1", "B1.S2",
      "B1.S3",    "B1.FINES", "B1.S5",   "S6",    "S7", "CRUDE",   "PURGE",  "METHANOL", "WATER",
      "VENT",     "MEOH-PROD", "FUSEL",  "S9",    "STORAGE", "WW",      "FLARE",  "FUEL-GAS", "RAW-GAS",
      "LEAN-MEOH", "SWEET-GAS", "RICH-MEOH", "CO2-OFF", "REGEN-MEOH", "CRUDE-IMP", "TOP-GAS", "SIDE-MEOH",
      "SIDE-WET", "TOP-WATER"};
  return streams;
}

const std::vector<BlockEntry>& SampleBlocks() {
  static const std::vector<BlockEntry> blocks = {
      {"MIX1", "1", "MIXER", "MIX1"},       {"COMP1", "1", "MCOMPR", "COMP1"},       {"HX1", "1", "HEATX", "HX1"},
      {"B1", "1", "HIERARCHY", "B1"},       {"B1.R1", "1", "RSTOIC", "B1.R1"},       {"B1.CYC", "1", "CYCLONE", "B1.CYC"},
      {"B1.COOL", "1", "HEATER", "B1.COOL"}, {"FL1", "1", "FLASH2", "FL1"},          {"SPLIT1", "1", "FSPLIT", "SPLIT1"},
      {"COL1", "1", "RADFRAC", "COL1"},     {"COL2", "1", "MULTIFRAC", "COL2"},      {"P1", "1", "PUMP", "P1"},
      {"PL1", "1", "PIPELINE", "PL1"},      {"U1", "1", "USER2", "U1"},              {"PG1", "1", "PIPE", "PG1"},
      {"K2", "1", "COMPR", "K2"},           {"ABS1", "1", "RATEFRAC", "ABS1"},       {"COL3", "1", "RADFRAC", "COL3"},
      {"TOP1", "1", "PETROFRAC", "TOP1"}};
  return blocks;
}

const std::vector<ComponentEntry>& SampleComponents() {
  static const std::vector<ComponentEntry> components = {
      {"H2", "H2"},   {"CO", "CO"}, {"CO2", "CO2"},        {"H2O", "H2O"}, {"CH4", "CH4"},
      {"N2", "N2"},   {"MEOH", "CH4O"}, {"ALUMINA", "AL2O3"}, {"DME", ""}};
  return components;
}

const std::vector<SheetConnectionEntry>& SampleSheetConnections() {
  static const std::vector<SheetConnectionEntry> connections = {{"S4", "B1.S1", 2}, {"B1.S5", "S6", 1}};
  return connections;
}

const std::map<std::string, std::vector<ConnectionEntry>>& SampleConnectivity() {
  static const std::map<std::string, std::vector<ConnectionEntry>> connectivity = {
      {"MIX1", {{"FEED", "MATERIAL", true, "F"}, {"RECYCLE", "MATERIAL", true, "F"}, {"S2", "MATERIAL", false, "P"}}},
      {"COMP1", {{"S2", "MATERIAL", true, "F"}, {"S3", "MATERIAL", false, "P"}}},
      {"HX1",
       {{"S3", "MATERIAL", true, "HI"},
        {"CW-IN", "MATERIAL", true, "CI"},
        {"S4", "MATERIAL", false, "HO"},
        {"CW-OUT", "MATERIAL", false, "CO"}}},
      {"B1", {{"S4", "MATERIAL", true, ""}, {"S6", "MATERIAL", false, ""}}},
      {"B1.R1", {{"B1.S1", "MATERIAL", true, "F"}, {"B1.S2", "MATERIAL", false, "P"}}},
      {"B1.CYC",
       {{"B1.S2", "MATERIAL", true, "F"}, {"B1.S3", "MATERIAL", false, "V"}, {"B1.FINES", "MATERIAL", false, "S"}}},
      {"B1.COOL", {{"B1.S3", "MATERIAL", true, "F"}, {"B1.S5", "MATERIAL", false, "P"}}},
      {"FL1", {{"S6", "MATERIAL", true, "F"}, {"S7", "MATERIAL", false, "V"}, {"CRUDE", "MATERIAL", false, "L"}}},
      {"SPLIT1",
       {{"S7", "MATERIAL", true, "F"}, {"PURGE", "MATERIAL", false, "P"}, {"RECYCLE", "MATERIAL", false, "P"}}},
      {"COL1",
       {{"CRUDE", "MATERIAL", true, "F"}, {"METHANOL", "MATERIAL", false, "LD"}, {"WATER", "MATERIAL", false, "B"}}},
      {"COL2",
       {{"METHANOL", "MATERIAL", true, "F"},
        {"VENT", "MATERIAL", false, "VD"},
        {"MEOH-PROD", "MATERIAL", false, "LD"},
        {"FUSEL", "MATERIAL", false, "B2"}}},
      {"P1", {{"MEOH-PROD", "MATERIAL", true, "F"}, {"S9", "MATERIAL", false, "P"}}},
      {"PL1", {{"S9", "MATERIAL", true, "F"}, {"STORAGE", "MATERIAL", false, "P"}}},
      {"U1", {{"WATER", "MATERIAL", true, "F"}, {"WW", "MATERIAL", false, "P"}}},
      {"PG1", {{"PURGE", "MATERIAL", true, "F"}, {"FLARE", "MATERIAL", false, "P"}}},
      {"K2", {{"VENT", "MATERIAL", true, "F"}, {"FUEL-GAS", "MATERIAL", false, "P"}}},
      {"ABS1",
       {{"LEAN-MEOH", "MATERIAL", true, "F"},
        {"RAW-GAS", "MATERIAL", true, "F"},
        {"SWEET-GAS", "MATERIAL", false, "VD"},
        {"RICH-MEOH", "MATERIAL", false, "B"}}},
      {"COL3",
       {{"RICH-MEOH", "MATERIAL", true, "F"},
        {"CO2-OFF", "MATERIAL", false, "VD"},
        {"REGEN-MEOH", "MATERIAL", false, "B"}}},
      {"TOP1",
       {{"CRUDE-IMP", "MATERIAL", true, "F"},
        {"TOP-GAS", "MATERIAL", false, "VD"},
        {"SIDE-MEOH", "MATERIAL", false, "P"},
        {"SIDE-WET", "MATERIAL", false, "P"},
        {"TOP-WATER", "MATERIAL", false, "B"}}},
  };
  return connectivity;
}

std::string OwnFlowsheet(const std::string& id) {
  std::size_t dot = id.rfind('.');
  return dot == std::string::npos ? "Main" : id.substr(0, dot);
}

}  // namespace corvane::testing
