// The reader's lifecycle, its late-bound member table and the four trivial methods.
#include "reader/corvane_reader.h"

#include "reader/guard.h"
#include "reader/host_objects.h"
#include "reader/process_holder.h"

namespace corvane {

namespace {
// The factor that ScaleCoordinate applies to drawing coordinates.
constexpr DOUBLE kScaleFactor = 0.001;

using I = IVQMapperReader;
constexpr com::Member kMembers[] = {
    com::BoolMethod<&I::OpenResultsFile>(u"OpenResultsFile", 1),
    com::BoolMethod<&I::CloseResultsFile>(u"CloseResultsFile", 2),
    com::Method<&I::RunName>(u"RunName", 3),
    com::Method<&I::RunDate>(u"RunDate", 4),
    com::Method<&I::RunDescription>(u"RunDescription", 5),
    com::Method<&I::ScaleFactor>(u"ScaleFactor", 6),
    com::Method<&I::FlowsheetIDs>(u"FlowsheetIDs", 7),
    com::Method<&I::SheetConnections>(u"SheetConnections", 8),
    com::Method<&I::StreamIDs>(u"StreamIDs", 9),
    com::Method<&I::BlockIDS>(u"BlockIDS", 10),
    com::Method<&I::ComponentIDs>(u"ComponentIDs", 11),
    com::Method<&I::ComponentResults>(u"ComponentResults", 12),
    com::Method<&I::StreamResults>(u"StreamResults", 13),
    com::Method<&I::BlockResults>(u"BlockResults", 14),
    com::Method<&I::OpenGraphicsFile>(u"OpenGraphicsFile", 15),
    com::Method<&I::CloseGraphicsFile>(u"CloseGraphicsFile", 16),
    com::Method<&I::Connectivity>(u"Connectivity", 17),
    com::Method<&I::BlockGraphic>(u"BlockGraphic", 18),
    com::Method<&I::StreamGraphic>(u"StreamGraphic", 19),
};
}  // namespace

CorvaneReader::CorvaneReader() : com::Dispatchable<IVQMapperReader>(ComponentModule()) {}

// The drawing is freed before the toolkit units are closed; both answers are ignored, and each does
// nothing when its file is not open.
CorvaneReader::~CorvaneReader() {
  SHORT graphics_status = 0;
  CloseGraphicsFile(&graphics_status);
  VARIANT_BOOL closed = VARIANT_FALSE;
  CloseResultsFile(&closed);
  // A reader let go holds nothing, even when a library call failed while closing.
  DrawingHolder().Release(this);
  ResultsFileHolder().Release(this);
}

std::span<const com::Member> CorvaneReader::Members() const { return kMembers; }

HRESULT CorvaneReader::RunName(BSTR* result) {
  CORVANE_REQUIRE_OUT(result);
  return Guard([&] { WriteText(result, RunNameText); });
}

HRESULT CorvaneReader::RunDate(BSTR* result) {
  CORVANE_REQUIRE_OUT(result);
  return Guard([&] { WriteText(result, RunDateText); });
}

HRESULT CorvaneReader::RunDescription(BSTR* result) {
  CORVANE_REQUIRE_OUT(result);
  return Guard([&] { WriteText(result, RunDescriptionText); });
}

HRESULT CorvaneReader::ScaleFactor(DOUBLE* result) {
  CORVANE_REQUIRE_OUT(result);
  *result = kScaleFactor;
  return S_OK;
}

}  // namespace corvane
