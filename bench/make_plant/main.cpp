// make-plant: writes a synthetic run and its drawing, PREFIX.sum.json and PREFIX.drawing.json, from a
// few parameters and a seed. The same parameters and seed always give the same bytes.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "bench/make_plant/plant.h"
#include "bench/make_plant/writers.h"

namespace {

using namespace corvane::bench;

// Writes one file with `write`; on failure nothing is left at `path`.
template <class Write>
bool WriteFile(const std::string& path, Write write) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::cerr << "make-plant: cannot write " << path << "\n";
    return false;
  }
  JsonWriter out(file);
  write(out);
  const bool written = out.Finish();
  if (std::fclose(file) != 0 || !written) {
    std::cerr << "make-plant: cannot write " << path << "\n";
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  PlantParameters p;
  std::string prefix;
  CLI::App app{"make-plant: writes a synthetic run (PREFIX.sum.json) and its drawing (PREFIX.drawing.json)\n"
               "from a few parameters and a seed; the same parameters and seed give the same bytes."};
  app.add_option("-o,--output", prefix, "Where to write: PREFIX.sum.json and PREFIX.drawing.json")->required();
  app.add_option("--streams", p.streams, "Streams of the block trains (each connector adds two)")->capture_default_str();
  app.add_option("--components", p.components, "Components (an extra component is added)")->capture_default_str();
  app.add_option("--blocks", p.blocks, "Model blocks, columns included")->capture_default_str();
  app.add_option("--columns", p.columns, "Of the model blocks, how many are columns")->capture_default_str();
  app.add_option("--stages", p.stages, "Stages of each column's main column")->capture_default_str();
  app.add_option("--curve-points", p.curve_points, "Points of each heating and cooling curve")->capture_default_str();
  app.add_option("--hierarchies", p.hierarchies, "Hierarchy blocks, each a flowsheet")->capture_default_str();
  app.add_option("--depth", p.depth, "Levels of hierarchy below the main flowsheet")->capture_default_str();
  app.add_option("--substreams", p.substreams, "Substreams of each material stream: 1 to 3 of MIXED, CISOLID, NC")
      ->capture_default_str();
  app.add_option("--phases", p.phases, "Phases with property values: 0 to 6 of TOTAL, VAPOR, LIQUID, ...")
      ->capture_default_str();
  bool no_connectors = false;
  app.add_flag("--no-connectors", no_connectors, "No connector blocks at the hierarchy blocks");
  app.add_option("--seed", p.seed, "Seed of the values")->capture_default_str();
  CLI11_PARSE(app, argc, argv);
  p.connectors = !no_connectors;

  const auto start = std::chrono::steady_clock::now();
  Plant plant;
  if (std::string problem = LayOutPlant(p, plant); !problem.empty()) {
    std::cerr << "make-plant: " << problem << "\n";
    return 2;
  }
  PlantValues values(p.seed);
  const std::string run = prefix + ".sum.json", drawing = prefix + ".drawing.json";
  if (!WriteFile(run, [&](JsonWriter& out) { WriteSummary(plant, values, out); }) ||
      !WriteFile(drawing, [&](JsonWriter& out) { WriteDrawing(plant, values, out); }))
    return 1;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << run << ": " << std::filesystem::file_size(run) << " bytes, " << plant.streams.size() << " streams, "
            << plant.blocks.size() << " blocks, " << plant.components.size() + 1 << " components, "
            << plant.flowsheets.size() << " flowsheets\n"
            << drawing << ": " << std::filesystem::file_size(drawing) << " bytes\n"
            << "written in " << seconds << " s\n";
  return 0;
}
