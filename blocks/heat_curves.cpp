// AddHeatCurves: the heating and cooling curves of a block. Each curve is filed as a hot-side or a
// cold-side curve by the change of its duty, numbered within its side, under keys that begin with
// "HotSideCurves(n)." or "ColdSideCurves(n).": its type, its points, and the values of its curve
// properties with their component markers.
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "blocks/block_lists.h"
#include "blocks/late_bound_set.h"
#include "outside/list_walk.h"
#include "outside/toolkit.h"
#include "reader/corvane_reader.h"
#include "reader/result_name.h"
#include "reader/text.h"

namespace corvane {

namespace {

// A point so flagged has no values.
constexpr LONG kFlaggedPoint = 1;
// Entries beyond the curve's points in the values of a curve property.
constexpr int kPropertySpare = 10;

// The curve list of TKLHCR, every array with the same number of entries.
struct CurveList {
  explicit CurveList(long long entries)
      : Ids(BlankRecords<TK_CURVE_ID_WIDTH>(entries)),
        Properties(BlankRecords<TK_CURVE_PROPERTY_WIDTH>(entries)),
        Tags(entries, 0) {}
  RecordArray<TK_CURVE_ID_WIDTH> Ids;
  RecordArray<TK_CURVE_PROPERTY_WIDTH> Properties;
  Array1<LONG> Tags;
};

// The point table of TKHCUR.
struct CurvePoints {
  explicit CurvePoints(long long entries)
      : Flags(entries, 0),
        Temperatures(entries, 0.0),
        Pressures(entries, 0.0),
        VapourFractions(entries, 0.0),
        Duties(entries, 0.0) {}
  Array1<LONG> Flags;
  Array1<DOUBLE> Temperatures, Pressures, VapourFractions, Duties;
};

// One curve property as TKNHCP fills it.
struct CurveProperty {
  explicit CurveProperty(long long values) : Values(values, 0.0) {}
  Record<TK_PROPERTY_WIDTH> Property = Record<TK_PROPERTY_WIDTH>::Blank();
  Record<TK_SUBSTREAM_WIDTH> Substream = Record<TK_SUBSTREAM_WIDTH>::Blank();  // not read
  Record<TK_PHASE_WIDTH> Phase = Record<TK_PHASE_WIDTH>::Blank();
  Record<TK_COMPONENT_WIDTH> Component = Record<TK_COMPONENT_WIDTH>::Blank();
  Record<TK_QUALIFIER_WIDTH> Qualifier1 = Record<TK_QUALIFIER_WIDTH>::Blank();
  Record<TK_QUALIFIER_WIDTH> Qualifier2 = Record<TK_QUALIFIER_WIDTH>::Blank();
  Array1<DOUBLE> Values;
  Record<TK_VALUE_TEXT_WIDTH> Text = Record<TK_VALUE_TEXT_WIDTH>::Blank();  // not read
  Record<TK_UNITS_WIDTH> Units = Record<TK_UNITS_WIDTH>::Blank();           // not read
};

// How one curve is named in the calls about it: its trimmed ID and property blank-padded to 8 and
// 16 characters, and its tag. Each call gets its own copy, so what a routine writes into one never
// reaches the next.
struct CurveName {
  Record<TK_CURVE_ID_WIDTH> id;
  Record<TK_CURVE_PROPERTY_WIDTH> property;
  LONG tag;
};

// The numbers given to the curves of one block, side by side.
struct SideCounters {
  int hot = 0, cold = 0;
};

// The key base of a curve, "HotSideCurves(n)." or "ColdSideCurves(n).", chosen on the duty change
// from its first to its last point; an unchanged duty is a cold side. A curve whose first or last
// point is flagged is judged on its first and last unflagged points, and has no side (nothing is
// filed for it) when fewer than two of its points are unflagged. A curve with a side uses up its
// side's next number.
std::optional<std::string> CurveBase(const CurvePoints& points, int count, SideCounters& sides) {
  int first = 1, last = count;
  if (points.Flags(first) == kFlaggedPoint || points.Flags(last) == kFlaggedPoint) {
    while (first <= count && points.Flags(first) == kFlaggedPoint) ++first;
    while (last >= 1 && points.Flags(last) == kFlaggedPoint) --last;
    if (first >= last) return std::nullopt;
  }
  const bool hot = points.Duties(last) - points.Duties(first) < 0.0;
  return NumberedKey(hot ? "HotSideCurves" : "ColdSideCurves", hot ? ++sides.hot : ++sides.cold) + ".";
}

// Keys of one base followed by a name and a position, composed in one reused text.
class PositionKeys {
 public:
  explicit PositionKeys(std::string base) : key_(std::move(base)), base_size_(key_.size()) {}

  // Base + `name` + "(" + position + ")".
  std::string_view At(std::string_view name, int position) {
    key_.resize(base_size_);
    key_.append(name);
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, position);
    key_.push_back('(');
    key_.append(digits, written.ptr);
    key_.push_back(')');
    return key_;
  }
  // Base + `name`.
  std::string_view Named(std::string_view name) {
    key_.resize(base_size_);
    key_.append(name);
    return key_;
  }

 private:
  std::string key_;
  std::size_t base_size_;
};

}  // namespace

// No curves, or a failing TKLHCR: nothing. Curves of no points, and curves that no side can be
// told for, are skipped without using up a number.
void CorvaneReader::AddHeatCurves(LateBoundSet& ResultSet, BlockIDBuffer& BlockID) {
  LONG curves = 0;
  outside::Toolkit().TKNHCR(BlockID.data(), TK_ID_WIDTH, &curves);
  if (curves < 1) return;
  ListWalk list(FailureRule::Untrapped(), "TKLHCR curve");
  list.Size(curves);
  CurveList entries(list.entries());
  LONG count = curves, status = 0;
  list.Fill([&] {
    outside::Toolkit().TKLHCR(BlockID.data(), TK_ID_WIDTH, &count, FirstByte(entries.Ids), TK_CURVE_ID_WIDTH,
                              FirstByte(entries.Properties), TK_CURVE_PROPERTY_WIDTH, FirstElement(entries.Tags),
                              &status);
  });
  if (status != 0) return;

  SideCounters sides;
  list.Walk(count, [&](int i) {
    const std::string curve_type = NameFromBytes(entries.Properties(i).view());
    const CurveName name{Record<TK_CURVE_ID_WIDTH>::FromText(NameFromBytes(entries.Ids(i).view())),
                         Record<TK_CURVE_PROPERTY_WIDTH>::FromText(curve_type), entries.Tags(i)};
    CurveName shape = name;
    LONG announced = 0, property_count = 0;
    outside::Toolkit().TKSHCR(BlockID.data(), TK_ID_WIDTH, shape.id.data(), TK_CURVE_ID_WIDTH, shape.property.data(),
                              TK_CURVE_PROPERTY_WIDTH, &shape.tag, &announced, &property_count);
    if (announced < 1) return;

    const ListSize point_list(announced, "TKHCUR point");
    CurvePoints points(point_list.entries());
    CurveName table = name;
    LONG point_count = announced, table_status = 0;
    outside::Toolkit().TKHCUR(BlockID.data(), TK_ID_WIDTH, table.id.data(), TK_CURVE_ID_WIDTH, table.property.data(),
                              TK_CURVE_PROPERTY_WIDTH, &table.tag, &point_count, FirstElement(points.Flags),
                              FirstElement(points.Temperatures), FirstElement(points.Pressures),
                              FirstElement(points.VapourFractions), FirstElement(points.Duties), &table_status);
    const int point_rows = point_list.Rows(point_count);
    if (point_rows < 1) return;
    std::optional<std::string> base = CurveBase(points, point_rows, sides);
    if (!base) return;

    PositionKeys keys(std::move(*base));
    ResultSet.Add(keys.Named("CURVETYPE"), curve_type);
    for (int j = 1; j <= point_rows; ++j) {
      if (points.Flags(j) == kFlaggedPoint) continue;
      ResultSet.Add(keys.At("TEMP", j), ValueText(points.Temperatures(j)));
      ResultSet.Add(keys.At("PRES", j), ValueText(points.Pressures(j)));
      ResultSet.Add(keys.At("VFRAC", j), ValueText(points.VapourFractions(j)));
      ResultSet.Add(keys.At("DUTY", j), ValueText(points.Duties(j)));
    }

    const int properties = CheckCount16(property_count, "TKSHCR curve property");
    const ListSize value_list(announced, "TKNHCP value", kPropertySpare);
    CurveProperty record(value_list.entries());
    for (int d = 1; d <= properties; ++d) {
      CurveName asked = name;
      LONG values = announced, index = d, property_status = 0;
      outside::Toolkit().TKNHCP(
          BlockID.data(), TK_ID_WIDTH, asked.id.data(), TK_CURVE_ID_WIDTH, asked.property.data(),
          TK_CURVE_PROPERTY_WIDTH, &asked.tag, &values, &index, record.Property.data(), TK_PROPERTY_WIDTH,
          record.Substream.data(), TK_SUBSTREAM_WIDTH, record.Phase.data(), TK_PHASE_WIDTH, record.Component.data(),
          TK_COMPONENT_WIDTH, record.Qualifier1.data(), TK_QUALIFIER_WIDTH, record.Qualifier2.data(),
          TK_QUALIFIER_WIDTH, FirstElement(record.Values), record.Text.data(), TK_VALUE_TEXT_WIDTH,
          record.Units.data(), TK_UNITS_WIDTH, &property_status);
      if (property_status != 0) continue;
      const int value_rows = value_list.Rows(values);
      const std::string key = ComposeResultName(NameFromBytes(record.Property.view()),
                                                NameFromBytes(record.Qualifier2.view()), "",
                                                NameFromBytes(record.Qualifier1.view()),
                                                NameFromBytes(record.Phase.view()));
      const std::string component = NameFromBytes(record.Component.view());
      PositionKeys property_keys(std::string(keys.Named(key)));
      for (int j = 1; j <= value_rows; ++j) {
        const DOUBLE value = record.Values(j);
        if (value < MissingThreshold) ResultSet.Add(property_keys.At("", j), ValueText(value), "", component);
        // The marker pair is the same after every point: a set holds it once, after point 1.
        if (j == 1 && !component.empty()) {
          ResultSet.Add(property_keys.Named(".CompRefName"), component, "!RefName", component);
          ResultSet.Add(property_keys.Named(".CompDbName"), "", "!DbName", component);
        }
      }
    }
  });
}

}  // namespace corvane
