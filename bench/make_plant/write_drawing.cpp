// The drawing of a synthetic plant: every block and stream on its own flowsheet, the blocks of a
// flowsheet on a grid, each stream drawn from the block it leaves to the block it enters.
#include <string>

#include "bench/make_plant/writers.h"

namespace corvane::bench {

namespace {

// The grid of a flowsheet, in drawing units.
constexpr int kBlocksPerRow = 25;
constexpr double kColumnPitch = 3000, kRowPitch = 4000, kLeft = 2000, kBottom = 3000;
// Where a feed starts and a product ends, beside its block.
constexpr double kLooseEnd = 1200;

struct Point {
  double x, y;
};

// The position of each block on its flowsheet's grid, by block index.
std::vector<Point> BlockPositions(const Plant& plant) {
  std::vector<Point> at(plant.blocks.size());
  for (const PlantFlowsheet& sheet : plant.flowsheets) {
    for (std::size_t q = 0; q < sheet.blocks.size(); ++q) {
      at[static_cast<std::size_t>(sheet.blocks[q])] = {kLeft + static_cast<double>(q % kBlocksPerRow) * kColumnPitch,
                                                       kBottom + static_cast<double>(q / kBlocksPerRow) * kRowPitch};
    }
  }
  return at;
}

void Coordinates(Point p, JsonWriter& out) {
  out.BeginArray();
  out.Real(p.x);
  out.Real(p.y);
  out.EndArray();
}

void Block(const PlantBlock& block, Point at, PlantValues& values, JsonWriter& out) {
  out.NewLine();
  out.BeginObject();
  out.Member("id", block.id);
  out.Member("type", ModelType(block.model));
  out.Member("icon", block.model == Model::kHeater && values.OneIn(2) ? "COOLER" : "ICON1");
  out.RealMember("x", at.x);
  out.RealMember("y", at.y);
  if (values.OneIn(4)) out.RealMember("scale", 1.5);
  out.IntegerMember("orientation", values.Whole(0, 7));
  out.Key("label");
  Coordinates({at.x, at.y - 650}, out);
  out.Member("text", "Block " + block.id);
  out.EndObject();
}

// A stream's line: out of its source to the right, across, and into its destination from the left,
// with a repeated corner now and then (a segment of no length).
void Stream(const PlantStream& stream, const std::vector<Point>& blocks, PlantValues& values, JsonWriter& out) {
  Point from = stream.source >= 0 ? blocks[static_cast<std::size_t>(stream.source)] : Point{0, 0};
  Point to = stream.destination >= 0 ? blocks[static_cast<std::size_t>(stream.destination)] : Point{0, 0};
  if (stream.source < 0) from = {to.x - kLooseEnd, to.y};
  if (stream.destination < 0) to = {from.x + kLooseEnd, from.y};
  const double middle = (from.x + to.x) / 2;
  out.NewLine();
  out.BeginObject();
  out.Member("id", stream.id);
  if (std::string_view(stream.type) != "MATERIAL") out.Member("type", stream.type);
  out.RealMember("x", middle);
  out.RealMember("y", (from.y + to.y) / 2 + 150);
  out.Key("line");
  out.BeginArray();
  Coordinates({from.x + 400, from.y}, out);
  Coordinates({middle, from.y}, out);
  if (values.OneIn(10)) Coordinates({middle, from.y}, out);
  Coordinates({middle, to.y}, out);
  Coordinates({to.x - 400, to.y}, out);
  out.EndArray();
  out.EndObject();
}

}  // namespace

void WriteDrawing(const Plant& plant, PlantValues& values, JsonWriter& out) {
  const std::vector<Point> positions = BlockPositions(plant);
  out.BeginObject();
  out.Member("format", "corvane-drawing");
  out.IntegerMember("version", 1);
  out.Member("source", "PLANT.bkp");
  out.Key("icons");
  out.BeginArray();
  out.BeginObject();
  out.Member("type", "HEATER");
  out.Member("icon", "COOLER");
  out.Member("host_icon", "COOLER");
  out.EndObject();
  out.BeginObject();
  out.Member("type", "PUMP");
  out.Member("host_icon", "PUMP");
  out.EndObject();
  out.EndArray();
  out.Key("flowsheets");
  out.BeginArray();
  for (const PlantFlowsheet& sheet : plant.flowsheets) {
    out.NewLine();
    out.BeginObject();
    out.Member("name", sheet.name);
    out.Member("title", sheet.block < 0 ? std::string("Main flowsheet") : "Inside " + sheet.name.substr(0, 33));
    out.Key("blocks");
    out.BeginArray();
    for (int b : sheet.blocks)
      Block(plant.blocks[static_cast<std::size_t>(b)], positions[static_cast<std::size_t>(b)], values, out);
    out.EndArray();
    out.Key("streams");
    out.BeginArray();
    for (int s : sheet.streams) Stream(plant.streams[static_cast<std::size_t>(s)], positions, values, out);
    out.EndArray();
    out.EndObject();
  }
  out.EndArray();
  out.EndObject();
}

}  // namespace corvane::bench
