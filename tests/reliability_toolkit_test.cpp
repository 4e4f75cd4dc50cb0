// The toolkit's lists and texts at the edges the fuzzers reach: rooms of every size against the
// sample run, and a toolkit that has read nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/file_text.h"
#include "tests/support/host_env.h"
#include "toolkit/session.h"
#include "toolkit/status.h"
#include "toolkit/sumaccess.h"
#include "toolkit/testing/toolkit_session.h"

namespace corvane::testing {
namespace {

using toolkit::testing::Padded;
using toolkit::testing::Records;
using toolkit::testing::ToolkitSession;
using toolkit::testing::Trimmed;

std::string SampleText() { return ReadWholeFile(SourceDir() / "samples" / "plant.sum.json"); }

const std::vector<std::string> kStreams = {"FEED", "RECYCLE", "S2", "S3", "S4", "CW-IN", "CW-OUT",
                                           "B1.S1", "B1.S2", "B1.S3", "B1.FINES", "B1.S5", "S6", "S7",
                                           "CRUDE", "PURGE", "METHANOL", "WATER", "VENT", "MEOH-PROD", "FUSEL",
                                           "S9", "STORAGE", "WW", "FLARE", "FUEL-GAS", "RAW-GAS", "LEAN-MEOH",
                                           "SWEET-GAS", "RICH-MEOH", "CO2-OFF", "REGEN-MEOH", "CRUDE-IMP", "TOP-GAS",
                                           "SIDE-MEOH", "SIDE-WET", "TOP-WATER", "B1.Q1", "W1"};
const std::vector<std::string> kBlocks = {"MIX1", "COMP1", "HX1", "B1", "B1.R1", "B1.CYC", "B1.COOL",
                                          "CIN", "COUT", "FL1", "SPLIT1", "COL1", "COL2", "P1", "PL1", "U1",
                                          "PG1", "K2", "ABS1", "COL3", "TOP1"};

using ListRoutine = void (*)(tk_int*, char*, tk_width, char*, tk_width, tk_int*);

TEST(ToolkitEdgesTest, ListsFillTheRoomGivenAndAnswerTheTrueCount) {
  ToolkitSession session;
  session.SetSettings(BundledUnitsFile(), BundledPropertiesFile());
  ASSERT_EQ(session.Read(SampleText()), TK_OK);

  struct List {
    const char* name;
    ListRoutine routine;
    std::vector<std::string> ids;
  };
  const List lists[] = {{"TKSIDS", &TKSIDS, kStreams}, {"TKBIDS", &TKBIDS, kBlocks}};
  for (const List& list : lists) {
    const tk_int total = static_cast<tk_int>(list.ids.size());
    for (tk_int room : {total, total - 1, tk_int{5}, tk_int{1}, tk_int{0}, tk_int{-3}, total + 3}) {
      SCOPED_TRACE(std::string(list.name) + " with room " + std::to_string(room));
      const std::size_t records = room > 0 ? static_cast<std::size_t>(room) : 0;
      std::string names(records * 256, '#'), types(records * 12, '#');
      tk_int count = room, status = -1;
      list.routine(&count, records ? names.data() : nullptr, 256, records ? types.data() : nullptr, 12, &status);
      EXPECT_EQ(status, TK_OK);
      EXPECT_EQ(count, total) << "the true number whatever the room";
      const std::vector<std::string> served = Records(names, 256);
      for (std::size_t i = 0; i < served.size(); ++i) {
        if (i < list.ids.size()) {
          EXPECT_EQ(Trimmed(served[i]), list.ids[i]) << "record " << i + 1;
        } else {
          EXPECT_EQ(served[i], std::string(256, ' ')) << "room beyond the list is blanked";
        }
      }
    }
  }
}

TEST(ToolkitEdgesTest, ATruncatedRoomHoldsTheFirstRecordsOfTheFullList) {
  ToolkitSession session;
  session.SetSettings(BundledUnitsFile(), BundledPropertiesFile());
  ASSERT_EQ(session.Read(SampleText()), TK_OK);
  tk_int count = 0, status = -1;
  TKBIDS(&count, nullptr, 256, nullptr, 12, &status);
  std::string full(static_cast<std::size_t>(count) * 256, '#'), full_types(static_cast<std::size_t>(count) * 12, '#');
  TKBIDS(&count, full.data(), 256, full_types.data(), 12, &status);
  for (tk_int room = 1; room < count; ++room) {
    std::string names(static_cast<std::size_t>(room) * 256, '#'), types(static_cast<std::size_t>(room) * 12, '#');
    tk_int asked = room;
    TKBIDS(&asked, names.data(), 256, types.data(), 12, &status);
    EXPECT_EQ(names, full.substr(0, names.size())) << "room " << room;
    EXPECT_EQ(types, full_types.substr(0, types.size())) << "room " << room;
  }
}

TEST(ToolkitEdgesTest, WithNothingReadEveryTextIsBlankAndEveryCountZero) {
  ToolkitSession session;  // nothing read: every routine answers "no results"
  char program[20], run_name[8], run_date[80], input_file[256], title[64];
  tk_int version = -1, date_time[6] = {-1, -1, -1, -1, -1, -1}, blocks = -1, streams = -1, flowsheets = -1,
         components = -1;
  TKINFO(program, 20, run_name, 8, run_date, 80, input_file, 256, &version, date_time, &blocks, &streams, &flowsheets,
         &components);
  TKTITL(title, 64);
  EXPECT_EQ(std::string(program, 20), std::string(20, ' '));
  EXPECT_EQ(std::string(run_name, 8), std::string(8, ' '));
  EXPECT_EQ(std::string(run_date, 80), std::string(80, ' '));
  EXPECT_EQ(std::string(input_file, 256), std::string(256, ' '));
  EXPECT_EQ(std::string(title, 64), std::string(64, ' '));
  EXPECT_EQ(version, 0);
  for (tk_int part : date_time) EXPECT_EQ(part, 0);
  EXPECT_EQ(blocks, 0);
  EXPECT_EQ(streams, 0);
  EXPECT_EQ(components, 0);

  std::string names(3 * 256, '#'), types(3 * 12, '#');
  tk_int count = 3, status = -1;
  TKSIDS(&count, names.data(), 256, types.data(), 12, &status);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(status, TK_NO_RESULTS);
  EXPECT_EQ(names, std::string(names.size(), ' '));
}

// A raw control character in a text is reported where it stands.
TEST(ToolkitEdgesTest, ARawControlCharacterInATextIsRefusedWithItsReason) {
  ToolkitSession session;
  session.SetSettings(BundledUnitsFile(), BundledPropertiesFile());
  struct Case {
    const char* name;
    std::string summary;
    const char* position;
  };
  const Case cases[] = {
      {"tab", "{\"format\": \"corvane-summary\", \"version\": 1,\n \"run\": {\"name\": \"A\tB\"}}\n", "2:20"},
      {"start of heading", "{\"format\": \"corvane-summary\", \"version\": 1, \"run\": {\"title\": \"\x01\"}}", "1:63"},
      {"line feed in a text", "{\"format\": \"corvane-summary\",\n \"version\": 1, \"run\": {\"title\": \"A\nB\"}}", "2:35"},
      {"after a byte order mark", "\xEF\xBB\xBF{\"run\": {\"name\": \"\x1F\"}}", "1:19"},
      {"in a text after a multi-byte character", "{\"run\": {\"name\": \"\xCE\xA9\x02\"}}", "1:20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(session.Read(c.summary), TK_SUMMARY_INVALID);
    EXPECT_EQ(session.Reason(), "TKINI2: " + (session.Folder() / "run.sum.json").string() + ":" + c.position +
                                    ": invalid JSON: a text holds a control character");
    tk_int count = 0, status = -1;
    TKSIDS(&count, nullptr, 256, nullptr, 12, &status);
    EXPECT_EQ(status, TK_NO_RESULTS);
  }
}

// A byte order mark before the document is no part of it; a number too small for a double is 0,
// as JSON readers read it; one too large is still refused.
TEST(ToolkitEdgesTest, AByteOrderMarkIsSkippedAndANumberThatUnderflowsReadsAsZero) {
  ToolkitSession session;
  session.SetSettings(BundledUnitsFile(), BundledPropertiesFile());
  auto run = [](const std::string& value) {
    return "{\"format\": \"corvane-summary\", \"version\": 1, \"run\": {\"name\": \"BOM\"}, \"streams\": "
           "[{\"id\": \"S1\", \"type\": \"MATERIAL\", \"values\": [{\"property\": \"TEMP\", \"value\": " +
           value + "}]}]}";
  };
  struct Case {
    const char* name;
    std::string summary;
    int status;
    double value;  // of S1's TEMP when read
  };
  const Case cases[] = {
      {"a byte order mark", "\xEF\xBB\xBF" + run("300"), TK_OK, 300},
      {"1e-400", run("1e-400"), TK_OK, 0},
      {"-1e-400", run("-1e-400"), TK_OK, -0.0},
      {"an exponent beyond 64 bits", run("1e-99999999999999999999"), TK_OK, 0},
      {"a long mantissa with a huge negative exponent", run("123456.789e-99999999999999999999"), TK_OK, 0},
      {"zero with a huge exponent", run("0e99999999999999999999"), TK_OK, 0},
      {"zero point zero with a huge exponent", run("-0.000e-99999999999999999999"), TK_OK, -0.0},
      {"the smallest double", run("5e-324"), TK_OK, 5e-324},
      {"a number beyond a double", run("1e999"), TK_SUMMARY_INVALID, 0},
      {"a huge positive exponent", run("1e99999999999999999999"), TK_SUMMARY_INVALID, 0},
      {"a byte order mark twice", "\xEF\xBB\xBF\xEF\xBB\xBF" + run("300"), TK_SUMMARY_INVALID, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(session.Read(c.summary), c.status) << session.Reason();
    if (c.status != TK_OK) continue;
    const auto& values = toolkit::TheSession().summary->streams.at(0).values;
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].value, c.value);
    EXPECT_EQ(std::signbit(values[0].value), std::signbit(c.value));
  }
}

}  // namespace
}  // namespace corvane::testing
