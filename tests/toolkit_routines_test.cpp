// What every routine of the toolkit hands out: records blank-padded and cut to their width, texts
// in the code page, the count protocol (never past the count given, the true count returned),
// unknown IDs answered with a failing status, and nothing before a summary file is read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/codepage.h"
#include "tests/support/toolkit_run.h"
#include "toolkit/status.h"
#include "toolkit/testing/toolkit_session.h"

namespace corvane::toolkit::testing {
namespace {

// A buffer of `records` records of `width` bytes, each byte '#': what the toolkit leaves alone
// stays '#'.
std::string Untouched(std::size_t records, std::size_t width) { return std::string(records * width, '#'); }

const std::string kTitle = "Méthanol – boucle de synthèse et colonne de méthanol brut, état de référence";

const std::string kRun = R"json({
  "format": "corvane-summary", "version": 1,
  "run": {"program": "PLANT SIMULATOR RELEASE 38", "name": "LOOP", "date": "02-JAN-2025 08:00:00",
          "input_file": "loop.inp", "version": 380, "date_time": [2025, 1, 2, 8, 0, 30],
          "title": ")json" + kTitle + R"json("},
  "component_property_units": {"MW": "", "TB": "K"},
  "components": [
    {"id": "H2", "alias": "H2", "cas_number": "1333-74-0", "properties": {"MW": 2.01588, "TB": 20.39}},
    {"id": "ÄTHER", "alias": "C4H10O", "properties": {"MW": 74.12, "TB": null, "VSTD": 0.104}},
    {"id": "MEOH", "alias": "CH4O-METHANOL", "cas_number": "67-56-1", "properties": {"MW": 32.04216}}
  ],
  "extra_components": [{"id": "DME"}, {"id": "AR"}],
  "streams": [
    {"id": "FEED", "type": "MATERIAL",
     "values": [
       {"property": "TEMP", "substream": "MIXED", "value": 313.15, "quantity": "TEMP", "units": "K"},
       {"property": "MOLEFLOW", "substream": "MIXED", "component": "ÄTHER", "qualifier": "Q", "value": null,
        "quantity": "MOLE-FLOW", "units": "kmol/sec"},
       {"property": "A-PROPERTY-NAME-OF-20", "substream": "CISOLID", "value": -1.5e-3, "quantity": "A-QUANTITY-OF-15",
        "units": "units longer than sixteen"}
     ],
     "property_values": [
       {"property": "MUMX", "set": "THERMO", "substream": "MIXED", "phase": "VAPOR", "value": 1.6e-5,
        "quantity": "VISCOSITY", "units": "N-sec/sqm"},
       {"property": "MOLEFRAC-OF-PHASE", "substream": "CISOLID", "phase": "LIQUID_1", "component": "MEOH",
        "qualifier1": "Q1-LONG", "qualifier2": "Q2", "value": 0.25}
     ]},
    {"id": "B1.S1", "type": "MATERIAL"},
    {"id": "Q1", "type": "HEAT"},
    {"id": "W", "type": "WORK"}
  ],
  "blocks": [
    {"id": "MIX", "type": "MIXER",
     "inlets": [{"stream": "FEED", "port": "F(IN)", "port_number": 1, "port_position": 1},
                {"stream": "Q1", "port": "HS", "port_number": 3, "port_position": 2}],
     "outlets": [{"stream": "B1.S1", "port": "P", "port_number": 2, "port_position": 1}]},
    {"id": "B1", "type": "HIERARCHY"},
    {"id": "B1.PUMP", "type": "PUMP-WITH-A-LONG-TYPE", "inlets": [{"stream": "B1.S1"}], "outlets": [{"stream": "W"}]}
  ]
})json";

class ToolkitRoutines : public ToolkitRunTest<kRun> {};

TEST_F(ToolkitRoutines, TKINFOWritesTheRunTextsBlankPaddedAndCutAndTheCounts) {
  std::string program = Untouched(1, 20), name = Untouched(1, 8), date = Untouched(1, 80), input = Untouched(1, 256);
  tk_int version = -1, date_time[6] = {-1, -1, -1, -1, -1, -1}, blocks = -1, streams = -1, flowsheets = -1,
         components = -1;
  TKINFO(program.data(), 20, name.data(), 8, date.data(), 80, input.data(), 256, &version, date_time, &blocks,
         &streams, &flowsheets, &components);
  EXPECT_EQ(program, "PLANT SIMULATOR RELE");
  EXPECT_EQ(name, "LOOP    ");
  EXPECT_EQ(date, Padded("02-JAN-2025 08:00:00", 80));
  EXPECT_EQ(input, Padded("loop.inp", 256));
  EXPECT_EQ(version, 380);
  EXPECT_EQ(std::vector<tk_int>(date_time, date_time + 6), (std::vector<tk_int>{2025, 1, 2, 8, 0, 30}));
  EXPECT_EQ(blocks, 3);
  EXPECT_EQ(streams, 4);
  EXPECT_EQ(flowsheets, 2);
  EXPECT_EQ(components, 5);
}

TEST_F(ToolkitRoutines, TKTITLWritesTheTitleInTheCodePageCutToItsWidth) {
  std::string title = Untouched(1, 64);
  TKTITL(title.data(), 64);
  const std::string bytes = com::ToCodePage(kTitle);
  ASSERT_GT(bytes.size(), 64u);
  EXPECT_EQ(title, bytes.substr(0, 64));
  EXPECT_EQ(static_cast<unsigned char>(title[1]), 0xE9);   // é
  EXPECT_EQ(static_cast<unsigned char>(title[9]), 0x96);   // –
}

TEST_F(ToolkitRoutines, TKCOMPCountsComponentsAndExtraComponents) {
  tk_int count = -1, extra = -1;
  TKCOMP(&count, &extra);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(extra, 2);
}

TEST_F(ToolkitRoutines, TKSIDSWritesEveryStreamWithItsType) {
  tk_int count = 4, status = -1;
  std::string names = Untouched(4, 256), types = Untouched(4, 12);
  TKSIDS(&count, names.data(), 256, types.data(), 12, &status);
  EXPECT_EQ(status, TK_OK);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(Records(names, 256),
            (std::vector<std::string>{Padded("FEED", 256), Padded("B1.S1", 256), Padded("Q1", 256), Padded("W", 256)}));
  EXPECT_EQ(Records(types, 12), (std::vector<std::string>{"MATERIAL    ", "MATERIAL    ", "HEAT        ",
                                                          "WORK        "}));
}

TEST_F(ToolkitRoutines, FewerSlotsThanRecordsGetOnlyWhatFitsAndTheTrueCount) {
  // Room for 2 of the 4 streams in buffers of 3 records: the third record is left alone.
  tk_int count = 2, status = -1;
  std::string names = Untouched(3, 256), types = Untouched(3, 12);
  TKSIDS(&count, names.data(), 256, types.data(), 12, &status);
  EXPECT_EQ(status, TK_OK);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(Records(names, 256), (std::vector<std::string>{Padded("FEED", 256), Padded("B1.S1", 256), Untouched(1, 256)}));
  EXPECT_EQ(Records(types, 12), (std::vector<std::string>{"MATERIAL    ", "MATERIAL    ", Untouched(1, 12)}));

  tk_int none = 0;
  std::string nothing = Untouched(1, 256), no_types = Untouched(1, 12);
  TKSIDS(&none, nothing.data(), 256, no_types.data(), 12, &status);
  EXPECT_EQ(none, 4);
  EXPECT_EQ(nothing, Untouched(1, 256));
}

TEST_F(ToolkitRoutines, MoreSlotsThanRecordsAreBlanked) {
  tk_int count = 5, status = -1;
  std::string names = Untouched(5, 256), types = Untouched(5, 12);
  TKBIDS(&count, names.data(), 256, types.data(), 12, &status);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Records(names, 256), (std::vector<std::string>{Padded("MIX", 256), Padded("B1", 256), Padded("B1.PUMP", 256),
                                                           Padded("", 256), Padded("", 256)}));
  EXPECT_EQ(Records(types, 12), (std::vector<std::string>{"MIXER       ", "HIERARCHY   ", "PUMP-WITH-A-", Padded("", 12),
                                                          Padded("", 12)}));
}

TEST_F(ToolkitRoutines, TKCIDSWritesComponentsAndExtraComponentsEachWithItsOwnCount) {
  tk_int count = 3, extra = 1;
  std::string ids = Untouched(3, 8), extra_ids = Untouched(2, 8);
  TKCIDS(&count, &extra, ids.data(), 8, extra_ids.data(), 8);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(extra, 2);
  EXPECT_EQ(Records(ids, 8), (std::vector<std::string>{"H2      ", "\xC4THER   ", "MEOH    "}));
  EXPECT_EQ(Records(extra_ids, 8), (std::vector<std::string>{"DME     ", Untouched(1, 8)}));
}

TEST_F(ToolkitRoutines, TKALISAndTKCASNAnswerForTheIdsGivenAndFailForAnUnknownOne) {
  tk_int count = 3, status = -1;
  std::string ids = "MEOH    XENON   \xC4THER   ";
  std::string aliases = Untouched(3, 12);
  TKALIS(&count, ids.data(), 8, aliases.data(), 12, &status);
  EXPECT_EQ(status, TK_UNKNOWN_COMPONENT);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Records(aliases, 12), (std::vector<std::string>{"CH4O-METHANO", Padded("", 12), "C4H10O      "}));
  EXPECT_EQ(session_.LogLines().back(), "TKALIS: the run has no component \"XENON\"");

  std::string known = "H2      \xC4THER   ";
  std::string cas = Untouched(2, 12);
  tk_int two = 2;
  TKCASN(&two, known.data(), 8, cas.data(), 12, &status);
  EXPECT_EQ(status, TK_OK);
  EXPECT_EQ(Records(cas, 12), (std::vector<std::string>{"1333-74-0   ", Padded("", 12)}));
}

TEST_F(ToolkitRoutines, TKCPRPGivesOneValuePerComponentWithTheMissingValueWhereThereIsNone) {
  std::string keyword = Padded("TB", 8), units = Untouched(1, 16);
  tk_int count = 3;
  std::vector<double> values(4, -7.0);
  TKCPRP(keyword.data(), 8, &count, values.data(), units.data(), 16);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(values, (std::vector<double>{20.39, kMissing, kMissing, -7.0}));
  EXPECT_EQ(units, Padded("K", 16));

  keyword = Padded("VSTD", 8);
  tk_int one = 1;
  std::vector<double> vstd(2, -7.0);
  TKCPRP(keyword.data(), 8, &one, vstd.data(), units.data(), 16);
  EXPECT_EQ(one, 3);
  EXPECT_EQ(vstd, (std::vector<double>{kMissing, -7.0}));
  EXPECT_EQ(units, Padded("", 16));

  keyword = Padded("PC", 8);
  tk_int all = 3;
  std::vector<double> pc(3, -7.0);
  TKCPRP(keyword.data(), 8, &all, pc.data(), units.data(), 16);
  EXPECT_EQ(pc, (std::vector<double>{kMissing, kMissing, kMissing}));
  EXPECT_EQ(session_.LogLines().back(), "TKCPRP: no component has the property \"PC\"");
}

TEST_F(ToolkitRoutines, TKCNTNTKCNCTAndTKPORTDescribeTheStreamsOfABlock) {
  std::string block = Padded("MIX", 256);
  tk_int inlets = -1, outlets = -1, status = -1;
  TKCNTN(block.data(), 256, &inlets, &outlets, &status);
  EXPECT_EQ(status, TK_OK);
  EXPECT_EQ(inlets, 2);
  EXPECT_EQ(outlets, 1);

  std::string in_names = Untouched(2, 256), in_types = Untouched(2, 8), out_names = Untouched(1, 256),
              out_types = Untouched(1, 8);
  TKCNCT(block.data(), 256, &inlets, &outlets, in_names.data(), 256, in_types.data(), 8, out_names.data(), 256,
         out_types.data(), 8, &status);
  EXPECT_EQ(status, TK_OK);
  EXPECT_EQ(Records(in_names, 256), (std::vector<std::string>{Padded("FEED", 256), Padded("Q1", 256)}));
  EXPECT_EQ(Records(in_types, 8), (std::vector<std::string>{"MATERIAL", "HEAT    "}));
  EXPECT_EQ(out_names, Padded("B1.S1", 256));
  EXPECT_EQ(out_types, "MATERIAL");

  std::string in_ports = Untouched(2, 4), out_ports = Untouched(1, 4);
  tk_int in_first[2] = {-1, -1}, in_second[2] = {-1, -1}, out_first[1] = {-1}, out_second[1] = {-1};
  TKPORT(block.data(), 256, &inlets, &outlets, in_ports.data(), 4, in_first, in_second, out_ports.data(), 4, out_first,
         out_second, &status);
  EXPECT_EQ(status, TK_OK);
  EXPECT_EQ(Records(in_ports, 4), (std::vector<std::string>{"F(IN", "HS  "}));
  EXPECT_EQ(std::vector<tk_int>(in_first, in_first + 2), (std::vector<tk_int>{1, 3}));
  EXPECT_EQ(std::vector<tk_int>(in_second, in_second + 2), (std::vector<tk_int>{1, 2}));
  EXPECT_EQ(out_ports, "P   ");
  EXPECT_EQ(out_first[0], 2);
  EXPECT_EQ(out_second[0], 1);
}

TEST_F(ToolkitRoutines, TKCNCTWithRoomForOneInletWritesOneAndCountsBoth) {
  std::string block = Padded("MIX", 256);
  tk_int inlets = 1, outlets = 0, status = -1;
  std::string in_names = Untouched(2, 256), in_types = Untouched(2, 8), out_names = Untouched(1, 256),
              out_types = Untouched(1, 8);
  TKCNCT(block.data(), 256, &inlets, &outlets, in_names.data(), 256, in_types.data(), 8, out_names.data(), 256,
         out_types.data(), 8, &status);
  EXPECT_EQ(inlets, 2);
  EXPECT_EQ(outlets, 1);
  EXPECT_EQ(Records(in_names, 256), (std::vector<std::string>{Padded("FEED", 256), Untouched(1, 256)}));
  EXPECT_EQ(out_names, Untouched(1, 256));
}

TEST_F(ToolkitRoutines, AHierarchyBlockHasNoConnectionsOfItsOwn) {
  std::string block = Padded("B1", 256);
  tk_int inlets = -1, outlets = -1, status = -1;
  TKCNTN(block.data(), 256, &inlets, &outlets, &status);
  EXPECT_EQ(status, TK_OK);
  EXPECT_EQ(inlets, 0);
  EXPECT_EQ(outlets, 0);
}

TEST_F(ToolkitRoutines, ABlockTheRunDoesNotHaveGetsAFailingStatusZeroCountsAndBlankRecords) {
  std::string block = Padded("MIXX", 256);
  tk_int inlets = 2, outlets = 1, status = -1;
  std::string in_names = Untouched(2, 256), in_types = Untouched(2, 8), out_names = Untouched(1, 256),
              out_types = Untouched(1, 8);
  TKCNCT(block.data(), 256, &inlets, &outlets, in_names.data(), 256, in_types.data(), 8, out_names.data(), 256,
         out_types.data(), 8, &status);
  EXPECT_EQ(status, TK_UNKNOWN_BLOCK);
  EXPECT_EQ(inlets, 0);
  EXPECT_EQ(outlets, 0);
  EXPECT_EQ(in_names, Padded("", 512));
  EXPECT_EQ(session_.LogLines().back(), "TKCNCT: the run has no block \"MIXX\"");

  inlets = outlets = -1;
  TKCNTN(block.data(), 256, &inlets, &outlets, &status);
  EXPECT_EQ(status, TK_UNKNOWN_BLOCK);
  EXPECT_EQ(inlets, 0);

  std::string ports = Untouched(1, 4);
  tk_int one = 1, first = -1, second = -1;
  TKPORT(block.data(), 256, &one, &one, ports.data(), 4, &first, &second, ports.data(), 4, &first, &second, &status);
  EXPECT_EQ(status, TK_UNKNOWN_BLOCK);
  EXPECT_EQ(ports, "    ");
  EXPECT_EQ(first, 0);
}

TEST_F(ToolkitRoutines, TKSINFTellsWhereAStreamComesFromAndGoesAndHowManyValuesItHas) {
  struct Case {
    std::string stream, source, destination;
    tk_int substreams, values;
  };
  for (const Case& c : {Case{"FEED", "", "MIX", 2, 3}, Case{"B1.S1", "MIX", "B1.PUMP", 0, 0},
                        Case{"W", "B1.PUMP", "", 0, 0}}) {
    std::string stream = Padded(c.stream, 256), first = Untouched(1, 256), second = Untouched(1, 256);
    tk_int integer = -1, count = -1, status = -1;
    TKSINF(stream.data(), 256, first.data(), 256, second.data(), 256, &integer, &count, &status);
    EXPECT_EQ(status, TK_OK) << c.stream;
    EXPECT_EQ(first, Padded(c.source, 256)) << c.stream;
    EXPECT_EQ(second, Padded(c.destination, 256)) << c.stream;
    EXPECT_EQ(integer, c.substreams) << c.stream;
    EXPECT_EQ(count, c.values) << c.stream;
  }
  tk_int properties = -1, status = -1;
  std::string feed = Padded("FEED", 256);
  TKNSPR(feed.data(), 256, &properties, &status);
  EXPECT_EQ(properties, 2);
}

TEST_F(ToolkitRoutines, TKSTRMWritesFourAdjacentNamesPerValue) {
  std::string stream = Padded("FEED", 256), names = Untouched(12, 16), texts = Untouched(3, 12),
              units = Untouched(3, 16);
  std::vector<double> values(3, -7.0);
  tk_int count = 3, status = -1;
  TKSTRM(stream.data(), 256, &count, names.data(), 16, values.data(), texts.data(), 12, units.data(), 16, &status);
  EXPECT_EQ(status, TK_OK);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Records(names, 16),
            (std::vector<std::string>{Padded("TEMP", 16), Padded("MIXED", 16), Padded("", 16), Padded("", 16),
                                      Padded("MOLEFLOW", 16), Padded("MIXED", 16), Padded("\xC4THER", 16),
                                      Padded("Q", 16), "A-PROPERTY-NAME-", Padded("CISOLID", 16), Padded("", 16),
                                      Padded("", 16)}));
  EXPECT_EQ(values, (std::vector<double>{313.15, kMissing, -1.5e-3}));
  EXPECT_EQ(Records(texts, 12), (std::vector<std::string>{Padded("TEMP", 12), Padded("MOLE-FLOW", 12), "A-QUANTITY-O"}));
  EXPECT_EQ(Records(units, 16), (std::vector<std::string>{Padded("K", 16), Padded("kmol/sec", 16), "units longer tha"}));
}

TEST_F(ToolkitRoutines, TKSTRMWithRoomForOneValueWritesItsFourNamesOnly) {
  std::string stream = Padded("FEED", 256), names = Untouched(8, 16), texts = Untouched(2, 12),
              units = Untouched(2, 16);
  std::vector<double> values(2, -7.0);
  tk_int count = 1, status = -1;
  TKSTRM(stream.data(), 256, &count, names.data(), 16, values.data(), texts.data(), 12, units.data(), 16, &status);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(names.substr(0, 64), Padded("TEMP", 16) + Padded("MIXED", 16) + Padded("", 32));
  EXPECT_EQ(names.substr(64), Untouched(4, 16));
  EXPECT_EQ(values, (std::vector<double>{313.15, -7.0}));
}

TEST_F(ToolkitRoutines, TKSPRPWritesEachFieldInItsOwnWidth) {
  std::string stream = Padded("FEED", 256), properties = Untouched(2, 12), substreams = Untouched(2, 8),
              phases = Untouched(2, 8), components = Untouched(2, 8), q1 = Untouched(2, 4), q2 = Untouched(2, 4),
              texts = Untouched(2, 12), units = Untouched(2, 16);
  std::vector<double> values(2, -7.0);
  tk_int count = 2, status = -1;
  TKSPRP(stream.data(), 256, &count, properties.data(), 12, substreams.data(), 8, phases.data(), 8, components.data(),
         8, q1.data(), 4, q2.data(), 4, values.data(), texts.data(), 12, units.data(), 16, &status);
  EXPECT_EQ(status, TK_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Records(properties, 12), (std::vector<std::string>{"MUMX        ", "MOLEFRAC-OF-"}));
  EXPECT_EQ(Records(substreams, 8), (std::vector<std::string>{"MIXED   ", "CISOLID "}));
  EXPECT_EQ(Records(phases, 8), (std::vector<std::string>{"VAPOR   ", "LIQUID_1"}));
  EXPECT_EQ(Records(components, 8), (std::vector<std::string>{"        ", "MEOH    "}));
  EXPECT_EQ(Records(q1, 4), (std::vector<std::string>{"    ", "Q1-L"}));
  EXPECT_EQ(Records(q2, 4), (std::vector<std::string>{"    ", "Q2  "}));
  EXPECT_EQ(values, (std::vector<double>{1.6e-5, 0.25}));
  EXPECT_EQ(Records(texts, 12), (std::vector<std::string>{"VISCOSITY   ", Padded("", 12)}));
  EXPECT_EQ(Records(units, 16), (std::vector<std::string>{Padded("N-sec/sqm", 16), Padded("", 16)}));
}

TEST_F(ToolkitRoutines, AStreamTheRunDoesNotHaveGetsAFailingStatus) {
  std::string stream = Padded("FEED2", 256), names = Untouched(4, 16), texts = Untouched(1, 12),
              units = Untouched(1, 16);
  double value = -7.0;
  tk_int count = 1, status = -1;
  TKSTRM(stream.data(), 256, &count, names.data(), 16, &value, texts.data(), 12, units.data(), 16, &status);
  EXPECT_EQ(status, TK_UNKNOWN_STREAM);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(names, Padded("", 64));
  EXPECT_EQ(value, kMissing);
  EXPECT_EQ(session_.LogLines().back(), "TKSTRM: the run has no stream \"FEED2\"");

  tk_int found = -1;
  TKNSPR(stream.data(), 256, &found, &status);
  EXPECT_EQ(status, TK_UNKNOWN_STREAM);
  EXPECT_EQ(found, 0);
}

TEST_F(ToolkitRoutines, IdsAreFoundInFieldsOfAnyWidthPaddedWithBlanksOrZeros) {
  tk_int inlets = -1, outlets = -1, status = -1;
  std::string zero_padded = std::string("MIX") + std::string(13, '\0');
  TKCNTN(zero_padded.data(), 16, &inlets, &outlets, &status);
  EXPECT_EQ(status, TK_OK);
  EXPECT_EQ(inlets, 2);
  std::string other_case = Padded("mix", 256);
  TKCNTN(other_case.data(), 256, &inlets, &outlets, &status);
  EXPECT_EQ(status, TK_UNKNOWN_BLOCK);
  // A field is its whole width: a zero before the padding is part of the ID, which names no block.
  for (std::string embedded : {Padded(std::string("MIX\0XYZ", 7), 16), std::string("MIX\0XYZ", 7) + std::string(9, '\0'),
                               Padded(std::string("\0MIX", 4), 16)}) {
    SCOPED_TRACE(embedded.substr(0, 8));
    status = -1;
    TKCNTN(embedded.data(), 16, &inlets, &outlets, &status);
    EXPECT_EQ(status, TK_UNKNOWN_BLOCK);
  }
  std::string zero_then_blanks = std::string("MIX\0", 4) + std::string(12, ' ');
  TKCNTN(zero_then_blanks.data(), 16, &inlets, &outlets, &status);
  EXPECT_EQ(status, TK_UNKNOWN_BLOCK) << "a zero before blank padding is part of the ID";
  std::string blanks_then_zeros = std::string("MIX   ") + std::string(10, '\0');
  TKCNTN(blanks_then_zeros.data(), 16, &inlets, &outlets, &status);
  EXPECT_EQ(status, TK_OK) << "blanks before zero padding are padding too";
}

TEST(ToolkitThreshold, NullValuesAreServedAsTheThresholdGivenToTKINI2) {
  ToolkitSession session;
  session.Write("run.sum.json", R"({"format": "corvane-summary", "version": 1, "components": [{"id": "A"}],
    "streams": [{"id": "S", "type": "MATERIAL", "values": [{"property": "TEMP", "value": null}, {"property": "PRES"}]}]})");
  ASSERT_EQ(ToolkitSession::Open(testing::kResultsUnit, (session.Folder() / "run.sum.json").string()), TK_OK);
  ASSERT_EQ(ToolkitSession::Open(testing::kLogUnit, session.LogPath().string()), TK_OK);
  std::string set = Padded("SI", 4), units = Padded(session.UnitsPath().string(), 256),
              properties = Padded(session.PropertiesPath().string(), 256);
  tk_int aux1 = 21, results = testing::kResultsUnit, aux2 = 22, aux3 = 23, log = testing::kLogUnit, status = -1;
  double threshold = 1e30;
  TKINI2(set.data(), 4, &aux1, &results, &aux2, properties.data(), 256, &aux3, units.data(), 256, &threshold, &status,
         &log);
  ASSERT_EQ(status, TK_OK);
  std::string stream = Padded("S", 256), names(8 * 16, ' '), texts(2 * 12, ' '), value_units(2 * 16, ' ');
  double values[2] = {0, 0};
  tk_int count = 2;
  TKSTRM(stream.data(), 256, &count, names.data(), 16, values, texts.data(), 12, value_units.data(), 16, &status);
  EXPECT_EQ(values[0], 1e30);
  EXPECT_EQ(values[1], 1e30);
  std::string keyword = Padded("MW", 8), mw_units(16, ' ');
  double mw = 0;
  tk_int one = 1;
  TKCPRP(keyword.data(), 8, &one, &mw, mw_units.data(), 16);
  EXPECT_EQ(mw, 1e30);
}

TEST(ToolkitWithoutResults, EveryRoutineAnswersNothingAndSaysSo) {
  ToolkitSession session;
  ASSERT_EQ(session.Read(kRun), TK_OK);
  tk_int results = testing::kResultsUnit, aux1 = 21, aux2 = 22, aux3 = 23;
  TKCLOS(&results, &aux1, &aux2, &aux3);  // the run is forgotten; the log stays attached

  tk_int count = 4, status = -1;
  std::string names = Untouched(4, 256), types = Untouched(4, 12);
  TKSIDS(&count, names.data(), 256, types.data(), 12, &status);
  EXPECT_EQ(status, TK_NO_RESULTS);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(names, Padded("", 4 * 256));
  EXPECT_EQ(session.LogLines().back(), "TKSIDS: no summary file has been read");

  count = 3;
  TKBIDS(&count, names.data(), 256, types.data(), 12, &status);
  EXPECT_EQ(status, TK_NO_RESULTS);
  EXPECT_EQ(count, 0);

  std::string program = Untouched(1, 20), name = Untouched(1, 8), date = Untouched(1, 80), input = Untouched(1, 256);
  tk_int version = -1, date_time[6] = {-1, -1, -1, -1, -1, -1}, blocks = -1, streams = -1, flowsheets = -1,
         components = -1;
  TKINFO(program.data(), 20, name.data(), 8, date.data(), 80, input.data(), 256, &version, date_time, &blocks,
         &streams, &flowsheets, &components);
  EXPECT_EQ(name, "        ");
  EXPECT_EQ(program, Padded("", 20));
  EXPECT_EQ(version, 0);
  EXPECT_EQ(date_time[5], 0);
  EXPECT_EQ(blocks, 0);
  EXPECT_EQ(streams, 0);
  EXPECT_EQ(flowsheets, 0);
  EXPECT_EQ(components, 0);

  std::string title = Untouched(1, 64);
  TKTITL(title.data(), 64);
  EXPECT_EQ(title, Padded("", 64));

  tk_int n = -1, extra = -1;
  TKCOMP(&n, &extra);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(extra, 0);

  n = 2;
  extra = 1;
  std::string ids = Untouched(2, 8), extra_ids = Untouched(1, 8);
  TKCIDS(&n, &extra, ids.data(), 8, extra_ids.data(), 8);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(extra, 0);
  EXPECT_EQ(ids, Padded("", 16));

  std::string given = "H2      ", aliases = Untouched(1, 12);
  tk_int one = 1;
  TKALIS(&one, given.data(), 8, aliases.data(), 12, &status);
  EXPECT_EQ(status, TK_NO_RESULTS);
  EXPECT_EQ(aliases, Padded("", 12));
  TKCASN(&one, given.data(), 8, aliases.data(), 12, &status);
  EXPECT_EQ(status, TK_NO_RESULTS);

  std::string keyword = Padded("MW", 8), units = Untouched(1, 16);
  double value = -7.0;
  TKCPRP(keyword.data(), 8, &one, &value, units.data(), 16);
  EXPECT_EQ(one, 0);
  EXPECT_EQ(value, kMissing);

  std::string block = Padded("MIX", 256);
  tk_int inlets = -1, outlets = -1;
  TKCNTN(block.data(), 256, &inlets, &outlets, &status);
  EXPECT_EQ(status, TK_NO_RESULTS);
  EXPECT_EQ(inlets, 0);

  std::string stream = Padded("FEED", 256), first = Untouched(1, 256), second = Untouched(1, 256);
  tk_int integer = -1;
  TKSINF(stream.data(), 256, first.data(), 256, second.data(), 256, &integer, &count, &status);
  EXPECT_EQ(status, TK_NO_RESULTS);
  EXPECT_EQ(first, Padded("", 256));
  EXPECT_EQ(count, 0);
}

TEST(ToolkitArguments, NullAddressesAreNeverWrittenThrough) {
  ToolkitSession session;
  ASSERT_EQ(session.Read(kRun), TK_OK);
  TKINFO(nullptr, 20, nullptr, 8, nullptr, 80, nullptr, 256, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  TKTITL(nullptr, 64);
  TKCOMP(nullptr, nullptr);
  tk_int status = -1, count = 4;
  TKSIDS(&count, nullptr, 256, nullptr, 12, &status);
  EXPECT_EQ(status, TK_OK);
  EXPECT_EQ(count, 4);
  TKSIDS(nullptr, nullptr, 256, nullptr, 12, &status);
  EXPECT_EQ(status, TK_OK);
  std::string block = Padded("MIX", 256);
  TKCNTN(block.data(), 256, nullptr, nullptr, nullptr);
  tk_int unit = 9;
  TKOPEN(&unit, nullptr, 256, nullptr, 16, nullptr, 16, nullptr, nullptr, 16, nullptr, 16, &status);
  EXPECT_EQ(status, TK_BAD_ARGUMENT);
  TKOPEN(nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, 0, nullptr, 0, &status);
  EXPECT_EQ(status, TK_BAD_ARGUMENT);
  TKINI2(nullptr, 4, nullptr, nullptr, nullptr, nullptr, 256, nullptr, nullptr, 256, nullptr, &status, nullptr);
  EXPECT_EQ(status, TK_BAD_ARGUMENT);
}

TEST(ToolkitStatuses, EachStatusHasItsOwnMessage) {
  std::vector<std::string> seen;
  for (int status = TK_OK; status <= kLastStatus; ++status) {
    std::string message = StatusMessage(status);
    EXPECT_NE(message, "unknown status") << status;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), message), 0) << message;
    seen.push_back(message);
  }
  EXPECT_STREQ(StatusMessage(kLastStatus + 1), "unknown status");
  EXPECT_STREQ(StatusMessage(-1), "unknown status");
}

}  // namespace
}  // namespace corvane::toolkit::testing
