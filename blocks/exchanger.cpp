// AddExchangerResults: the six lists of a heat exchanger, in this order: the two general lists,
// the shell, tube and baffle lists, and the nozzles. The general and nozzle values are keyed by
// their bare names, the shell and tube entries by their names with "_SHELL" and "_TUBE", the
// baffle entries by their names.
#include <string>
#include <string_view>

#include "blocks/block_lists.h"
#include "blocks/late_bound_set.h"
#include "outside/list_walk.h"
#include "outside/toolkit.h"
#include "reader/corvane_reader.h"
#include "reader/text.h"

namespace corvane {

namespace {

// Entries beyond the announced count in every array of the shell, tube, baffle and nozzle lists.
constexpr int kSpareEntries = 10;

using TypedList = TypedEntries<TK_EXCHANGER_TEXT_WIDTH>;

// One list of named reals: its name in failures, its spare entries and the routine that fills it.
struct RealListRead {
  std::string_view what;
  int spare;
  void (*fill)(BlockIDBuffer& block, LONG& count, RealEntries& list, LONG& status);
};

// One list of typed entries: its name in failures, the suffix of its keys and its routine.
struct TypedListRead {
  std::string_view what, suffix;
  void (*fill)(BlockIDBuffer& block, LONG& count, TypedList& list, LONG& status);
};

template <class Routine>
void FillReals(Routine&& routine, BlockIDBuffer& block, LONG& count, RealEntries& list, LONG& status) {
  routine(block.data(), TK_ID_WIDTH, &count, FirstByte(list.Names), TK_RESULT_NAME_WIDTH, FirstElement(list.Values),
          FirstByte(list.ValueTexts), TK_VALUE_TEXT_WIDTH, FirstByte(list.Units), TK_UNITS_WIDTH, &status);
}

template <class Routine>
void FillTyped(Routine&& routine, BlockIDBuffer& block, LONG& count, TypedList& list, LONG& status) {
  routine(block.data(), TK_ID_WIDTH, &count, FirstByte(list.Names), TK_RESULT_NAME_WIDTH,
          FirstElement(list.TypeCodes), FirstElement(list.Integers), FirstByte(list.TextValues),
          TK_EXCHANGER_TEXT_WIDTH, FirstElement(list.Reals), FirstByte(list.ValueTexts), TK_VALUE_TEXT_WIDTH,
          FirstByte(list.Units), TK_UNITS_WIDTH, &status);
}

#define CORVANE_FILL(kind, routine) \
  [](BlockIDBuffer& b, LONG& c, auto& l, LONG& s) { kind([](auto... a) { outside::Toolkit().routine(a...); }, b, c, l, s); }

// The general lists are sized to their counts, the nozzles like the typed lists.
const RealListRead kDetails{"TKHXD1 entry", 0, CORVANE_FILL(FillReals, TKHXD1)};
const RealListRead kHydraulics{"TKHXD2 entry", 0, CORVANE_FILL(FillReals, TKHXD2)};
const RealListRead kNozzles{"TKHXNO entry", kSpareEntries, CORVANE_FILL(FillReals, TKHXNO)};
const TypedListRead kTypedLists[] = {
    {"TKHXSH entry", "_SHELL", CORVANE_FILL(FillTyped, TKHXSH)},
    {"TKHXTU entry", "_TUBE", CORVANE_FILL(FillTyped, TKHXTU)},
    {"TKHXBA entry", "", CORVANE_FILL(FillTyped, TKHXBA)},
};

#undef CORVANE_FILL

// Reads one list of named reals announced with `count` entries and adds its present values under
// their bare names; a failing status leaves it out.
void AddRealList(LateBoundSet& ResultSet, BlockIDBuffer& BlockID, const RealListRead& read, LONG count,
                 DOUBLE MissingThreshold) {
  const ListSize size(count, read.what, read.spare);
  RealEntries list(size.entries());
  LONG returned = count, status = 0;
  read.fill(BlockID, returned, list, status);
  if (status == 0) AddValueList(ResultSet, "", returned, list.Values, list.Names, list.Units, MissingThreshold);
}

// Reads one typed list announced with `count` entries and adds each entry with a value under its
// name and the list's suffix; a failing status leaves it out.
void AddTypedList(LateBoundSet& ResultSet, BlockIDBuffer& BlockID, const TypedListRead& read, LONG count,
                  DOUBLE MissingThreshold) {
  ListWalk walk(FailureRule::Untrapped(), read.what, kSpareEntries);
  walk.Size(count);
  TypedList list(walk.entries());
  LONG returned = count, status = 0;
  walk.Fill([&] { read.fill(BlockID, returned, list, status); });
  if (status != 0) return;
  std::string value, key;
  walk.Walk(returned, [&](int k) {
    FormatTypedValue(list.TypeCodes(k), list.Integers(k), list.Reals(k), NameFromBytes(list.TextValues(k).view()),
                     value, MissingThreshold);
    if (value.empty()) return;
    key = NameFromBytes(list.Names(k).view());
    key += read.suffix;
    ResultSet.Add(key, value, NameFromBytes(list.Units(k).view()));
  });
}

}  // namespace

// A list announced with no entries is not asked for; a list whose routine fails is left out and
// the following lists are still read.
void CorvaneReader::AddExchangerResults(LateBoundSet& ResultSet, BlockIDBuffer& BlockID) {
  LONG details = 0, hydraulics = 0;
  outside::Toolkit().TKNHXD(BlockID.data(), TK_ID_WIDTH, &details, &hydraulics);
  if (details >= 1) AddRealList(ResultSet, BlockID, kDetails, details, MissingThreshold);
  if (hydraulics > 0) AddRealList(ResultSet, BlockID, kHydraulics, hydraulics, MissingThreshold);

  LONG counts[6] = {};  // details, hydraulics, shell, tube, baffles, nozzles
  outside::Toolkit().TKNHXT(BlockID.data(), TK_ID_WIDTH, &counts[0], &counts[1], &counts[2], &counts[3], &counts[4],
                            &counts[5]);
  for (int list = 0; list < 3; ++list)
    if (counts[2 + list] > 0) AddTypedList(ResultSet, BlockID, kTypedLists[list], counts[2 + list], MissingThreshold);
  if (counts[5] >= 1) AddRealList(ResultSet, BlockID, kNozzles, counts[5], MissingThreshold);
}

}  // namespace corvane
