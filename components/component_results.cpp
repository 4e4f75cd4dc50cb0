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

    // Every array is sized for ComponentCount entries and the count TKCIDS returns is handed on to
    // the toolkit, so a larger count is refused before any further call.
    const ListSize components(ComponentCount, "TKCIDS component");
    const ListSize extras(ExtraComponentCount, "TKCIDS extra component");
    outside::ToolkitBinding& toolkit = outside::Toolkit();
    LONG count = ComponentCount;
    LONG extra_count = ExtraComponentCount;
    auto ids = BlankRecords<TK_COMPONENT_WIDTH>(components.entries());
    auto extra_ids = BlankRecords<TK_COMPONENT_WIDTH>(extras.entries());
    toolkit.TKCIDS(&count, &extra_count, FirstByte(ids), TK_COMPONENT_WIDTH, FirstByte(extra_ids), TK_COMPONENT_WIDTH);

    int found = 0;
    const int listed = components.Rows(count);
    for (int i = 1; i <= listed; ++i) {
      if (NameFromBytes(ids(i).view()) == wanted) {
        found = i;
        break;
      }
    }

    std::array<Array1<DOUBLE>, kKeywords.size()> properties;
    for (std::size_t k = 0; k < kKeywords.size(); ++k) {
      properties[k].Resize(components.entries(), 0.0);
      auto keyword = Record<TK_PROPERTY_KEYWORD_WIDTH>::FromText(kKeywords[k]);
      auto units = Record<TK_UNITS_WIDTH>::Blank();
      LONG asked = count;
      toolkit.TKCPRP(keyword.data(), TK_PROPERTY_KEYWORD_WIDTH, &asked, FirstElement(properties[k]), units.data(),
                     TK_UNITS_WIDTH);
    }
    auto cas_numbers = BlankRecords<TK_CAS_WIDTH>(components.entries());
    LONG status = 0;
    LONG asked = count;
    toolkit.TKCASN(&asked, FirstByte(ids), TK_COMPONENT_WIDTH, FirstByte(cas_numbers), TK_CAS_WIDTH, &status);

    if (found > 0) {
      // The set keeps a copy of each text: one buffer each for the name and the value, rewritten
      // from entry to entry, and one empty text for the units and the component of them all.
      com::BstrBuffer name, value_text;
      const com::Bstr empty{std::string_view()};
      auto add = [&](std::string_view entry, std::string_view value) {
        AddEntry(set.get(), HoldText(name, entry), HoldText(value_text, value), empty.get(), empty.get());
      };
      for (std::size_t k = 0; k < kKeywords.size(); ++k) {
        DOUBLE value = properties[k](found);
        if (value < MissingThreshold) add(kKeywords[k], ValueText(value));
      }
      std::string cas = NameFromBytes(cas_numbers(found).view());
      if (!cas.empty()) add("CASNUMBER", cas);
    }
    *result = set.release();
  });
}

}  // namespace corvane
