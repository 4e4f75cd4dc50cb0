// The key scheme of stream and curve values, and the component marker entries.
#include <gtest/gtest.h>

#include "outside/failure.h"
#include "reader/result_name.h"
#include "tests/support/recording_set.h"

namespace corvane::testing {
namespace {

struct KeyCase {
  const char* property;
  const char* qualifier2;
  const char* substream;
  const char* qualifier1;
  const char* phase;
  const char* key;
};

const KeyCase kKeys[] = {
    // The empty property gives the empty key whatever else is given.
    {"", "", "", "", "", ""},
    {"", "Q2", "CISOLID", "Q1", "VAPOR", ""},
    // Parts that stand for the whole stream are left out.
    {"MASSFLMX", "", "MIXED", "", "", "MASSFLMX"},
    {"MASSFLMX", "", "CISOLID", "", "", "MASSFLMX_CISOLID"},
    {"MWMX", "", "$TOTAL", "", "TOTAL", "MWMX"},
    {"MWMX", "", "TOTAL", "", "", "MWMX"},
    {"MUMX", "", "", "", "VAPOR", "MUMX_VAPOR"},
    // A "$TOTAL" phase is a part; only "TOTAL" is dropped in the phase position.
    {"MUMX", "", "", "", "$TOTAL", "MUMX_$TOTAL"},
    // Comparisons are exact: another case stays a part.
    {"MUMX", "", "", "", "vapor", "MUMX_vapor"},
    {"MUMX", "", "", "", "total", "MUMX_total"},
    {"MASSFLMX", "", "Mixed", "", "", "MASSFLMX_Mixed"},
    {"MASSFLMX", "", "$total", "", "", "MASSFLMX_$total"},
    // The order of the parts: property, qualifier 1, phase, qualifier 2, substream.
    {"TBUB", "Q2", "NC", "Q1", "LIQUID", "TBUB_Q1_LIQUID_Q2_NC"},
    {"TBUB", "Q2", "MIXED", "Q1", "TOTAL", "TBUB_Q1_Q2"},
    {"TBUB", "", "NC", "Q1", "", "TBUB_Q1_NC"},
    {"TBUB", "Q2", "", "", "", "TBUB_Q2"},
    {"VFRAC", "", "", "", "LIQUID_1", "VFRAC_LIQUID_1"},
    // Texts are taken as given, not trimmed again.
    {"P ", "", " MIXED", "", "", "P _ MIXED"},
};

TEST(ResultNameTest, ComposesEveryPartInItsPlace) {
  for (const KeyCase& c : kKeys) {
    EXPECT_EQ(ComposeResultName(c.property, c.qualifier2, c.substream, c.qualifier1, c.phase), c.key)
        << "property '" << c.property << "' qualifier2 '" << c.qualifier2 << "' substream '" << c.substream
        << "' qualifier1 '" << c.qualifier1 << "' phase '" << c.phase << "'";
  }
}

struct MarkerCase {
  const char* phase;
  const char* prefix;
};

const MarkerCase kMarkers[] = {
    {"", "CompBulk"},
    {"TOTAL", "CompBulk"},
    {"total", "CompBulk"},
    {"LIQUID", "CompLiquid"},
    {"Liquid", "CompLiquid"},
    {"LIQUID_1", "CompLiquid1"},
    {"LIQUID_2", "CompLiquid2"},
    {"SOLID", "CompSolid"},
    {"VAPOR", "CompVapour"},
    {"vapor", "CompVapour"},
    {"VAPOUR", "CompVAPOUR"},
    {"CISOLID", "CompCISOLID"},
    {"cisolid", "CompCISOLID"},
    {"$TOTAL", "Comp$TOTAL"},
    {"MIXED", "CompMIXED"},
};

TEST(ResultNameTest, MarkerPairNamesTheComponentPerPhase) {
  for (const MarkerCase& c : kMarkers) {
    SCOPED_TRACE(c.phase);
    com::Ref<RecordingSet> set = com::Ref<RecordingSet>::Adopt(new RecordingSet());
    AddPhaseComponentRefs(set.get(), c.phase, "H2O");
    std::string prefix = c.prefix;
    EXPECT_EQ(set->calls(), (std::vector<AddCall>{{prefix + "RefName", "H2O", "!RefName", "H2O"},
                                                  {prefix + "DbName", "", "!DbName", "H2O"}}));
  }
}

TEST(ResultNameTest, MarkerPairIsAddedAgainForEveryValue) {
  com::Ref<RecordingSet> set = com::Ref<RecordingSet>::Adopt(new RecordingSet());
  AddPhaseComponentRefs(set.get(), "VAPOR", "H2O");
  AddPhaseComponentRefs(set.get(), "VAPOR", "H2O");
  AddPhaseComponentRefs(set.get(), "VAPOR", "CO2");
  EXPECT_EQ(set->calls(), (std::vector<AddCall>{
                              {"CompVapourRefName", "H2O", "!RefName", "H2O"},
                              {"CompVapourDbName", "", "!DbName", "H2O"},
                              {"CompVapourRefName", "H2O", "!RefName", "H2O"},
                              {"CompVapourDbName", "", "!DbName", "H2O"},
                              {"CompVapourRefName", "CO2", "!RefName", "CO2"},
                              {"CompVapourDbName", "", "!DbName", "CO2"},
                          }));
}

TEST(ResultNameTest, AFailingFirstAddStopsThePairAndReachesTheCaller) {
  com::Ref<RecordingSet> set = com::Ref<RecordingSet>::Adopt(new RecordingSet());
  set->FailAdd(1);
  try {
    AddPhaseComponentRefs(set.get(), "LIQUID", "H2O");
    FAIL() << "the failure of Add is not passed on";
  } catch (const RunTimeFailure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::HostCall);
    EXPECT_STREQ(failure.what(), "Host call Add failed: scripted Add failure");
  }
  EXPECT_TRUE(set->calls().empty()) << "the second Add is not made";
}

TEST(ResultNameTest, AFailingSecondAddKeepsTheFirst) {
  com::Ref<RecordingSet> set = com::Ref<RecordingSet>::Adopt(new RecordingSet());
  set->FailAdd(2);
  EXPECT_THROW(AddPhaseComponentRefs(set.get(), "LIQUID", "H2O"), RunTimeFailure);
  EXPECT_EQ(set->calls(), (std::vector<AddCall>{{"CompLiquidRefName", "H2O", "!RefName", "H2O"}}));
}

}  // namespace
}  // namespace corvane::testing
