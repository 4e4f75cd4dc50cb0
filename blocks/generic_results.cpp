// The generic result list of a block (TKBRES): one entry per result with a value.
#include "blocks/block_lists.h"
#include "blocks/late_bound_set.h"
#include "com/ascii.h"
#include "outside/list_walk.h"
#include "outside/toolkit.h"
#include "reader/text.h"

namespace corvane {

namespace {

// The toolkit is handed this many entries beyond the count it announced.
constexpr int kSpareEntries = 10;
constexpr DOUBLE kStandardGravity = 9.80665;

// The models whose variables come numbered, and the keys of those variables.
bool IsUserModel(std::string_view BlockType) { return BlockType == "USER" || BlockType == "USER2"; }
bool IsUserVariable(std::string_view key) { return key == "VAR_VAL" || key == "VARID" || key == "VAL_STRING"; }

// The suction heads: their numbers are divided by standard gravity before they are added.
bool IsSuctionHead(std::string_view key) { return key == "NPSH-REQ" || key == "NPSH-AVAIL"; }

}  // namespace

void AddGenericResults(LateBoundSet& ResultSet, BlockIDBuffer& BlockID, LONG N, LONG M, std::string_view BlockType,
                       DOUBLE MissingThreshold) {
  ListWalk list(FailureRule::Untrapped(), "TKBRES entry", kSpareEntries);
  list.Size(N);
  // A block whose entries name no component still gets one field per entry.
  LONG fields_per_entry = M < 1 ? 1 : M;
  TypedEntries<TK_RESULT_TEXT_WIDTH> entries(list.entries());
  RecordArray<TK_COMPONENT_WIDTH> components =
      BlankRecords<TK_COMPONENT_WIDTH>(CheckTableCells(list.entries() * fields_per_entry, "TKBRES component field"));
  LONG count = N;
  list.Fill([&] {
    outside::Toolkit().TKBRES(BlockID.data(), TK_ID_WIDTH, &count, &fields_per_entry, FirstByte(entries.Names),
                              TK_RESULT_NAME_WIDTH, FirstByte(components), TK_COMPONENT_WIDTH,
                              FirstElement(entries.TypeCodes), FirstElement(entries.Integers),
                              FirstByte(entries.TextValues), TK_RESULT_TEXT_WIDTH, FirstElement(entries.Reals),
                              FirstByte(entries.ValueTexts), TK_VALUE_TEXT_WIDTH, FirstByte(entries.Units),
                              TK_UNITS_WIDTH);
  });

  const bool numbered = IsUserModel(BlockType);
  std::string last_key;
  int occurrence = 0;
  std::string value;
  list.Walk(count, [&](int i) {
    const LONG type = entries.TypeCodes(i);
    FormatTypedValue(type, entries.Integers(i), entries.Reals(i), NameFromBytes(entries.TextValues(i).view()), value,
                     MissingThreshold);
    std::string key = com::UpperAscii(NameFromBytes(entries.Names(i).view()));
    if (key == "STREAMFRAC" || value.empty()) return;
    if (IsSuctionHead(key) && (type == kIntegerType || type == kRealType)) {
      const DOUBLE head = type == kIntegerType ? static_cast<DOUBLE>(entries.Integers(i)) : entries.Reals(i);
      value = NumberForm(head / kStandardGravity);
    }
    if (numbered && IsUserVariable(key)) {
      occurrence = key == last_key ? occurrence + 1 : 1;
      ResultSet.Add(NumberedKey(key, occurrence), value);
    } else {
      ResultSet.Add(key, value, NameFromBytes(entries.Units(i).view()), NameFromBytes(components(i).view()));
    }
    last_key = std::move(key);
  });
}

}  // namespace corvane
