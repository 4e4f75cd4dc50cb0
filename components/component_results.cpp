// ComponentResults: the pure-component data of one component, under "MW", "TB", "VSTD" and
// "CASNUMBER".
#include <array>

#include "outside/toolkit.h"
#include "reader/corvane_reader.h"
#include "reader/guard.h"
#include "reader/host_objects.h"
#include "reader/text.h"

namespace corvane {

namespace {

constexpr int kIdWidth = 8;
constexpr int kKeywordWidth = 8;
constexpr int kPropertyUnitsWidth = 16;
constexpr int kCasWidth = 12;
// The pure-component constants, in the order they are asked for and added.
constexpr std::array<const char*, 3> kKeywords = {"MW", "TB", "VSTD"};

}  // namespace

// No results file: no object. No component in the run, or an ID not in the first component list
// (compared exactly): an empty set. The properties are asked for whether or not the ID was found.
// Failures of the toolkit or the host end the call.
HRESULT CorvaneReader::ComponentResults(BSTR* ComponentID, IComponentResultSet** result) {
  CORVANE_REQUIRE_OUT(result);
  *result = nullptr;
  return Guard([&] {
    if (!ResultsOpen) return;
    std::string wanted = ReadText(ComponentID);
    com::Ref<IComponentResultSet> set =
        CreateHostObject<IComponentResultSet>(host::CLSID_ComponentResultSet, "ComponentResultSet");
    if (ComponentCount <= 0) {
      *result = set.release();
      return;
    }

    outside::ToolkitBinding& toolkit = outside::Toolkit();
    LONG count = ComponentCount;
    LONG extra_count = ExtraComponentCount;
    RecordArray<kIdWidth> ids = BlankRecords<kIdWidth>(ComponentCount);
    RecordArray<kIdWidth> extra_ids = BlankRecords<kIdWidth>(ExtraComponentCount > 0 ? ExtraComponentCount : 1);
    toolkit.TKCIDS(&count, &extra_count, ids.data()->data(), kIdWidth, extra_ids.data()->data(), kIdWidth);

    // The arrays below are sized for ComponentCount entries and the count is handed on to the
    // toolkit, so a larger count is refused before any further call.
    if (count > ComponentCount) FailIndex(count, ComponentCount);
    int found = 0;
    const int listed = CheckCount16(count, "TKCIDS component");
    for (int i = 1; i <= listed; ++i) {
      if (NameFromBytes(ids(i).view()) == wanted) {
        found = i;
        break;
      }
    }

    std::array<Array1<DOUBLE>, kKeywords.size()> properties;
    for (std::size_t k = 0; k < kKeywords.size(); ++k) {
      properties[k].Resize(ComponentCount, 0.0);
      auto keyword = Record<kKeywordWidth>::FromText(kKeywords[k]);
      auto units = Record<kPropertyUnitsWidth>::Blank();
      LONG asked = count;
      toolkit.TKCPRP(keyword.data(), kKeywordWidth, &asked, properties[k].data(), units.data(), kPropertyUnitsWidth);
    }
    RecordArray<kCasWidth> cas_numbers = BlankRecords<kCasWidth>(ComponentCount);
    LONG status = 0;
    LONG asked = count;
    toolkit.TKCASN(&asked, ids.data()->data(), kIdWidth, cas_numbers.data()->data(), kCasWidth, &status);

    if (found > 0) {
      for (std::size_t k = 0; k < kKeywords.size(); ++k) {
        DOUBLE value = properties[k](found);
        if (value < MissingThreshold) AddEntry(set.get(), kKeywords[k], ValueText(value), "", "");
      }
      std::string cas = NameFromBytes(cas_numbers(found).view());
      if (!cas.empty()) AddEntry(set.get(), "CASNUMBER", cas, "", "");
    }
    *result = set.release();
  });
}

}  // namespace corvane
