// BlockResults: everything the results file holds about one block, in one BlockResultSet, filled
// in a fixed order: the generic result list, the results of the block's model, its heating and
// cooling curves, and for the flashes, heaters and reactors their equilibrium results.
#include <optional>
#include <string_view>

#include "blocks/block_lists.h"
#include "blocks/late_bound_set.h"
#include "outside/toolkit.h"
#include "reader/corvane_reader.h"
#include "reader/guard.h"
#include "reader/host_objects.h"

namespace corvane {

namespace {

using Model = BlockModel;

struct DispatchRow {
  std::string_view block_type;
  Model model;
};

// Tested in this order, exactly (case included); the first match is the block's model, and a type
// in no row (USER and USER2 among them) has none: its results are the generic list.
constexpr DispatchRow kDispatch[] = {
    {"RADFRAC", Model::Column},      {"MULTIFRAC", Model::Column}, {"EXTRACT", Model::Column},
    {"PETROFRAC", Model::Column},    {"RATEFRAC", Model::Column},  {"HEATER", Model::Exchanger},
    {"HEATX", Model::Exchanger},     {"MHEATX", Model::Exchanger}, {"PIPELINE", Model::Pipe},
    {"PIPE", Model::Pipe},           {"COMPR", Model::Compressor}, {"MCOMPR", Model::Compressor},
};

// The block types that report phase equilibrium results, compared exactly.
constexpr std::string_view kEquilibriumTypes[] = {"FLASH2", "HEATER", "FLASH3", "RSTOIC", "RYIELD"};

}  // namespace

std::optional<BlockModel> ModelOf(std::string_view BlockType) {
  for (const DispatchRow& row : kDispatch)
    if (row.block_type == BlockType) return row.model;
  return std::nullopt;
}

bool ReportsEquilibrium(std::string_view BlockType) {
  for (std::string_view type : kEquilibriumTypes)
    if (type == BlockType) return true;
  return false;
}

// No results file: a new set without identity and without a call to the toolkit. Otherwise the set
// with its ID, sub-ID and type, set in that order, and filled; nothing is trapped, so a failure on
// the way is the failure of the call and no set is handed out.
HRESULT CorvaneReader::BlockResults(BSTR* BlockID, BSTR* strSubId, BSTR* BlockType, IBlockResultSet** result) {
  CORVANE_REQUIRE_OUT(result);
  *result = nullptr;
  return Guard([&] {
    com::Ref<IBlockResultSet> set = CreateHostObject<IBlockResultSet>(host::CLSID_BlockResultSet, "BlockResultSet");
    if (ResultsOpen) {
      const std::string id = ReadText(BlockID);
      const std::string type = ReadText(BlockType);
      CheckHost(set->put_ID(HeldCopy(id).get()), "BlockResultSet.ID");
      CheckHost(set->put_SubID(HeldCopy(ReadText(strSubId)).get()), "BlockResultSet.SubID");
      CheckHost(set->put_BlockType(HeldCopy(type).get()), "BlockResultSet.BlockType");
      LateBoundSet adds(set.get());
      FillBlockResults(adds, id, type);
    }
    *result = set.release();
  });
}

// A failing TKNRES leaves the set with its identity only: no generic entries, no model results, no
// curves and no equilibrium results.
void CorvaneReader::FillBlockResults(LateBoundSet& ResultSet, const std::string& BlockID,
                                     const std::string& BlockType) {
  BlockIDBuffer block = BlockIDBuffer::FromText(BlockID);
  LONG entries = 0, component_fields = 0, status = 0;
  outside::Toolkit().TKNRES(block.data(), TK_ID_WIDTH, &entries, &component_fields, &status);
  if (status != 0) return;
  AddGenericResults(ResultSet, block, entries, component_fields, BlockType, MissingThreshold);

  if (const std::optional<BlockModel> model = ModelOf(BlockType)) {
    switch (*model) {
      case Model::Column: AddColumnResults(ResultSet, block, BlockType); break;
      case Model::Exchanger: AddExchangerResults(ResultSet, block); break;
      case Model::Pipe: AddPipeResults(ResultSet, block); break;
      case Model::Compressor: AddCompressorResults(ResultSet, block, BlockType); break;
    }
  }
  AddHeatCurves(ResultSet, block);
  if (ReportsEquilibrium(BlockType)) AddEquilibriumResults(ResultSet, block);
}

}  // namespace corvane
