#include "reader/result_name.h"

#include <cstring>

#include "com/ascii.h"

namespace corvane {

namespace {

constexpr char kSeparator = '_';

}  // namespace

std::string ComposeResultName(std::string_view Property, std::string_view Qualifier2, std::string_view Substream,
                              std::string_view Qualifier1, std::string_view Phase) {
  if (Property.empty()) return {};
  // The parts after Property that are present, in key order; the key is sized once and filled.
  std::string_view parts[4];
  int count = 0;
  if (!Qualifier1.empty()) parts[count++] = Qualifier1;
  if (!Phase.empty() && Phase != "TOTAL") parts[count++] = Phase;
  if (!Qualifier2.empty()) parts[count++] = Qualifier2;
  if (!Substream.empty() && Substream != "MIXED" && Substream != "TOTAL" && Substream != "$TOTAL")
    parts[count++] = Substream;
  std::size_t length = Property.size();
  for (int i = 0; i < count; ++i) length += 1 + parts[i].size();
  std::string key(length, kSeparator);
  char* out = key.data();
  std::memcpy(out, Property.data(), Property.size());
  out += Property.size();
  for (int i = 0; i < count; ++i) {
    ++out;  // the separator, already in place
    std::memcpy(out, parts[i].data(), parts[i].size());
    out += parts[i].size();
  }
  return key;
}

std::string PhaseComponentPrefix(std::string_view Phase) {
  std::string upper = com::UpperAscii(Phase);
  if (upper.empty() || upper == "TOTAL") return "CompBulk";
  if (upper == "LIQUID") return "CompLiquid";
  if (upper == "LIQUID_1") return "CompLiquid1";
  if (upper == "LIQUID_2") return "CompLiquid2";
  if (upper == "SOLID") return "CompSolid";
  if (upper == "VAPOR") return "CompVapour";
  return "Comp" + upper;
}

void AddPhaseComponentRefs(IDispatch* ResultSet, std::string_view Phase, std::string_view ComponentID) {
  com::Bstr component(ComponentID);
  PhaseComponentRefs(ResultSet).Add(Phase, component.get());
}

PhaseComponentRefs::PhaseComponentRefs(IDispatch* ResultSet)
    : add_(ResultSet), ref_units_("!RefName"), db_units_("!DbName") {}

const PhaseComponentRefs::MarkerNames& PhaseComponentRefs::NamesOf(std::string_view Phase) {
  if (last_ < names_.size() && names_[last_].phase == Phase) return names_[last_];
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (names_[i].phase == Phase) {
      last_ = i;
      return names_[i];
    }
  }
  std::string prefix = PhaseComponentPrefix(Phase);
  names_.push_back(MarkerNames{std::string(Phase), com::Bstr(prefix + "RefName"), com::Bstr(prefix + "DbName")});
  last_ = names_.size() - 1;
  return names_.back();
}

void PhaseComponentRefs::Add(std::string_view Phase, BSTR ComponentID) {
  const MarkerNames& names = NamesOf(Phase);
  add_(names.ref_name.get(), ComponentID, ref_units_.get(), ComponentID);
  add_(names.db_name.get(), nullptr, db_units_.get(), ComponentID);
}

}  // namespace corvane
