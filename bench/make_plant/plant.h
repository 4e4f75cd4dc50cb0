// The layout of a synthetic plant: its flowsheets, blocks, streams and components, made from a few
// parameters. The layout has no random part; the seed only changes the values written for it
// (plant_values.h).
//
// Flowsheets: "Main" and one per hierarchy block. Hierarchy block k (from 1) lies `(k - 1) mod depth`
// levels below "Main", inside hierarchy block k - 1 unless it is on the first level, so the
// hierarchy is a forest of chains `depth` deep. Model block i (from 0) and stream j (from 0) lie in
// flowsheet i mod F and j mod F (F flowsheets, "Main" first). In each flowsheet the model blocks form
// a train: its stream n is the outlet of its block n - 1 and the inlet of its block n; the streams
// beyond the train's product are further feeds of its blocks in turn. Each hierarchy block has a
// connector in the flowsheet around it, joining a feed there to a stream inside.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::bench {

struct PlantParameters {
  int streams = 2000;     // streams of the trains (connectors add two each)
  int components = 60;    // components (and one extra component)
  int blocks = 400;       // model blocks, columns included
  int columns = 30;       // of the model blocks, how many are columns
  int stages = 80;        // stages of a column's main column
  int curve_points = 20;  // points of each heating or cooling curve
  int hierarchies = 4;    // hierarchy blocks, one flowsheet each
  int depth = 2;          // levels of hierarchy below "Main"
  bool connectors = true;
  int substreams = 3;  // of MIXED, CISOLID and NC, how many each material stream has
  int phases = 6;      // of TOTAL, VAPOR, LIQUID, LIQUID_1, LIQUID_2 and SOLID, how many have property values
  std::uint64_t seed = 1;
};

// The models a block can have; each writes the sections its model type is read with.
enum class Model {
  kMixer, kSplitter, kHeater, kHeatX, kMHeatX, kFlash2, kFlash3, kRStoic, kRYield, kCompressor, kPipe,
  kPipeline, kPump, kValve,                                   // the other models, in turn
  kRadFrac, kPetroFrac, kRateFrac, kMultiFrac, kExtract,      // the columns, in turn
  kHierarchy, kConnector,
};

// The model type text of a model ("RADFRAC", ...).
const char* ModelType(Model model);
bool IsColumn(Model model);

struct PlantBlock {
  std::string id;
  Model model;
  int flowsheet;
  std::vector<int> inlets, outlets;  // stream indexes, in port order
};

struct PlantStream {
  std::string id;
  const char* type;  // "MATERIAL", "HEAT" or "WORK"
  int flowsheet;
  int source = -1, destination = -1;  // block indexes; -1 for a feed or a product
};

struct PlantFlowsheet {
  std::string name;    // "Main" or the hierarchy block's ID
  std::string prefix;  // "" or the name and "."
  int block = -1;      // the hierarchy block; -1 for "Main"
  std::vector<int> blocks, streams;
};

struct Plant {
  PlantParameters parameters;
  std::vector<std::string> components;
  std::string extra_component;
  std::vector<PlantFlowsheet> flowsheets;
  std::vector<PlantBlock> blocks;  // hierarchy blocks, model blocks, connectors: the run's order
  std::vector<PlantStream> streams;
};

// Lays out the plant of `parameters`. Answers "" or, when the parameters make no valid run (a list
// above 32767 entries, a flowsheet name above 40 characters, ...), what is wrong.
std::string LayOutPlant(const PlantParameters& parameters, Plant& plant);

}  // namespace corvane::bench
