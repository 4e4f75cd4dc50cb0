// Stream and component results of the sample plant, read through the built toolkit library: the
// solid substream's flows merged into the mixed totals, the mixed molecular weight blanked, the
// marker entries of the solid component, the derived mixture viscosity, and the values the file
// leaves out or writes as null.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "outside/toolkit.h"
#include "tests/support/host_env.h"
#include "tests/support/result_rows.h"

namespace corvane::testing {
namespace {

constexpr const char* kRegistryPath = "Software\\Corvane\\SampleTests";

class SampleTest : public ::testing::Test {
 protected:
  SampleTest() {
    setenv("CORVANE_SUMACCESS", (LibraryDir() / "sumaccess.so").c_str(), 1);
    outside::Toolkit().UseLibrary();
    env.WriteSettings(kRegistryPath);
    reader = CreateInProcessReader();
    com::Bstr file((SourceDir() / "samples" / "plant.sum.json").string()), registry(kRegistryPath);
    BSTR file_ref = file.get(), registry_ref = registry.get();
    VARIANT_BOOL opened = VARIANT_FALSE;
    EXPECT_EQ(reader->OpenResultsFile(&file_ref, &registry_ref, &opened), S_OK);
    EXPECT_EQ(opened, VARIANT_TRUE) << (env.Messages().empty() ? "" : env.Messages()[0].text);
  }
  ~SampleTest() override {
    reader.reset();
    unsetenv("CORVANE_SUMACCESS");
  }

  // The items of the stream's set (asserting that it was answered).
  com::Ref<IResultItems> StreamItems(const std::string& id) {
    com::Bstr text(id);
    BSTR ref = text.get();
    com::Ref<IStreamResultSet> set;
    EXPECT_EQ(reader->StreamResults(&ref, set.out()), S_OK) << com::TakeErrorDescription();
    com::Ref<IResultItems> items;
    if (set) {
      EXPECT_EQ(set->get_Items(items.out()), S_OK);
    }
    return items;
  }
  std::vector<ResultRow> ComponentRows(const std::string& id) {
    com::Bstr text(id);
    BSTR ref = text.get();
    com::Ref<IComponentResultSet> set;
    EXPECT_EQ(reader->ComponentResults(&ref, set.out()), S_OK) << com::TakeErrorDescription();
    return set ? RowsOf(set.get()) : std::vector<ResultRow>{};
  }

  HostEnvironment env;
  com::Ref<IVQMapperReader> reader;
};

std::optional<ResultRow> Row(IResultItems* items, const std::string& name) { return LookUp(items, name); }

TEST_F(SampleTest, SolidSubstreamIsMergedIntoTheMixedTotals) {
  com::Ref<IResultItems> items = StreamItems("CRUDE");
  ASSERT_TRUE(items);
  EXPECT_EQ(Row(items.get(), "MASSFLMX"), (ResultRow{"MASSFLMX", "2.666645472222", "kg/sec", ""}));
  EXPECT_EQ(Row(items.get(), "MOLEFLMX"), (ResultRow{"MOLEFLMX", "0.08955671405432", "kmol/sec", ""}));
  EXPECT_EQ(Row(items.get(), "MASSFLMX_CISOLID"), (ResultRow{"MASSFLMX_CISOLID", "3.472222E-06", "kg/sec", ""}));
  EXPECT_EQ(Row(items.get(), "MWMX"), (ResultRow{"MWMX", "", "", ""})) << "blanked by the solid molecular weight";
  EXPECT_EQ(Row(items.get(), "MWMX_CISOLID"), (ResultRow{"MWMX_CISOLID", "101.96128", "", ""}));
  EXPECT_EQ(Row(items.get(), "CompCISOLIDRefName"), (ResultRow{"CompCISOLIDRefName", "ALUMINA", "!RefName", "ALUMINA"}));
  EXPECT_EQ(Row(items.get(), "CompBulkRefName"), (ResultRow{"CompBulkRefName", "MEOH", "!RefName", "MEOH"}))
      << "the latest pair of the mixed substream";
  EXPECT_EQ(Row(items.get(), "TBUB"), (ResultRow{"TBUB", "302.7", "K", ""}));
  EXPECT_FALSE(Row(items.get(), "PBUB")) << "a null value is missing";
  EXPECT_EQ(Row(items.get(), "MUMX"), (ResultRow{"MUMX", "0.000521", "N-sec/sqm", ""}))
      << "the liquid viscosity alone is the mixture viscosity";
}

TEST_F(SampleTest, BothPhaseViscositiesGiveNoMixtureViscosity) {
  com::Ref<IResultItems> items = StreamItems("S6");
  ASSERT_TRUE(items);
  EXPECT_EQ(Row(items.get(), "MUMX_VAPOR"), (ResultRow{"MUMX_VAPOR", "1.64E-05", "N-sec/sqm", ""}));
  EXPECT_EQ(Row(items.get(), "MUMX_LIQUID"), (ResultRow{"MUMX_LIQUID", "0.000521", "N-sec/sqm", ""}));
  EXPECT_FALSE(Row(items.get(), "MUMX"));
  EXPECT_FALSE(Row(items.get(), "SIGMAMX_LIQUID")) << "a null value is missing";
  EXPECT_EQ(Row(items.get(), "MOLEFRAC_VAPOR"), (ResultRow{"MOLEFRAC_VAPOR", "0.002619058", "", "MEOH"}));
  EXPECT_EQ(Row(items.get(), "CompVapourRefName"), (ResultRow{"CompVapourRefName", "MEOH", "!RefName", "MEOH"}));
  EXPECT_EQ(Row(items.get(), "CompLiquidDbName"), (ResultRow{"CompLiquidDbName", "", "!DbName", "MEOH"}));
}

TEST_F(SampleTest, AStreamTheRunDoesNotHaveIsEmpty) {
  com::Ref<IResultItems> items = StreamItems("NO-SUCH-STREAM");
  ASSERT_TRUE(items);
  LONG count = -1;
  ASSERT_EQ(items->get_Count(&count), S_OK);
  EXPECT_EQ(count, 0);
}

TEST_F(SampleTest, ComponentConstantsOfOrdinaryAndExtraComponents) {
  EXPECT_EQ(ComponentRows("H2O"), (std::vector<ResultRow>{{"MW", "18.01528", "", ""},
                                                         {"TB", "373.124", "", ""},
                                                         {"VSTD", "0.018069", "", ""},
                                                         {"CASNUMBER", "7732-18-5", "", ""}}));
  EXPECT_EQ(ComponentRows("CO2"), (std::vector<ResultRow>{{"MW", "44.0095", "", ""},
                                                         {"VSTD", "0.0373", "", ""},
                                                         {"CASNUMBER", "124-38-9", "", ""}}))
      << "a null boiling point is missing";
  EXPECT_EQ(ComponentRows("ALUMINA"),
            (std::vector<ResultRow>{{"MW", "101.96128", "", ""}, {"CASNUMBER", "1344-28-1", "", ""}}));
  EXPECT_TRUE(ComponentRows("DME").empty()) << "an extra component has no constants of its own";
  EXPECT_TRUE(ComponentRows("NO-SUCH").empty());
}

}  // namespace
}  // namespace corvane::testing
