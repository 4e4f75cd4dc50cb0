// What the block procedures share: the keys they compose, the arrays of the toolkit's two common
// list layouts, and the generic result list of a block.
//
// Every list is read the one way of outside/list_walk.h: a ListWalk under FailureRule::Untrapped()
// (block results trap nothing) checks the announced count, the arrays are sized alike from its
// entries(), the filling routine is called, and the rows are walked to the count it left. A count
// above 32767, or one that comes back larger than what was sized, therefore ends the BlockResults
// call with its run-time failure instead of a read past an array.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "com/com.h"
#include "outside/buffer.h"
#include "reader/corvane_reader.h"
#include "toolkit/sumaccess.h"

namespace corvane {

// ---- The dispatch ----

// The model procedures FillBlockResults chooses from by block type.
enum class BlockModel { Column, Exchanger, Pipe, Compressor };

// The model of `BlockType`, compared exactly (case included) with the dispatch table in its order:
// "RADFRAC", "MULTIFRAC", "EXTRACT", "PETROFRAC", "RATEFRAC" are columns; "HEATER", "HEATX",
// "MHEATX" exchangers; "PIPELINE", "PIPE" pipes; "COMPR", "MCOMPR" compressors. None for any other
// type ("USER" and "USER2" included: their results are the generic list).
std::optional<BlockModel> ModelOf(std::string_view BlockType);

// Whether a block of `BlockType` reports equilibrium results: "FLASH2", "HEATER", "FLASH3",
// "RSTOIC" and "RYIELD", compared exactly.
bool ReportsEquilibrium(std::string_view BlockType);

// ---- Keys ----

// The column prefix of column `column`: empty for column 1 (and below), "SUBCOLUMN(<column>)."
// for the others.
std::string ColumnPrefix(long long column);

// Prefix + "STAGE(" + stage + ")." + Name.
std::string StageKey(std::string_view Prefix, long long stage, std::string_view Name);

// Text + "(" + number + ")": the numbered keys of the user-model variables and of lists keyed by
// position.
std::string NumberedKey(std::string_view Text, long long number);

// The kind word of the keys of a column block's internal streams: "PUMPAROUND" for the block types
// "EXTRACT" and "RADFRAC" (compared exactly), "IS" for every other.
std::string_view InternalStreamKind(std::string_view BlockType);

// A BSTR copy of `utf8` for the whole call; raises std::bad_alloc when it cannot be made.
com::Bstr HeldCopy(std::string_view utf8);

// ---- Two-dimensional lists ----

// The most cells a list laid out by two counts is sized for (the generic list's component fields,
// a component profile's table): 32 MiB of 8-byte cells. Each count alone passes the 16-bit check,
// but their product would reach a billion cells.
inline constexpr long long kMaxTableCells = 4LL * 1024 * 1024;

// `cells` when a list of that many cells may be allocated; raises CounterOverflow "Overflow:
// <what> count <cells> exceeds 4194304" above kMaxTableCells, before anything is allocated.
long long CheckTableCells(long long cells, std::string_view what);

// ---- The two common list layouts ----

// The arrays of a list of typed entries (name, type code, integer, text and real slots, the text
// of 12 that comes with the value, units), all with `entries` elements. TextWidth is the width of
// the text slot: 8 in the generic list, 12 in the section, pumparound and exchanger lists.
template <std::size_t TextWidth>
struct TypedEntries {
  explicit TypedEntries(long long entries)
      : Names(BlankRecords<TK_RESULT_NAME_WIDTH>(entries)),
        TypeCodes(entries, 0),
        Integers(entries, 0),
        TextValues(BlankRecords<TextWidth>(entries)),
        Reals(entries, 0.0),
        ValueTexts(BlankRecords<TK_VALUE_TEXT_WIDTH>(entries)),
        Units(BlankRecords<TK_UNITS_WIDTH>(entries)) {}

  RecordArray<TK_RESULT_NAME_WIDTH> Names;
  Array1<LONG> TypeCodes;
  Array1<LONG> Integers;
  RecordArray<TextWidth> TextValues;
  Array1<DOUBLE> Reals;
  RecordArray<TK_VALUE_TEXT_WIDTH> ValueTexts;  // filled by the toolkit, never read
  RecordArray<TK_UNITS_WIDTH> Units;
};

// The arrays of a list of named reals (name, real, the text of 12 that comes with it, units), all
// with `entries` elements: what AddValueList adds.
struct RealEntries {
  explicit RealEntries(long long entries)
      : Names(BlankRecords<TK_RESULT_NAME_WIDTH>(entries)),
        Values(entries, 0.0),
        ValueTexts(BlankRecords<TK_VALUE_TEXT_WIDTH>(entries)),
        Units(BlankRecords<TK_UNITS_WIDTH>(entries)) {}

  RecordArray<TK_RESULT_NAME_WIDTH> Names;
  Array1<DOUBLE> Values;
  RecordArray<TK_VALUE_TEXT_WIDTH> ValueTexts;  // filled by the toolkit, never read
  RecordArray<TK_UNITS_WIDTH> Units;
};

// ---- Lists of named reals ----

// AddValueList: for each position i from 1 to Count (none for a Count of 0 or below) whose real
// is below `MissingThreshold`, Add with three arguments: Prefix + the trimmed Names(i), the value
// text of Values(i), the trimmed Units(i). The key is the plain concatenation, neither upper-cased
// nor otherwise changed; no component is passed. Raises CounterOverflow for a Count above 32767,
// IndexOutOfRange at the first position an array does not hold, and the failures of Add.
void AddValueList(LateBoundSet& ResultSet, std::string_view Prefix, LONG Count, const Array1<DOUBLE>& Values,
                  const RecordArray<TK_RESULT_NAME_WIDTH>& Names, const RecordArray<TK_UNITS_WIDTH>& Units,
                  DOUBLE MissingThreshold);

// AddStageValues: a list of `StageCount` rows of `ValuesPerStage` named reals (stages,
// intercoolers or performance sets). For each row k from 1, when `ListKind` is "Compressor_", Add
// with two arguments "STAGE(k).STAGE_NO" and k; then for each name i from 1 whose value at
// position (k - 1) x ValuesPerStage + i is below `MissingThreshold`, Add with three arguments
// "STAGE(k)." + the trimmed Names(i) without its "-" characters, the value text, the trimmed
// Units(i). `ListKind` ("Compressor_", "InterCooler_", "PerfResults_") is no part of a key.
// Raises CounterOverflow for a count above 32767, IndexOutOfRange for a position an array does
// not hold, and the failures of Add.
void AddStageValues(LateBoundSet& ResultSet, std::string_view ListKind, LONG ValuesPerStage, LONG StageCount,
                    const Array1<DOUBLE>& Values, const RecordArray<TK_RESULT_NAME_WIDTH>& Names,
                    const RecordArray<TK_UNITS_WIDTH>& Units, DOUBLE MissingThreshold);

// ---- The generic result list ----

// Reads the generic result list of the block in `BlockID` with TKBRES, announced by TKNRES with
// `N` entries and `M` component fields per entry, and adds each entry with a value: its key the
// upper-cased name, STREAMFRAC and empty values skipped, NPSH-REQ and NPSH-AVAIL divided by
// standard gravity, and the variables of the "USER" and "USER2" models numbered in runs of the
// same key. Raises CounterOverflow for N above 32767 and for a component field array beyond
// kMaxTableCells, IndexOutOfRange when TKBRES leaves more entries than were sized, and the
// failures of the toolkit binding and of Add.
void AddGenericResults(LateBoundSet& ResultSet, BlockIDBuffer& BlockID, LONG N, LONG M, std::string_view BlockType,
                       DOUBLE MissingThreshold);


}  // namespace corvane
