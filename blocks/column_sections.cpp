// AddColumnSections: the tray and packing sections of one column, sizing and rating, each with
// its scalar results and its profiles along the section's points.
#include "blocks/column_sections.h"

#include <charconv>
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

// The toolkit is handed this many entries beyond the count of every section list.
constexpr int kSpareEntries = 10;

struct SectionKind {
  std::string_view type;
  std::string_view key_word;
  SHORT SectionCounters::*counter;
};
constexpr SectionKind kSectionKinds[] = {
    {"TRAY-SIZE", "TRAYSIZING", &SectionCounters::tray_sizing},
    {"TRAY-RATE", "TRAYRATING", &SectionCounters::tray_rating},
    {"PACK-SIZE", "PACKSIZING", &SectionCounters::pack_sizing},
    {"PACK-RATE", "PACKRATING", &SectionCounters::pack_rating},
};

using SectionType = Record<TK_SECTION_TYPE_WIDTH>;

// One section as every call about it names it, and the key its entries begin with. Each call is
// handed its own copy of the type and number, so what one routine writes into them never names
// another section for the next.
struct SectionRead {
  LateBoundSet& ResultSet;
  BlockIDBuffer& BlockID;
  LONG Column;
  const SectionType& type;
  LONG number;
  std::string_view base;
  DOUBLE MissingThreshold;
};

// The scalar results of the section (TKSCRS, status not examined): each entry with a name and a
// value under Base + name, with its units.
void AddSectionResults(const SectionRead& read, LONG NRES) {
  ListWalk list(FailureRule::Untrapped(), "TKSCRS result", kSpareEntries);
  list.Size(NRES);
  TypedEntries<TK_SECTION_TEXT_WIDTH> entries(list.entries());
  SectionType type = read.type;
  LONG column = read.Column, number = read.number, count = NRES, status = 0;
  list.Fill([&] {
    outside::Toolkit().TKSCRS(read.BlockID.data(), TK_ID_WIDTH, &column, type.data(), TK_SECTION_TYPE_WIDTH, &number,
                              &count, FirstByte(entries.Names), TK_RESULT_NAME_WIDTH, FirstElement(entries.TypeCodes),
                              FirstElement(entries.Integers), FirstByte(entries.TextValues), TK_SECTION_TEXT_WIDTH,
                              FirstElement(entries.Reals), FirstByte(entries.ValueTexts), TK_VALUE_TEXT_WIDTH,
                              FirstByte(entries.Units), TK_UNITS_WIDTH, &status);
  });
  std::string key(read.base), value;
  list.Walk(list.Filled(count), [&](int j) {
    const std::string name = NameFromBytes(entries.Names(j).view());
    FormatTypedValue(entries.TypeCodes(j), entries.Integers(j), entries.Reals(j),
                     NameFromBytes(entries.TextValues(j).view()), value, read.MissingThreshold);
    if (value.empty() || name.empty()) return;
    key.resize(read.base.size());
    key += name;
    read.ResultSet.Add(key, value, NameFromBytes(entries.Units(j).view()));
  });
}

// The profiles of the section (TKPSEC, then TKSCPR per variable): each point of a variable with a
// name and a value under Base + "STAGEPROFILE(" + point + ")." + name, with the variable's units.
// A variable whose point read fails adds nothing; every read is handed the NPTS of the section.
void AddSectionProfiles(const SectionRead& read, LONG NPTS, LONG NVAR) {
  ListWalk variables(FailureRule::Untrapped(), "TKPSEC variable", kSpareEntries);
  variables.Size(NVAR);
  const ListSize points(NPTS, "TKSCPR point", kSpareEntries);
  RecordArray<TK_SECTION_VARIABLE_WIDTH> names = BlankRecords<TK_SECTION_VARIABLE_WIDTH>(variables.entries());
  RecordArray<TK_SECTION_FLAG_WIDTH> flags = BlankRecords<TK_SECTION_FLAG_WIDTH>(variables.entries());
  Array1<LONG> stages(points.entries(), 0);
  Array1<DOUBLE> values(points.entries(), 0.0);
  SectionType type = read.type;
  LONG column = read.Column, number = read.number, count = NVAR, status = 0;
  variables.Fill([&] {
    outside::Toolkit().TKPSEC(read.BlockID.data(), TK_ID_WIDTH, &column, type.data(), TK_SECTION_TYPE_WIDTH, &number,
                              &count, FirstByte(names), TK_SECTION_VARIABLE_WIDTH, FirstByte(flags),
                              TK_SECTION_FLAG_WIDTH, &status);
  });
  if (status != 0) return;

  std::string key(read.base);
  key += "STAGEPROFILE(";
  const std::size_t point_at = key.size();
  std::string value;
  com::BstrBuffer key_text, value_text;
  variables.Walk(variables.Filled(count), [&](int j) {
    auto name = Record<TK_SECTION_VARIABLE_WIDTH>::FromText(NameFromBytes(names(j).view()));
    auto flag = Record<TK_SECTION_FLAG_WIDTH>::FromText(NameFromBytes(flags(j).view()));
    auto basis = Record<TK_BASIS_WIDTH>::Blank();
    auto units = Record<TK_UNITS_WIDTH>::Blank();
    SectionType point_type = read.type;
    LONG point_column = read.Column, point_number = read.number, point_count = NPTS, point_status = 0;
    outside::Toolkit().TKSCPR(read.BlockID.data(), TK_ID_WIDTH, &point_column, point_type.data(),
                              TK_SECTION_TYPE_WIDTH, &point_number, &point_count, FirstElement(stages), name.data(),
                              TK_SECTION_VARIABLE_WIDTH, flag.data(), TK_SECTION_FLAG_WIDTH, FirstElement(values),
                              basis.data(), TK_BASIS_WIDTH, units.data(), TK_UNITS_WIDTH, &point_status);
    if (point_status != 0) return;
    const int rows = points.Filled(point_count);
    const std::string variable = NameFromBytes(name.view());
    if (variable.empty()) return;
    const com::Bstr units_text = HeldCopy(NameFromBytes(units.view()));
    for (int k = 1; k <= rows; ++k) {
      FormatTypedValue(kRealType, 0, values(k), {}, value, read.MissingThreshold);
      if (value.empty()) continue;
      char digits[8];
      const auto written = std::to_chars(digits, digits + sizeof digits, k);
      key.resize(point_at);
      key.append(digits, written.ptr);
      key += ").";
      key += variable;
      read.ResultSet.Add(HoldText(key_text, key), HoldText(value_text, value), units_text.get());
    }
  });
}

}  // namespace

SHORT ClassifySection(std::string_view section_type, SectionCounters& counters, std::string& key_word) {
  const std::string_view type = TrimBlanks(section_type);
  for (const SectionKind& kind : kSectionKinds) {
    if (type != kind.type) continue;
    SHORT& counter = counters.*kind.counter;
    ++counter;
    key_word = kind.key_word;
    return counter;
  }
  return 0;
}

// A column's sections in list order. A TKNSEC or TKLSEC that fails, or no sections, ends the
// column's sections; a section of an unknown type is skipped (no call is made about it). A failed
// TKSSEC skips the section's scalar results, a failed TKPSEC its profiles.
void CorvaneReader::AddColumnSections(LateBoundSet& ResultSet, BlockIDBuffer& BlockID, std::string_view Prefix,
                                      LONG Column) {
  SectionCounters counters;
  std::string key_word;
  LONG column = Column, announced = 0, status = 0;
  outside::Toolkit().TKNSEC(BlockID.data(), TK_ID_WIDTH, &column, &announced, &status);
  if (status != 0 || announced <= 0) return;

  ListWalk list(FailureRule::Untrapped(), "TKLSEC section", kSpareEntries);
  list.Size(announced);
  RecordArray<TK_SECTION_TYPE_WIDTH> types = BlankRecords<TK_SECTION_TYPE_WIDTH>(list.entries());
  Array1<LONG> numbers(list.entries(), 0);
  LONG count = announced;
  column = Column;
  list.Fill([&] {
    outside::Toolkit().TKLSEC(BlockID.data(), TK_ID_WIDTH, &column, &count, FirstByte(types), TK_SECTION_TYPE_WIDTH,
                              FirstElement(numbers), &status);
  });
  if (status != 0) return;

  std::string base;
  list.Walk(list.Filled(count), [&](int i) {
    const SectionType type = SectionType::FromText(NameFromBytes(types(i).view()));
    const SHORT ordinal = ClassifySection(type.view(), counters, key_word);
    if (ordinal == 0) return;
    base.assign(Prefix);
    base += key_word;
    base = NumberedKey(base, ordinal);
    base += '.';
    const SectionRead read{ResultSet, BlockID, Column, type, numbers(i), base, MissingThreshold};

    SectionType sized_type = type;
    LONG sized_column = Column, number = numbers(i), points = 0, variables = 0, results = 0, sized_status = 0;
    outside::Toolkit().TKSSEC(BlockID.data(), TK_ID_WIDTH, &sized_column, sized_type.data(), TK_SECTION_TYPE_WIDTH,
                              &number, &points, &variables, &results, &sized_status);
    if (sized_status == 0) AddSectionResults(read, results);
    AddSectionProfiles(read, points, variables);
  });
}

}  // namespace corvane
