// Writing a laid-out plant as a summary file (docs/summary-format.md) and a drawing file
// (docs/drawing-format.md). Each writer takes its values from `values` in the order it writes.
#pragma once

#include "bench/make_plant/json_writer.h"
#include "bench/make_plant/plant.h"
#include "bench/make_plant/plant_values.h"

namespace corvane::bench {

// The whole summary file.
void WriteSummary(const Plant& plant, PlantValues& values, JsonWriter& out);

// The model sections of one block (column, curves, compressor, pipe, exchanger, equilibrium), as
// members of the block object being written: those its model type is read with.
void WriteModelSections(const Plant& plant, const PlantBlock& block, PlantValues& values, JsonWriter& out);

// A list of typed entries (generic results, section results, pumparound, shell, tube and baffle
// lists): `count` entries named `prefix` and a number, reals, integers and texts in turn.
void WriteTypedEntries(std::string_view prefix, int count, PlantValues& values, JsonWriter& out);

// A list of real entries (stripper, rate-based, thermosyphon, exchanger general and nozzle lists).
void WriteRealEntries(std::string_view prefix, int count, PlantValues& values, JsonWriter& out);

// The whole drawing file.
void WriteDrawing(const Plant& plant, PlantValues& values, JsonWriter& out);

}  // namespace corvane::bench
