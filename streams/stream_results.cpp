// StreamResults: every reported value of one stream, in one StreamResultSet.
#include "outside/toolkit.h"
#include "reader/corvane_reader.h"
#include "reader/guard.h"
#include "reader/host_objects.h"
#include "streams/stream_walk.h"

namespace corvane {

com::Ref<IStreamResultItem> FindItem(IStreamResultSet* set, std::string_view name) {
  com::Ref<IResultItems> items;
  CheckHost(set->get_Items(items.out()), "StreamResultSet.Items");
  com::Variant key = com::Variant::Text(name);
  com::Ref<IStreamResultItem> item;
  HRESULT found = items->Item(*key.get(), item.out());
  if (found == DISP_E_BADINDEX) return {};
  CheckHost(found, "StreamResultSet.Items.Item");
  return item;
}

// No results file: no object. Otherwise the set holds the base values, the property-set values and
// the derived mixture viscosity, in that order. The statuses of the toolkit calls are not tested:
// whatever the arrays hold after a call is read.
HRESULT CorvaneReader::StreamResults(BSTR* strStreamID, IStreamResultSet** result) {
  CORVANE_REQUIRE_OUT(result);
  *result = nullptr;
  return Guard([&] {
    if (!ResultsOpen) return;
    std::string stream_id = ReadText(strStreamID);
    com::Ref<IStreamResultSet> set = CreateHostObject<IStreamResultSet>(host::CLSID_StreamResultSet, "StreamResultSet");
    com::Bstr id(stream_id);
    CheckHost(set->put_StreamID(id.get()), "StreamResultSet.StreamID");

    StreamWalk walk(set.get());
    walk.StreamID = Record<TK_ID_WIDTH>::FromText(stream_id);
    walk.MissingThreshold = MissingThreshold;

    outside::ToolkitBinding& toolkit = outside::Toolkit();
    auto first_text = Record<TK_INFO_TEXT_WIDTH>::Blank();
    auto second_text = Record<TK_INFO_TEXT_WIDTH>::Blank();
    LONG integer = 0, base_count = 0, property_count = 0, status = 0;
    toolkit.TKSINF(walk.StreamID.data(), TK_ID_WIDTH, first_text.data(), TK_INFO_TEXT_WIDTH, second_text.data(),
                   TK_INFO_TEXT_WIDTH, &integer, &base_count, &status);
    toolkit.TKNSPR(walk.StreamID.data(), TK_ID_WIDTH, &property_count, &status);

    AddBaseValues(walk, base_count);
    AddPropertySetValues(walk, property_count);
    AddDerivedViscosity(walk);
    *result = set.release();
  });
}

}  // namespace corvane
