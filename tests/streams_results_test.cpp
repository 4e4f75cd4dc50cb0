// StreamResults through the interface over a scripted toolkit: the keys, the value texts, the
// marker entries, the solid-substream merges, the blanking and mixture-viscosity rules, and the
// failure rule.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/stream_reader.h"

namespace corvane::testing {
namespace {

constexpr double kMissing = 1e35;

class StreamResultsTest : public OpenRunTest {
 protected:
  void SetUp() override { Open(); }

  // The rows of S1 with the base values `base` and nothing else.
  std::vector<ResultRow> BaseRows(std::vector<BaseValue> base) {
    streams.base = std::move(base);
    streams.properties.clear();
    return StreamRows();
  }
  std::vector<ResultRow> PropertyRows(std::vector<PropertySetValue> properties) {
    streams.base.clear();
    streams.properties = std::move(properties);
    return StreamRows();
  }
};

TEST(StreamResultsClosedTest, NoRunOpenGivesNoObjectAndCallsNothing) {
  HostEnvironment env;
  ScriptedToolkit toolkit;
  StreamScript& streams = ScriptStreams(toolkit.table());
  com::Ref<IVQMapperReader> reader = CreateInProcessReader();
  com::Bstr id("S1");
  BSTR ref = id.get();
  com::Ref<IStreamResultSet> set;
  EXPECT_EQ(reader->StreamResults(&ref, set.out()), S_OK);
  EXPECT_FALSE(set);
  EXPECT_TRUE(streams.calls.empty());
  EXPECT_TRUE(env.Messages().empty());
}

TEST_F(StreamResultsTest, AStreamWithoutValuesIsAnEmptySetNamedAfterIt) {
  com::Ref<IStreamResultSet> set;
  ASSERT_EQ(StreamResults("S1", set), S_OK);
  ASSERT_TRUE(set);
  com::Bstr id;
  ASSERT_EQ(set->get_StreamID(id.out()), S_OK);
  EXPECT_EQ(id.utf8(), "S1");
  EXPECT_TRUE(RowsOf(set.get()).empty());
  EXPECT_EQ(streams.calls, (std::vector<std::string>{"TKSINF S1", "TKNSPR S1"})) << "no value routine for no values";
}

TEST_F(StreamResultsTest, AStreamTheRunDoesNotHaveIsAnEmptySet) {
  streams.base = {{"MASSFLMX", "MIXED", "", "", 2.5, "kg/s"}};
  com::Ref<IStreamResultSet> set;
  ASSERT_EQ(StreamResults("NOSUCH", set), S_OK);
  ASSERT_TRUE(set);
  com::Bstr id;
  ASSERT_EQ(set->get_StreamID(id.out()), S_OK);
  EXPECT_EQ(id.utf8(), "NOSUCH");
  EXPECT_TRUE(RowsOf(set.get()).empty());
  EXPECT_TRUE(env.Messages().empty());
}

TEST_F(StreamResultsTest, BaseValuesAreKeyedByPropertyQualifierAndSubstream) {
  std::vector<ResultRow> rows = BaseRows({
      {"MASSFLMX", "MIXED", "", "", 2.5, "kg/s"},
      {"TEMP", "MIXED", "", "", 300.15, "K"},
      {"MASSFLOW", "MIXED", "H2O", "", 1.25, "kg/s"},
      {"MOLEFRAC", "CISOLID", "C", "", 1e-5, ""},
      {"VOLFLMX", "TOTAL", "", "STD", 123456789012345678.0, "m3/s"},
      {"MASSFLOW", "$TOTAL", "H2O", "", -0.5, "kg/s"},
  });
  EXPECT_EQ(rows, (std::vector<ResultRow>{
                      {"MASSFLMX", "2.5", "kg/s", ""},
                      {"TEMP", "300.15", "K", ""},
                      {"MASSFLOW", "1.25", "kg/s", "H2O"},
                      {"CompBulkRefName", "H2O", "!RefName", "H2O"},
                      {"CompBulkDbName", "", "!DbName", "H2O"},
                      {"MOLEFRAC_CISOLID", "1E-05", "", "C"},
                      {"CompCISOLIDRefName", "C", "!RefName", "C"},
                      {"CompCISOLIDDbName", "", "!DbName", "C"},
                      {"VOLFLMX_STD", "1.23456789012346E+17", "m3/s", ""},
                      {"MASSFLOW", "-0.5", "kg/s", "H2O"},
                      {"Comp$TOTALRefName", "H2O", "!RefName", "H2O"},
                      {"Comp$TOTALDbName", "", "!DbName", "H2O"},
                  }));
  EXPECT_EQ(streams.calls, (std::vector<std::string>{"TKSINF S1", "TKNSPR S1", "TKSTRM S1 6 16,12,16"}));
}

TEST_F(StreamResultsTest, MissingValuesAndNamelessValuesAreSkipped) {
  std::vector<ResultRow> rows = BaseRows({
      {"MASSFLMX", "MIXED", "", "", kMissing, "kg/s"},
      {"MOLEFLMX", "MIXED", "", "", 2 * kMissing, "kmol/s"},
      {"PRES", "MIXED", "", "", std::nextafter(kMissing, 0.0), "Pa"},
      {"", "MIXED", "H2O", "Q", 1.0, "kg/s"},
      {"TEMP", "MIXED", "", "", 0.0, "K"},
  });
  EXPECT_EQ(rows, (std::vector<ResultRow>{{"PRES", "1E+35", "Pa", ""}, {"TEMP", "0", "K", ""}}));
}

TEST_F(StreamResultsTest, RepeatedMarkerPairsOfOneComponentAndPhaseAreHeldOnce) {
  std::vector<ResultRow> rows = BaseRows({
      {"MASSFLOW", "MIXED", "H2O", "", 1.0, "kg/s"},
      {"MOLEFLOW", "MIXED", "H2O", "", 2.0, "kmol/s"},
      {"MASSFLOW", "TOTAL", "H2O", "", 3.0, "kg/s"},
  });
  EXPECT_EQ(rows, (std::vector<ResultRow>{
                      {"MASSFLOW", "1", "kg/s", "H2O"},
                      {"CompBulkRefName", "H2O", "!RefName", "H2O"},
                      {"CompBulkDbName", "", "!DbName", "H2O"},
                      {"MOLEFLOW", "2", "kmol/s", "H2O"},
                      {"MASSFLOW", "3", "kg/s", "H2O"},
                  }));
}

struct MergeCase {
  const char* name;
  std::vector<BaseValue> base;
  std::vector<ResultRow> rows;
  ResultRow looked_up;  // what the host gives for the mixed total's name
};

const MergeCase kMerges[] = {
    {"mass flows of equal units are summed",
     {{"MASSFLMX", "MIXED", "", "", 2.5, "kg/s"}, {"MASSFLMX", "CISOLID", "", "", 1.25, "kg/s"}},
     {{"MASSFLMX", "2.5", "kg/s", ""}, {"MASSFLMX", "3.75", "kg/s", ""}, {"MASSFLMX_CISOLID", "1.25", "kg/s", ""}},
     {"MASSFLMX", "3.75", "kg/s", ""}},
    {"mole flows of equal units are summed",
     {{"MOLEFLMX", "MIXED", "", "", 0.1, "kmol/s"}, {"MOLEFLMX", "CISOLID", "", "", 0.2, "kmol/s"}},
     {{"MOLEFLMX", "0.1", "kmol/s", ""}, {"MOLEFLMX", "0.3", "kmol/s", ""}, {"MOLEFLMX_CISOLID", "0.2", "kmol/s", ""}},
     {"MOLEFLMX", "0.3", "kmol/s", ""}},
    {"different units keep the mixed total",
     {{"MASSFLMX", "MIXED", "", "", 2.5, "kg/s"}, {"MASSFLMX", "CISOLID", "", "", 3600, "kg/hr"}},
     {{"MASSFLMX", "2.5", "kg/s", ""}, {"MASSFLMX_CISOLID", "3600", "kg/hr", ""}},
     {"MASSFLMX", "2.5", "kg/s", ""}},
    {"the units comparison is exact",
     {{"MASSFLMX", "MIXED", "", "", 2.5, "kg/s"}, {"MASSFLMX", "CISOLID", "", "", 1, "KG/S"}},
     {{"MASSFLMX", "2.5", "kg/s", ""}, {"MASSFLMX_CISOLID", "1", "KG/S", ""}},
     {"MASSFLMX", "2.5", "kg/s", ""}},
    {"an absent mixed total gets nothing merged",
     {{"MASSFLMX", "MIXED", "", "", kMissing, "kg/s"}, {"MASSFLMX", "CISOLID", "", "", 1.25, "kg/s"}},
     {{"MASSFLMX_CISOLID", "1.25", "kg/s", ""}},
     {}},
    {"a second solid flow adds onto the merged total",
     {{"MASSFLMX", "MIXED", "", "", 1, "kg/s"},
      {"MASSFLMX", "CISOLID", "", "", 2, "kg/s"},
      {"MASSFLMX", "CISOLID", "", "", 4, "kg/s"}},
     {{"MASSFLMX", "1", "kg/s", ""},
      {"MASSFLMX", "3", "kg/s", ""},
      {"MASSFLMX_CISOLID", "2", "kg/s", ""},
      {"MASSFLMX", "7", "kg/s", ""},
      {"MASSFLMX_CISOLID", "4", "kg/s", ""}},
     {"MASSFLMX", "7", "kg/s", ""}},
    {"a solid flow of another substream is not merged",
     {{"MASSFLMX", "MIXED", "", "", 2.5, "kg/s"}, {"MASSFLMX", "NC", "", "", 1, "kg/s"}},
     {{"MASSFLMX", "2.5", "kg/s", ""}, {"MASSFLMX_NC", "1", "kg/s", ""}},
     {"MASSFLMX", "2.5", "kg/s", ""}},
    {"a qualified solid flow is not merged",
     {{"MASSFLMX", "MIXED", "", "", 2.5, "kg/s"}, {"MASSFLMX", "CISOLID", "", "Q", 1, "kg/s"}},
     {{"MASSFLMX", "2.5", "kg/s", ""}, {"MASSFLMX_Q_CISOLID", "1", "kg/s", ""}},
     {"MASSFLMX", "2.5", "kg/s", ""}},
    {"a solid molecular weight blanks the mixed one",
     {{"MWMX", "MIXED", "", "", 18.015, ""}, {"MWMX", "CISOLID", "", "", 12.011, ""}},
     {{"MWMX", "18.015", "", ""}, {"MWMX", "", "", ""}, {"MWMX_CISOLID", "12.011", "", ""}},
     {"MWMX", "", "", ""}},
    {"a blanked molecular weight is left alone",
     {{"MWMX", "MIXED", "", "", 18.015, "kg/kmol"},
      {"MWMX", "CISOLID", "", "", 12.011, "kg/kmol"},
      {"MWMX", "CISOLID", "", "", 13, "kg/kmol"}},
     {{"MWMX", "18.015", "kg/kmol", ""},
      {"MWMX", "", "kg/kmol", ""},
      {"MWMX_CISOLID", "12.011", "kg/kmol", ""},
      {"MWMX_CISOLID", "13", "kg/kmol", ""}},
     {"MWMX", "", "kg/kmol", ""}},
    {"an absent mixed molecular weight is not blanked",
     {{"MWMX", "MIXED", "", "", kMissing, ""}, {"MWMX", "CISOLID", "", "", 12.011, ""}},
     {{"MWMX_CISOLID", "12.011", "", ""}},
     {}},
};

TEST_F(StreamResultsTest, SolidSubstreamMergesAndBlanking) {
  for (const MergeCase& c : kMerges) {
    SCOPED_TRACE(c.name);
    streams.base = c.base;
    streams.properties.clear();
    com::Ref<IStreamResultSet> set;
    ASSERT_EQ(StreamResults("S1", set), S_OK);
    ASSERT_TRUE(set);
    EXPECT_EQ(RowsOf(set.get()), c.rows);
    com::Ref<IResultItems> items;
    ASSERT_EQ(set->get_Items(items.out()), S_OK);
    std::optional<ResultRow> found = LookUp(items.get(), c.base[0].property);
    if (c.looked_up[0].empty()) {
      EXPECT_FALSE(found);
    } else {
      ASSERT_TRUE(found);
      EXPECT_EQ(*found, c.looked_up);
    }
  }
}

TEST_F(StreamResultsTest, PropertySetValuesAreKeyedWithQualifiersAndPhase) {
  std::vector<ResultRow> rows = PropertyRows({
      {"TBUB", "MIXED", "TOTAL", "", "", "", 350.5, "K"},
      {"KMX", "MIXED", "VAPOR", "", "Q1", "Q2", 0.025, "W/m-K"},
      {"MOLEFRAC", "MIXED", "LIQUID", "H2O", "", "", 0.75, ""},
      {"MOLEFRAC", "CISOLID", "SOLID", "C", "", "", 1, ""},
      {"MOLEFRAC", "MIXED", "LIQUID_1", "MEOH", "", "", 0.5, ""},
      {"RHOMX", "MIXED", "TOTAL", "H2O", "", "", 998.2, "kg/m3"},
      {"HMX", "MIXED", "LIQUID", "", "", "", kMissing, "J/kg"},
  });
  EXPECT_EQ(rows, (std::vector<ResultRow>{
                      {"TBUB", "350.5", "K", ""},
                      {"KMX_Q1_VAPOR_Q2", "0.025", "W/m-K", ""},
                      {"MOLEFRAC_LIQUID", "0.75", "", "H2O"},
                      {"CompLiquidRefName", "H2O", "!RefName", "H2O"},
                      {"CompLiquidDbName", "", "!DbName", "H2O"},
                      {"MOLEFRAC_SOLID_CISOLID", "1", "", "C"},
                      {"CompSolidRefName", "C", "!RefName", "C"},
                      {"CompSolidDbName", "", "!DbName", "C"},
                      {"MOLEFRAC_LIQUID_1", "0.5", "", "MEOH"},
                      {"CompLiquid1RefName", "MEOH", "!RefName", "MEOH"},
                      {"CompLiquid1DbName", "", "!DbName", "MEOH"},
                      {"RHOMX", "998.2", "kg/m3", "H2O"},
                      {"CompBulkRefName", "H2O", "!RefName", "H2O"},
                      {"CompBulkDbName", "", "!DbName", "H2O"},
                  }));
  EXPECT_EQ(streams.calls,
            (std::vector<std::string>{"TKSINF S1", "TKNSPR S1", "TKSPRP S1 7 12,8,8,8,4,4,12,16"}));
}

TEST_F(StreamResultsTest, BaseValuesComeBeforePropertySetValues) {
  streams.base = {{"MASSFLMX", "MIXED", "", "", 2.5, "kg/s"}};
  streams.properties = {{"TBUB", "MIXED", "TOTAL", "", "", "", 350.5, "K"}};
  EXPECT_EQ(StreamRows(), (std::vector<ResultRow>{{"MASSFLMX", "2.5", "kg/s", ""}, {"TBUB", "350.5", "K", ""}}));
  EXPECT_EQ(streams.calls, (std::vector<std::string>{"TKSINF S1", "TKNSPR S1", "TKSTRM S1 1 16,12,16",
                                                     "TKSPRP S1 1 12,8,8,8,4,4,12,16"}));
}

struct ViscosityCase {
  const char* name;
  std::vector<BaseValue> base;
  std::vector<PropertySetValue> properties;
  std::vector<ResultRow> rows;
};

const ViscosityCase kViscosities[] = {
    {"vapour only",
     {},
     {{"MUMX", "MIXED", "VAPOR", "", "", "", 1.2e-5, "Pa*s"}},
     {{"MUMX_VAPOR", "1.2E-05", "Pa*s", ""}, {"MUMX", "1.2E-05", "Pa*s", ""}}},
    {"liquid only, in lower case",
     {},
     {{"mumx", "MIXED", "liquid", "", "", "", 0.00089, "Pa*s"}},
     {{"mumx_liquid", "0.00089", "Pa*s", ""}, {"MUMX", "0.00089", "Pa*s", ""}}},
    {"both phases",
     {},
     {{"MUMX", "MIXED", "VAPOR", "", "", "", 1.2e-5, "Pa*s"}, {"MUMX", "MIXED", "LIQUID", "", "", "", 0.00089, "Pa*s"}},
     {{"MUMX_VAPOR", "1.2E-05", "Pa*s", ""}, {"MUMX_LIQUID", "0.00089", "Pa*s", ""}}},
    {"neither phase",
     {},
     {{"MUMX", "MIXED", "TOTAL", "", "", "", 0.0005, "Pa*s"}, {"MUMX", "MIXED", "LIQUID_1", "", "", "", 0.0007, "cP"}},
     {{"MUMX", "0.0005", "Pa*s", ""}, {"MUMX_LIQUID_1", "0.0007", "cP", ""}}},
    {"an absent phase viscosity does not count",
     {},
     {{"MUMX", "MIXED", "VAPOR", "", "", "", 1.2e-5, "Pa*s"}, {"MUMX", "MIXED", "LIQUID", "", "", "", kMissing, "Pa*s"}},
     {{"MUMX_VAPOR", "1.2E-05", "Pa*s", ""}, {"MUMX", "1.2E-05", "Pa*s", ""}}},
    {"the derived viscosity keeps the units of the phase viscosity it copies",
     {},
     {{"MUMX", "MIXED", "VAPOR", "", "", "", 1.2e-5, "Pa*s"}, {"MUMX", "MIXED", "LIQUID_1", "", "", "", 0.7, "cP"}},
     {{"MUMX_VAPOR", "1.2E-05", "Pa*s", ""}, {"MUMX_LIQUID_1", "0.7", "cP", ""}, {"MUMX", "1.2E-05", "Pa*s", ""}}},
    {"the last viscosity of a phase counts",
     {},
     {{"MUMX", "MIXED", "LIQUID", "", "", "", 0.001, "Pa*s"}, {"MUMX", "NC", "LIQUID", "", "", "", 0.9, "cP"}},
     {{"MUMX_LIQUID", "0.001", "Pa*s", ""}, {"MUMX_LIQUID_NC", "0.9", "cP", ""}, {"MUMX", "0.9", "cP", ""}}},
    {"the derived viscosity carries no component",
     {},
     {{"MUMX", "MIXED", "VAPOR", "", "", "", 1.2e-5, "Pa*s"}, {"MOLEFRAC", "MIXED", "VAPOR", "H2O", "", "", 1, ""}},
     {{"MUMX_VAPOR", "1.2E-05", "Pa*s", ""},
      {"MOLEFRAC_VAPOR", "1", "", "H2O"},
      {"CompVapourRefName", "H2O", "!RefName", "H2O"},
      {"CompVapourDbName", "", "!DbName", "H2O"},
      {"MUMX", "1.2E-05", "Pa*s", ""}}},
    {"a base value named MUMX does not count",
     {{"MUMX", "MIXED", "", "", 0.001, "Pa*s"}},
     {},
     {{"MUMX", "0.001", "Pa*s", ""}}},
};

TEST_F(StreamResultsTest, DerivedMixtureViscosity) {
  for (const ViscosityCase& c : kViscosities) {
    SCOPED_TRACE(c.name);
    streams.base = c.base;
    streams.properties = c.properties;
    EXPECT_EQ(StreamRows(), c.rows);
  }
}

// ---- The failure rule ----

class StreamFailureTest : public StreamResultsTest {
 protected:
  // A fresh stream script changed by `script`, which may also take routines out of the table.
  void Script(void (*script)(StreamScript&, outside::ToolkitTable&)) {
    saved_ = toolkit.table();
    ScriptStreams(toolkit.table());
    script(streams, toolkit.table());
  }
  void Restore() { toolkit.table() = saved_; }

  // The failing HRESULT of StreamResults for S1 and its description; the set must be null.
  std::string FailureOf() {
    com::Ref<IStreamResultSet> set;
    HRESULT hr = StreamResults("S1", set);
    EXPECT_TRUE(FAILED(hr));
    EXPECT_FALSE(set);
    return com::TakeErrorDescription();
  }

 private:
  outside::ToolkitTable saved_;
};

TEST_F(StreamFailureTest, FailuresBeforeTheFirstValueEndTheCall) {
  struct Case {
    const char* name;
    void (*script)(StreamScript&, outside::ToolkitTable&);
    const char* description;
  };
  const Case cases[] = {
      {"stream information missing", [](StreamScript&, outside::ToolkitTable& t) { t.TKSINF = nullptr; },
       "Routine TKSINF not found in sumaccess.so"},
      {"property-set count missing", [](StreamScript&, outside::ToolkitTable& t) { t.TKNSPR = nullptr; },
       "Routine TKNSPR not found in sumaccess.so"},
      {"base values missing",
       [](StreamScript& s, outside::ToolkitTable& t) {
         s.base = {{"MASSFLMX", "MIXED", "", "", 2.5, "kg/s"}};
         t.TKSTRM = nullptr;
       },
       "Routine TKSTRM not found in sumaccess.so"},
      {"property-set values missing and no base value",
       [](StreamScript& s, outside::ToolkitTable& t) {
         s.properties = {{"TBUB", "MIXED", "TOTAL", "", "", "", 350.5, "K"}};
         t.TKSPRP = nullptr;
       },
       "Routine TKSPRP not found in sumaccess.so"},
      {"property-set values missing after absent base values only",
       [](StreamScript& s, outside::ToolkitTable& t) {
         s.base = {{"MASSFLMX", "MIXED", "", "", kMissing, "kg/s"}};
         s.properties = {{"TBUB", "MIXED", "TOTAL", "", "", "", 350.5, "K"}};
         t.TKSPRP = nullptr;
       },
       "Routine TKSPRP not found in sumaccess.so"},
      {"more base values returned than announced, none present",
       [](StreamScript& s, outside::ToolkitTable&) {
         s.base = {{"MASSFLMX", "MIXED", "", "", kMissing, "kg/s"}};
         s.returned_base = 2;
       },
       "Subscript out of range: index 2 of an array of 1"},
      {"property-set count above 16 bits, no base value",
       [](StreamScript& s, outside::ToolkitTable&) {
         s.properties = {{"TBUB", "MIXED", "TOTAL", "", "", "", 350.5, "K"}};
         s.announced_properties = s.returned_properties = 40000;
       },
       "Overflow: TKSPRP value count 40000 exceeds 32767"},
      {"more property-set values returned than sized, none present",
       [](StreamScript& s, outside::ToolkitTable&) {
         s.properties = {{"TBUB", "MIXED", "TOTAL", "", "", "", kMissing, "K"}};
         s.returned_properties = 12;
       },
       "Subscript out of range: index 12 of an array of 11"},
      {"a base count far beyond any array",
       [](StreamScript& s, outside::ToolkitTable&) {
         s.base = {{"MASSFLMX", "MIXED", "", "", 2.5, "kg/s"}};
         s.announced_base = 2147483647;
       },
       "Overflow: TKSTRM value count 2147483647 exceeds 32767"},
      {"base count above 16 bits",
       [](StreamScript& s, outside::ToolkitTable&) {
         s.base = {{"MASSFLMX", "MIXED", "", "", 2.5, "kg/s"}};
         s.announced_base = s.returned_base = 32768;
       },
       "Overflow: TKSTRM value count 32768 exceeds 32767"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script(c.script);
    EXPECT_EQ(FailureOf(), c.description);
    Restore();
  }
}

TEST_F(StreamFailureTest, FailuresFromTheFirstValueOnAreIgnored) {
  struct Case {
    const char* name;
    void (*script)(StreamScript&, outside::ToolkitTable&);
    std::vector<ResultRow> rows;
  };
  const Case cases[] = {
      {"property-set values missing",
       [](StreamScript& s, outside::ToolkitTable& t) {
         s.base = {{"MASSFLMX", "MIXED", "", "", 2.5, "kg/s"}};
         s.properties = {{"TBUB", "MIXED", "TOTAL", "", "", "", 350.5, "K"}};
         t.TKSPRP = nullptr;
       },
       {{"MASSFLMX", "2.5", "kg/s", ""}}},
      {"more base values returned than sized",
       [](StreamScript& s, outside::ToolkitTable&) {
         s.base = {{"MASSFLMX", "MIXED", "", "", 2.5, "kg/s"}, {"TEMP", "MIXED", "", "", 300, "K"}};
         s.properties = {{"TBUB", "MIXED", "TOTAL", "", "", "", 350.5, "K"}};
         s.returned_base = 5;
       },
       {{"MASSFLMX", "2.5", "kg/s", ""}, {"TEMP", "300", "K", ""}, {"TBUB", "350.5", "K", ""}}},
      {"more property-set values returned than sized",
       [](StreamScript& s, outside::ToolkitTable&) {
         s.properties = {{"TBUB", "MIXED", "TOTAL", "", "", "", 350.5, "K"}};
         s.returned_properties = 12;
       },
       {{"TBUB", "350.5", "K", ""}}},
      {"a property-set count far beyond any array after a base value",
       [](StreamScript& s, outside::ToolkitTable&) {
         s.base = {{"MASSFLMX", "MIXED", "", "", 2.5, "kg/s"}};
         s.properties = {{"TBUB", "MIXED", "TOTAL", "", "", "", 350.5, "K"}};
         s.announced_properties = 2147483647;
       },
       {{"MASSFLMX", "2.5", "kg/s", ""}}},
      {"property-set count above 16 bits after a base value",
       [](StreamScript& s, outside::ToolkitTable&) {
         s.base = {{"MASSFLMX", "MIXED", "", "", 2.5, "kg/s"}};
         s.properties = {{"MUMX", "MIXED", "VAPOR", "", "", "", 1.2e-5, "Pa*s"}};
         s.announced_properties = s.returned_properties = 40000;
       },
       {{"MASSFLMX", "2.5", "kg/s", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script(c.script);
    EXPECT_EQ(StreamRows(), c.rows);
    Restore();
  }
}

TEST_F(StreamResultsTest, TheToolkitMayReturnTheSpareEntriesOfThePropertySetArrays) {
  // The property-set arrays hold ten entries beyond the count: a count that grows by ten is read
  // to its end, the spare entries blank and so without a key.
  streams.properties = {{"TBUB", "MIXED", "TOTAL", "", "", "", kMissing, "K"}};
  streams.returned_properties = 11;
  EXPECT_TRUE(StreamRows().empty());
}

}  // namespace
}  // namespace corvane::testing
