#include "bench/make_plant/plant.h"

#include <string_view>

namespace corvane::bench {

namespace {

// Every list of a run holds at most this many entries, and a flowsheet name at most this many characters.
constexpr long long kMaxListEntries = 32767;
constexpr std::size_t kMaxFlowsheetName = 40;
// One stream in this many of a train carries heat or work instead of material.
constexpr int kEnergyStreamEvery = 40;

constexpr Model kOtherModels[] = {Model::kMixer,  Model::kSplitter, Model::kHeater,     Model::kHeatX, Model::kMHeatX,
                                  Model::kFlash2, Model::kFlash3,   Model::kRStoic,     Model::kRYield,
                                  Model::kCompressor, Model::kPipe, Model::kPipeline,   Model::kPump, Model::kValve};
constexpr Model kColumnModels[] = {Model::kRadFrac, Model::kPetroFrac, Model::kRateFrac, Model::kMultiFrac,
                                   Model::kExtract};

std::string ComponentId(int index) {
  std::string digits = std::to_string(index + 1);
  return "C" + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

std::string Check(std::string_view what, long long value, long long low, long long high) {
  if (value >= low && value <= high) return "";
  return std::string(what) + " must be from " + std::to_string(low) + " to " + std::to_string(high) + ", not " +
         std::to_string(value);
}

// Which of `count` model blocks are columns: `columns` of them, spread evenly.
bool ColumnAt(int index, int count, int columns) {
  return static_cast<long long>(index + 1) * columns / count > static_cast<long long>(index) * columns / count;
}

int AddStream(Plant& plant, int flowsheet, std::string id, const char* type) {
  plant.streams.push_back({std::move(id), type, flowsheet});
  plant.flowsheets[static_cast<std::size_t>(flowsheet)].streams.push_back(static_cast<int>(plant.streams.size()) - 1);
  return static_cast<int>(plant.streams.size()) - 1;
}

void Connect(Plant& plant, int stream, int from, int to) {
  PlantStream& s = plant.streams[static_cast<std::size_t>(stream)];
  if (from >= 0) {
    s.source = from;
    plant.blocks[static_cast<std::size_t>(from)].outlets.push_back(stream);
  }
  if (to >= 0) {
    s.destination = to;
    plant.blocks[static_cast<std::size_t>(to)].inlets.push_back(stream);
  }
}

// The train of one flowsheet's model blocks: stream n leaves block n - 1 and enters block n;
// later streams feed the blocks in turn.
void ConnectTrain(Plant& plant, const PlantFlowsheet& sheet) {
  std::vector<int> train;
  for (int b : sheet.blocks)
    if (plant.blocks[static_cast<std::size_t>(b)].model != Model::kHierarchy) train.push_back(b);
  const std::size_t n = train.size();
  if (n == 0) return;
  for (std::size_t j = 0; j < sheet.streams.size(); ++j) {
    int from = j >= 1 && j <= n ? train[j - 1] : -1;
    int to = j < n ? train[j] : j > n ? train[(j - n - 1) % n] : -1;
    Connect(plant, sheet.streams[j], from, to);
  }
}

}  // namespace

const char* ModelType(Model model) {
  switch (model) {
    case Model::kMixer: return "MIXER";
    case Model::kSplitter: return "FSPLIT";
    case Model::kHeater: return "HEATER";
    case Model::kHeatX: return "HEATX";
    case Model::kMHeatX: return "MHEATX";
    case Model::kFlash2: return "FLASH2";
    case Model::kFlash3: return "FLASH3";
    case Model::kRStoic: return "RSTOIC";
    case Model::kRYield: return "RYIELD";
    case Model::kCompressor: return "MCOMPR";
    case Model::kPipe: return "PIPE";
    case Model::kPipeline: return "PIPELINE";
    case Model::kPump: return "PUMP";
    case Model::kValve: return "VALVE";
    case Model::kRadFrac: return "RADFRAC";
    case Model::kPetroFrac: return "PETROFRAC";
    case Model::kRateFrac: return "RATEFRAC";
    case Model::kMultiFrac: return "MULTIFRAC";
    case Model::kExtract: return "EXTRACT";
    case Model::kHierarchy: return "HIERARCHY";
    case Model::kConnector: return "CONNECT";
  }
  return "";
}

bool IsColumn(Model model) { return model >= Model::kRadFrac && model <= Model::kExtract; }

std::string LayOutPlant(const PlantParameters& p, Plant& plant) {
  plant = Plant();
  plant.parameters = p;
  const long long connectors = p.connectors ? p.hierarchies : 0;
  for (const std::string& problem :
       {Check("streams", p.streams, 0, kMaxListEntries - 2 * connectors),
        Check("components", p.components, 1, 9999),
        Check("blocks", p.blocks, 0, kMaxListEntries - p.hierarchies - connectors),
        Check("columns", p.columns, 0, p.blocks), Check("stages", p.stages, 2, kMaxListEntries),
        Check("curve points", p.curve_points, 2, kMaxListEntries), Check("hierarchies", p.hierarchies, 0, kMaxListEntries - 1),
        Check("depth", p.depth, 1, kMaxListEntries), Check("substreams", p.substreams, 1, 3),
        Check("phases", p.phases, 0, 6)}) {
    if (!problem.empty()) return problem;
  }

  for (int c = 0; c < p.components; ++c) plant.components.push_back(ComponentId(c));
  plant.extra_component = "XTRA";

  plant.flowsheets.push_back({"Main", "", -1, {}, {}});
  for (int k = 1; k <= p.hierarchies; ++k) {
    const bool first_level = (k - 1) % p.depth == 0;
    const int parent = first_level ? 0 : k - 1;
    const std::string id = plant.flowsheets[static_cast<std::size_t>(parent)].prefix + "H" + std::to_string(k);
    if (id.size() > kMaxFlowsheetName)
      return "the hierarchy is too deep for its names: the flowsheet " + id + " has more than 40 characters";
    plant.blocks.push_back({id, Model::kHierarchy, parent, {}, {}});
    plant.flowsheets[static_cast<std::size_t>(parent)].blocks.push_back(k - 1);
    plant.flowsheets.push_back({id, id + ".", k - 1, {}, {}});
  }

  const int sheets = static_cast<int>(plant.flowsheets.size());
  int model_index = 0, column_index = 0;
  for (int i = 0; i < p.blocks; ++i) {
    const int sheet = i % sheets;
    const Model model = ColumnAt(i, p.blocks, p.columns)
                            ? kColumnModels[column_index++ % std::size(kColumnModels)]
                            : kOtherModels[model_index++ % std::size(kOtherModels)];
    plant.blocks.push_back({plant.flowsheets[static_cast<std::size_t>(sheet)].prefix + "B" + std::to_string(i + 1),
                            model, sheet, {}, {}});
    plant.flowsheets[static_cast<std::size_t>(sheet)].blocks.push_back(static_cast<int>(plant.blocks.size()) - 1);
  }
  for (int j = 0; j < p.streams; ++j) {
    const int sheet = j % sheets;
    const bool energy = j % kEnergyStreamEvery == kEnergyStreamEvery - 1;
    const char* type = !energy ? "MATERIAL" : (j / kEnergyStreamEvery) % 2 == 0 ? "HEAT" : "WORK";
    AddStream(plant, sheet, plant.flowsheets[static_cast<std::size_t>(sheet)].prefix + "S" + std::to_string(j + 1),
              type);
  }
  // The trains are connected before the connectors, so a connector's streams are its own.
  for (const PlantFlowsheet& sheet : plant.flowsheets) ConnectTrain(plant, sheet);

  if (p.connectors) {
    for (int k = 1; k <= p.hierarchies; ++k) {
      const PlantFlowsheet& inside = plant.flowsheets[static_cast<std::size_t>(k)];
      const int around = plant.blocks[static_cast<std::size_t>(inside.block)].flowsheet;
      const std::string& outer = plant.flowsheets[static_cast<std::size_t>(around)].prefix;
      plant.blocks.push_back({outer + "K" + std::to_string(k), Model::kConnector, around, {}, {}});
      const int connector = static_cast<int>(plant.blocks.size()) - 1;
      plant.flowsheets[static_cast<std::size_t>(around)].blocks.push_back(connector);
      const int feed = AddStream(plant, around, outer + "KA" + std::to_string(k), "MATERIAL");
      const int entry = AddStream(plant, k, inside.prefix + "KB" + std::to_string(k), "MATERIAL");
      Connect(plant, feed, -1, connector);
      Connect(plant, entry, connector, -1);
    }
  }
  return "";
}

}  // namespace corvane::bench
