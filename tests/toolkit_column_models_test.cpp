// The toolkit's column block lists beyond profiles and sections: internal streams (TKNICS,
// TKICST), the thermosyphon reboiler (TKTRNR, TKTRRS), the counts of each column (TKNPET),
// strippers (TKPTRS), pumparounds (TKPTPP, of the column TKNPET last answered for) and rate-based
// results (TKRTNR, TKRTRS), with the count protocol and what a block without them answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/toolkit_run.h"
#include "toolkit/status.h"
#include "toolkit/testing/toolkit_session.h"

namespace corvane::toolkit::testing {
namespace {

const std::string kRun = R"json({
  "format": "corvane-summary", "version": 1,
  "components": [{"id": "MEOH"}],
  "blocks": [
    {"id": "COL", "type": "PETROFRAC",
     "column": {"columns": [{"stages": 6}, {"stages": 3}],
                "internal_streams": [
                  {"start_column": 2, "start_stage": 3, "stop_column": 1, "stop_stage": 4,
                   "temperature": 420.5, "pressure": 190000, "duty": null, "vapor_fraction": 0.25,
                   "mole_flow": 0.04, "mass_flow": 7.9, "volume_flow": 0.01},
                  {"start_column": 1, "start_stage": 6, "stop_column": 2, "stop_stage": 1}],
                "thermosyphon": {
                  "results": [{"name": "REB-DUTY", "value": 7.2e6, "quantity": "HEAT", "units": "Watt"},
                              {"name": "PDROP", "value": null}],
                  "properties": ["TEMP", "PRES"], "locations": ["INLET", "OUTLET", "RETURN"],
                  "table": [[384.3, 386.1, 384.9], [136500, 133200, 132000]]}}},
    {"id": "BARE", "type": "RADFRAC", "column": {"columns": [{"stages": 2}]}},
    {"id": "CRUDE", "type": "PETROFRAC",
     "column": {"columns": [
       {"stages": 4, "components": ["MEOH"], "profiles": [{"property": "TEMP", "values": [1, 2, 3, 4]}],
        "sections": [{"type": "TRAY-RATE", "number": 1}], "rate_based": [{"name": "HETP", "value": 0.5}]},
       {"stages": 2, "stripper": {"name": "KEROSTRP", "results": [{"name": "STEAM", "value": 0.1, "units": "kg/sec"},
                                                                  {"name": "DUTY", "value": null}]},
        "pumparounds": [{"results": [{"name": "DUTY", "real": -5e5, "units": "Watt"}]}]}],
      "pumparounds": [
        {"results": [{"name": "DRAW", "integer": 8}, {"name": "DUTY", "real": -2e6, "quantity": "HEAT", "units": "Watt"},
                     {"name": "MODE", "text": "DUTY"}]},
        {"results": [{"name": "RATE", "real": 3.5}]}]}},
    {"id": "HX", "type": "HEATX"}
  ]
})json";

class ColumnModelRoutines : public ToolkitRunTest<kRun> {
 protected:
  std::string block_ = Padded("COL", 256);
};

// The eleven arrays of TKICST for `room` streams, filled with -1 before the call.
struct StreamArrays {
  explicit StreamArrays(std::size_t room) : integers(4, std::vector<tk_int>(room, -1)), reals(7, std::vector<double>(room, -1)) {}
  tk_int Call(std::string& block, tk_int& count) {
    tk_int status = -1;
    TKICST(block.data(), 256, &count, integers[0].data(), integers[1].data(), integers[2].data(), integers[3].data(),
           reals[0].data(), reals[1].data(), reals[2].data(), reals[3].data(), reals[4].data(), reals[5].data(),
           reals[6].data(), &status);
    return status;
  }
  // Field `field` (0 to 10, the toolkit's order) of every row.
  std::vector<double> Column(std::size_t field) const {
    if (field < 4) return {integers[field].begin(), integers[field].end()};
    return reals[field - 4];
  }
  std::vector<std::vector<tk_int>> integers;
  std::vector<std::vector<double>> reals;
};

TEST_F(ColumnModelRoutines, TKNICSCountsTheInternalStreamsOfABlock) {
  for (auto [name, expected] : std::vector<std::pair<std::string, tk_int>>{{"COL", 2}, {"BARE", 0}, {"HX", 0},
                                                                            {"NOSUCH", 0}}) {
    std::string id = Padded(name, 256);
    tk_int count = -1;
    TKNICS(id.data(), 256, &count);
    EXPECT_EQ(count, expected) << name;
  }
}

TEST_F(ColumnModelRoutines, TKICSTFillsTheElevenArraysInTheirOrder) {
  StreamArrays arrays(3);
  tk_int count = 3;
  EXPECT_EQ(arrays.Call(block_, count), TK_OK);
  EXPECT_EQ(count, 2);
  const std::vector<std::vector<double>> expected = {
      {2, 1, 0}, {3, 6, 0}, {1, 2, 0}, {4, 1, 0}, {420.5, kMissing, 0}, {190000, kMissing, 0},
      {kMissing, kMissing, 0}, {0.25, kMissing, 0}, {0.04, kMissing, 0}, {7.9, kMissing, 0}, {0.01, kMissing, 0}};
  for (std::size_t field = 0; field < expected.size(); ++field)
    EXPECT_EQ(arrays.Column(field), expected[field]) << "field " << field + 1;
}

TEST_F(ColumnModelRoutines, TKICSTWritesNoMoreRowsThanItWasGivenAndAnswersTheTrueCount) {
  StreamArrays arrays(2);
  tk_int count = 1;
  EXPECT_EQ(arrays.Call(block_, count), TK_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(arrays.Column(0), (std::vector<double>{2, -1}));
  for (const char* name : {"BARE", "HX"}) {
    std::string id = Padded(name, 256);
    count = 2;
    EXPECT_EQ(arrays.Call(id, count), TK_OK) << name;
    EXPECT_EQ(count, 0) << name;
  }
  std::string unknown = Padded("NOSUCH", 256);
  count = 2;
  EXPECT_EQ(arrays.Call(unknown, count), TK_UNKNOWN_BLOCK);
  EXPECT_EQ(count, 0);
}

// The arrays of TKTRRS for the rooms given, filled with '#' and -1 before the call.
struct ReboilerArrays {
  ReboilerArrays(std::size_t results, std::size_t properties, std::size_t locations)
      : names(results * 12, '#'), texts(results * 12, '#'), units(results * 16, '#'),
        property_names(properties * 8, '#'), location_names(locations * 8, '#'), values(results, -1),
        table(properties * locations, -1) {}
  tk_int Call(std::string& block, tk_int& results, tk_int& properties, tk_int& locations) {
    tk_int status = -1;
    TKTRRS(block.data(), 256, &results, &properties, &locations, names.data(), 12, values.data(), texts.data(), 12,
           units.data(), 16, property_names.data(), 8, location_names.data(), 8, table.data(), &status);
    return status;
  }
  std::string names, texts, units, property_names, location_names;
  std::vector<double> values, table;
};

TEST_F(ColumnModelRoutines, TKTRNRSizesTheThermosyphonReboilerAndAnswersZerosWithoutOne) {
  for (auto [name, expected] : std::vector<std::pair<std::string, std::vector<tk_int>>>{
           {"COL", {2, 2, 3}}, {"BARE", {0, 0, 0}}, {"HX", {0, 0, 0}}, {"NOSUCH", {0, 0, 0}}}) {
    std::string id = Padded(name, 256);
    tk_int results = -1, properties = -1, locations = -1;
    TKTRNR(id.data(), 256, &results, &properties, &locations);
    EXPECT_EQ(std::vector<tk_int>({results, properties, locations}), expected) << name;
  }
}

TEST_F(ColumnModelRoutines, TKTRRSFillsTheResultsListsAndTableLaidOutByTheLocationsPassedIn) {
  ReboilerArrays arrays(3, 2, 4);
  tk_int results = 3, properties = 2, locations = 4;
  EXPECT_EQ(arrays.Call(block_, results, properties, locations), TK_OK);
  EXPECT_EQ(std::vector<tk_int>({results, properties, locations}), std::vector<tk_int>({2, 2, 3}));
  EXPECT_EQ(Records(arrays.names, 12),
            (std::vector<std::string>{Padded("REB-DUTY", 12), Padded("PDROP", 12), std::string(12, ' ')}));
  EXPECT_EQ(arrays.values, (std::vector<double>{7.2e6, kMissing, kMissing})) << "the rest holds the missing value";
  EXPECT_EQ(Trimmed(Records(arrays.texts, 12)[0]), "HEAT");
  EXPECT_EQ(Trimmed(Records(arrays.units, 16)[0]), "Watt");
  EXPECT_EQ(arrays.property_names, Padded("TEMP", 8) + Padded("PRES", 8));
  EXPECT_EQ(arrays.location_names, Padded("INLET", 8) + Padded("OUTLET", 8) + Padded("RETURN", 8) + Padded("", 8));
  EXPECT_EQ(arrays.table, (std::vector<double>{384.3, 386.1, 384.9, 0, 136500, 133200, 132000, 0}));

  ReboilerArrays small(1, 1, 2);
  results = 1, properties = 1, locations = 2;
  EXPECT_EQ(small.Call(block_, results, properties, locations), TK_OK);
  EXPECT_EQ(std::vector<tk_int>({results, properties, locations}), std::vector<tk_int>({2, 2, 3}));
  EXPECT_EQ(small.table, (std::vector<double>{384.3, 386.1}));
  EXPECT_EQ(small.location_names, Padded("INLET", 8) + Padded("OUTLET", 8));
}

TEST_F(ColumnModelRoutines, TKTRRSOfABlockWithoutAThermosyphonIsUnknownWithZeroCounts) {
  for (auto [name, status] : std::vector<std::pair<std::string, int>>{{"BARE", TK_UNKNOWN_ITEM},
                                                                       {"HX", TK_UNKNOWN_ITEM},
                                                                       {"NOSUCH", TK_UNKNOWN_BLOCK}}) {
    std::string id = Padded(name, 256);
    ReboilerArrays arrays(1, 1, 1);
    tk_int results = 1, properties = 1, locations = 1;
    EXPECT_EQ(arrays.Call(id, results, properties, locations), status) << name;
    EXPECT_EQ(std::vector<tk_int>({results, properties, locations}), std::vector<tk_int>({0, 0, 0})) << name;
    EXPECT_EQ(arrays.names, std::string(12, ' ')) << name;
  }
}

// TKNPET's twelve counts of `column` of `block`.
std::vector<tk_int> PetCounts(const std::string& block, tk_int column) {
  std::string id = Padded(block, 256);
  std::vector<tk_int> counts(12, -1);
  TKNPET(id.data(), 256, &column, &counts[0], &counts[1], &counts[2], &counts[3], &counts[4], &counts[5], &counts[6],
         &counts[7], &counts[8], &counts[9], &counts[10], &counts[11]);
  return counts;
}

// TKPTPP of pumparound `number` of `block` with room for `room` entries: the status, and the
// names (trimmed), type codes, integers and reals of the entries written.
struct PumparoundAnswer {
  tk_int status = -1, count = 0;
  std::vector<std::string> names;
  std::vector<tk_int> codes, integers;
  std::vector<double> reals;
  std::string units;
};
PumparoundAnswer Pumparound(const std::string& block, tk_int number, tk_int room = 4) {
  std::string id = Padded(block, 256), names(room * 12, '#'), texts(room * 12, '#'), units(room * 16, '#');
  PumparoundAnswer answer;
  answer.codes.assign(room, -1);
  answer.integers.assign(room, -1);
  answer.reals.assign(room, -1);
  answer.count = room;
  TKPTPP(id.data(), 256, &number, &answer.count, names.data(), 12, answer.codes.data(), answer.integers.data(),
         answer.reals.data(), texts.data(), 12, units.data(), 16, &answer.status);
  for (const std::string& name : Records(names, 12)) answer.names.push_back(Trimmed(name));
  answer.units = Trimmed(units.substr(16, 16));
  return answer;
}

TEST_F(ColumnModelRoutines, TKNPETGivesTheTwelveCountsOfEachColumn) {
  EXPECT_EQ(PetCounts("CRUDE", 1), (std::vector<tk_int>{4, 1, 1, 0, 2, 3, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(PetCounts("CRUDE", 2), (std::vector<tk_int>{2, 0, 0, 2, 1, 1, 0, 0, 0, 0, 0, 0}));
  for (tk_int column : {0, 3, -1}) EXPECT_EQ(PetCounts("CRUDE", column), std::vector<tk_int>(12, 0)) << column;
  EXPECT_EQ(PetCounts("HX", 1), std::vector<tk_int>(12, 0));
  EXPECT_EQ(PetCounts("NOSUCH", 1), std::vector<tk_int>(12, 0));
}

TEST_F(ColumnModelRoutines, TKPTPPAnswersThePumparoundsOfTheColumnTKNPETLastAnsweredFor) {
  PumparoundAnswer first = Pumparound("CRUDE", 1);
  EXPECT_EQ(first.status, TK_OK) << "before any TKNPET: column 1";
  EXPECT_EQ(first.count, 3);
  EXPECT_EQ(first.names, (std::vector<std::string>{"DRAW", "DUTY", "MODE", ""}));
  EXPECT_EQ(first.codes, (std::vector<tk_int>{1, 2, 3, 0}));
  EXPECT_EQ(first.integers, (std::vector<tk_int>{8, 0, 0, 0}));
  EXPECT_EQ(first.reals, (std::vector<double>{0, -2e6, 0, 0}));
  EXPECT_EQ(first.units, "Watt");

  PetCounts("CRUDE", 2);
  PumparoundAnswer stripper = Pumparound("CRUDE", 1);
  EXPECT_EQ(stripper.status, TK_OK);
  EXPECT_EQ(stripper.names[0], "DUTY");
  EXPECT_EQ(stripper.reals[0], -5e5);
  EXPECT_EQ(Pumparound("CRUDE", 2).status, TK_UNKNOWN_ITEM) << "column 2 has one pumparound";

  PetCounts("COL", 1);
  EXPECT_EQ(Pumparound("CRUDE", 2).names[0], "RATE") << "another block's TKNPET: column 1 again";
  PetCounts("CRUDE", 3);
  PumparoundAnswer none = Pumparound("CRUDE", 1);
  EXPECT_EQ(std::vector<tk_int>({none.status, none.count}), std::vector<tk_int>({TK_UNKNOWN_ITEM, 0}))
      << "a column the block does not have";
  PetCounts("CRUDE", 1);
  for (tk_int number : {0, 3, -1}) EXPECT_EQ(Pumparound("CRUDE", number).status, TK_UNKNOWN_ITEM) << number;
  EXPECT_EQ(Pumparound("HX", 1).status, TK_UNKNOWN_ITEM);
  EXPECT_EQ(Pumparound("NOSUCH", 1).status, TK_UNKNOWN_BLOCK);

  PumparoundAnswer short_room = Pumparound("CRUDE", 1, 1);
  EXPECT_EQ(short_room.count, 3) << "the true count";
  EXPECT_EQ(short_room.names, (std::vector<std::string>{"DRAW"}));
}

TEST_F(ColumnModelRoutines, TKPTRSRewritesTheStripperNameAndFillsItsResults) {
  std::string id = Padded("CRUDE", 256), name(8, '\0'), names(3 * 12, '#'), texts(3 * 12, '#'), units(3 * 16, '#');
  std::vector<double> values(3, -1);
  tk_int column = 2, count = 3, status = -1;
  TKPTRS(id.data(), 256, &column, &count, name.data(), 8, names.data(), 12, values.data(), texts.data(), 12,
         units.data(), 16, &status);
  EXPECT_EQ(status, TK_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(name, "KEROSTRP");
  EXPECT_EQ(Records(names, 12), (std::vector<std::string>{Padded("STEAM", 12), Padded("DUTY", 12), Padded("", 12)}));
  EXPECT_EQ(values, (std::vector<double>{0.1, kMissing, kMissing}));

  for (tk_int other : {1, 3}) {
    name = "KEEP    ";
    column = other, count = 3;
    TKPTRS(id.data(), 256, &column, &count, name.data(), 8, names.data(), 12, values.data(), texts.data(), 12,
           units.data(), 16, &status);
    EXPECT_EQ(std::vector<tk_int>({status, count}), std::vector<tk_int>({TK_UNKNOWN_ITEM, 0})) << other;
    EXPECT_EQ(name, "KEEP    ") << other;
  }
}

TEST_F(ColumnModelRoutines, TKRTNRAndTKRTRSAnswerEachColumnsRateBasedResults) {
  std::string id = Padded("CRUDE", 256);
  for (auto [column, expected] : std::vector<std::pair<tk_int, tk_int>>{{1, 1}, {2, 0}, {3, 0}, {0, 0}}) {
    tk_int asked = column, count = -1;
    TKRTNR(id.data(), 256, &asked, &count);
    EXPECT_EQ(count, expected) << column;
  }
  std::string names(2 * 12, '#'), texts(2 * 12, '#'), units(2 * 16, '#');
  std::vector<double> values(2, -1);
  tk_int column = 1, count = 2, status = -1;
  TKRTRS(id.data(), 256, &column, &count, names.data(), 12, values.data(), texts.data(), 12, units.data(), 16, &status);
  EXPECT_EQ(std::vector<tk_int>({status, count}), std::vector<tk_int>({TK_OK, 1}));
  EXPECT_EQ(Records(names, 12), (std::vector<std::string>{Padded("HETP", 12), Padded("", 12)}));
  EXPECT_EQ(values, (std::vector<double>{0.5, kMissing}));
  column = 2, count = 2;
  TKRTRS(id.data(), 256, &column, &count, names.data(), 12, values.data(), texts.data(), 12, units.data(), 16, &status);
  EXPECT_EQ(std::vector<tk_int>({status, count}), std::vector<tk_int>({TK_OK, 0})) << "a column without any";
  column = 3, count = 2;
  TKRTRS(id.data(), 256, &column, &count, names.data(), 12, values.data(), texts.data(), 12, units.data(), 16, &status);
  EXPECT_EQ(std::vector<tk_int>({status, count}), std::vector<tk_int>({TK_UNKNOWN_ITEM, 0}));
}

}  // namespace
}  // namespace corvane::toolkit::testing
