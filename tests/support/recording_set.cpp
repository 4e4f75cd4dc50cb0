#include "tests/support/recording_set.h"

namespace corvane::testing {

namespace {

com::ModuleCount g_test_objects;

using S = IStreamResultSet;
constexpr com::Member kMembers[] = {
    com::Get<&S::get_StreamID>(u"StreamID", 1),
    com::Put<&S::put_StreamID>(u"StreamID", 1),
    com::Method<&S::Add>(u"Add", 2, 2),
    com::Get<&S::get_Items>(u"Items", 3),
};


}  // namespace

RecordingSet::RecordingSet() : com::Dispatchable<IStreamResultSet>(g_test_objects) {}

std::span<const com::Member> RecordingSet::Members() const { return kMembers; }

HRESULT RecordingSet::get_StreamID(BSTR* id) {
  *id = com::AllocBstr(stream_id_);
  return S_OK;
}

HRESULT RecordingSet::put_StreamID(BSTR id) {
  stream_id_ = com::FromBstr(id);
  return S_OK;
}

HRESULT RecordingSet::Add(BSTR name, BSTR value, BSTR units, BSTR component, IStreamResultItem** item) {
  if (item) *item = nullptr;
  if (++attempts_ == fail_at_) {
    com::SetErrorDescription("RecordingSet", "scripted Add failure");
    return E_FAIL;
  }
  calls_.push_back({com::FromBstr(name), com::FromBstr(value), com::FromBstr(units), com::FromBstr(component)});
  return S_OK;
}

HRESULT RecordingSet::get_Items(IResultItems** items) {
  *items = nullptr;
  return E_NOTIMPL;
}

}  // namespace corvane::testing
