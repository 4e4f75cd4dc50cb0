// AddPipeResults: the results of a pipe or pipeline as inlet and outlet pairs, first those of its
// named quantities, then those of each component, under the name + "_PIPEIN" and "_PIPEOUT".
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

// Entries beyond the announced count in the arrays of the inlet/outlet list and of the component
// list.
constexpr int kSpareEntries = 10;
constexpr int kSpareComponents = 5;

// The inlet/outlet list of TKPLIO, every array with the same number of entries.
struct InletOutletList {
  explicit InletOutletList(long long entries)
      : Names(BlankRecords<TK_RESULT_NAME_WIDTH>(entries)),
        TypeCodes(entries, 0),
        InletTexts(BlankRecords<TK_PIPE_TEXT_WIDTH>(entries)),
        OutletTexts(BlankRecords<TK_PIPE_TEXT_WIDTH>(entries)),
        InletReals(entries, 0.0),
        OutletReals(entries, 0.0),
        Texts(BlankRecords<TK_VALUE_TEXT_WIDTH>(entries)),
        Units(BlankRecords<TK_UNITS_WIDTH>(entries)) {}
  RecordArray<TK_RESULT_NAME_WIDTH> Names;
  Array1<LONG> TypeCodes;
  RecordArray<TK_PIPE_TEXT_WIDTH> InletTexts, OutletTexts;
  Array1<DOUBLE> InletReals, OutletReals;
  RecordArray<TK_VALUE_TEXT_WIDTH> Texts;  // filled by the toolkit, never read
  RecordArray<TK_UNITS_WIDTH> Units;
};

// Adds the pair of `name` whose values are present: inlet first, then outlet.
void AddPair(LateBoundSet& ResultSet, const std::string& name, std::string_view inlet, std::string_view outlet,
             std::string_view units) {
  if (!inlet.empty()) ResultSet.Add(name + "_PIPEIN", inlet, units);
  if (!outlet.empty()) ResultSet.Add(name + "_PIPEOUT", outlet, units);
}

}  // namespace

// A failing TKPLSZ, TKPLIO or TKPLCP ends the procedure keeping what was added; a failing TKPLCO
// skips that component. An entry of type code 1, and a component whose position lies beyond the
// values TKPLCO was sized for, add nothing.
void CorvaneReader::AddPipeResults(LateBoundSet& ResultSet, BlockIDBuffer& BlockID) {
  LONG entry_count = 0, component_values = 0, component_count = 0, unused[6] = {}, status = 0;
  outside::Toolkit().TKPLSZ(BlockID.data(), TK_ID_WIDTH, &entry_count, &component_values, &component_count,
                            &unused[0], &unused[1], &unused[2], &unused[3], &unused[4], &unused[5], &status);
  if (status != 0) return;

  ListWalk entries(FailureRule::Untrapped(), "TKPLIO entry", kSpareEntries);
  entries.Size(entry_count);
  InletOutletList list(entries.entries());
  LONG count = entry_count;
  entries.Fill([&] {
    outside::Toolkit().TKPLIO(BlockID.data(), TK_ID_WIDTH, &count, FirstByte(list.Names), TK_RESULT_NAME_WIDTH,
                              FirstElement(list.TypeCodes), FirstByte(list.InletTexts), TK_PIPE_TEXT_WIDTH,
                              FirstByte(list.OutletTexts), TK_PIPE_TEXT_WIDTH, FirstElement(list.InletReals),
                              FirstElement(list.OutletReals), FirstByte(list.Texts), TK_VALUE_TEXT_WIDTH,
                              FirstByte(list.Units), TK_UNITS_WIDTH, &status);
  });
  if (status != 0) return;
  std::string inlet, outlet;
  entries.Walk(count, [&](int d) {
    const LONG type = list.TypeCodes(d);
    if (type == kIntegerType) return;  // the list carries no integers: such an entry has no value
    FormatTypedValue(type, 0, list.InletReals(d), NameFromBytes(list.InletTexts(d).view()), inlet, MissingThreshold);
    FormatTypedValue(type, 0, list.OutletReals(d), NameFromBytes(list.OutletTexts(d).view()), outlet,
                     MissingThreshold);
    AddPair(ResultSet, NameFromBytes(list.Names(d).view()), inlet, outlet, NameFromBytes(list.Units(d).view()));
  });

  if (component_count < 1) return;
  ListWalk components(FailureRule::Untrapped(), "TKPLCP component", kSpareComponents);
  components.Size(component_count);
  RecordArray<TK_PIPE_COMPONENT_WIDTH> ids = BlankRecords<TK_PIPE_COMPONENT_WIDTH>(components.entries());
  LONG listed = component_count;
  components.Fill([&] {
    outside::Toolkit().TKPLCP(BlockID.data(), TK_ID_WIDTH, &listed, FirstByte(ids), TK_PIPE_COMPONENT_WIDTH,
                              &status);
  });
  if (status != 0) return;
  // Each component's values lie at its position in arrays of the announced number of reals; a
  // position the toolkit was given no room for holds nothing to read.
  const ListSize value_size(component_values, "TKPLCO value");
  Array1<DOUBLE> inlets(value_size.entries(), MissingThreshold), outlets(value_size.entries(), MissingThreshold);
  components.Walk(listed, [&](int h) {
    if (h > value_size.announced()) return;
    Record<TK_PIPE_COMPONENT_WIDTH> id = ids(h);
    Record<TK_VALUE_TEXT_WIDTH> text = Record<TK_VALUE_TEXT_WIDTH>::Blank();
    Record<TK_UNITS_WIDTH> units = Record<TK_UNITS_WIDTH>::Blank();
    LONG values = component_values, component_status = 0;
    outside::Toolkit().TKPLCO(BlockID.data(), TK_ID_WIDTH, &values, id.data(), TK_PIPE_COMPONENT_WIDTH,
                              FirstElement(inlets), FirstElement(outlets), text.data(), TK_VALUE_TEXT_WIDTH,
                              units.data(), TK_UNITS_WIDTH, &component_status);
    if (component_status != 0) return;
    FormatTypedValue(kRealType, 0, inlets(h), {}, inlet, MissingThreshold);
    FormatTypedValue(kRealType, 0, outlets(h), {}, outlet, MissingThreshold);
    AddPair(ResultSet, NameFromBytes(ids(h).view()), inlet, outlet, NameFromBytes(units.view()));
  });
}

}  // namespace corvane
