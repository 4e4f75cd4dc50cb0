// AddReboilerResults: the reboiler type of a RADFRAC column and the results of a thermosyphon
// reboiler.
#include "blocks/block_lists.h"
#include "blocks/late_bound_set.h"
#include "outside/toolkit.h"
#include "reader/corvane_reader.h"

namespace corvane {

namespace {

// The toolkit is handed this many entries beyond each count it announced.
constexpr int kSpareEntries = 6;

}  // namespace

// "REB_TYPE" is "Kettle" unless the toolkit sizes a thermosyphon reboiler (three counts above 0),
// then "Thermosyphon" followed by its results under their own names (AddValueList, no prefix).
// The two lists and the table of the reboiler are read and not reported. A failed TKTRRS leaves
// "REB_TYPE" the only entry.
void CorvaneReader::AddReboilerResults(LateBoundSet& ResultSet, BlockIDBuffer& BlockID) {
  LONG results = 0, properties = 0, locations = 0;
  outside::Toolkit().TKTRNR(BlockID.data(), TK_ID_WIDTH, &results, &properties, &locations);
  if (results <= 0 || properties <= 0 || locations <= 0) {
    ResultSet.Add("REB_TYPE", "Kettle");
    return;
  }
  ResultSet.Add("REB_TYPE", "Thermosyphon");

  const ListSize result_list(results, "TKTRRS result", kSpareEntries);
  const ListSize property_list(properties, "TKTRRS property", kSpareEntries);
  const ListSize location_list(locations, "TKTRRS location", kSpareEntries);
  RealEntries entries(result_list.entries());
  RecordArray<TK_REBOILER_TEXT_WIDTH> property_names = BlankRecords<TK_REBOILER_TEXT_WIDTH>(property_list.entries());
  RecordArray<TK_REBOILER_TEXT_WIDTH> location_names = BlankRecords<TK_REBOILER_TEXT_WIDTH>(location_list.entries());
  Array1<DOUBLE> table(CheckTableCells(static_cast<long long>(properties) * locations, "TKTRRS table"), 0.0);
  LONG result_count = results, property_count = properties, location_count = locations, status = 0;
  outside::Toolkit().TKTRRS(BlockID.data(), TK_ID_WIDTH, &result_count, &property_count, &location_count,
                            FirstByte(entries.Names), TK_RESULT_NAME_WIDTH, FirstElement(entries.Values),
                            FirstByte(entries.ValueTexts), TK_VALUE_TEXT_WIDTH, FirstByte(entries.Units),
                            TK_UNITS_WIDTH, FirstByte(property_names), TK_REBOILER_TEXT_WIDTH,
                            FirstByte(location_names), TK_REBOILER_TEXT_WIDTH, FirstElement(table), &status);
  if (status != 0) return;
  AddValueList(ResultSet, "", result_list.Filled(result_count), entries.Values, entries.Names, entries.Units,
               MissingThreshold);
}

}  // namespace corvane
