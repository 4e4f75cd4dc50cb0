// Reading a summary file with TKINI2: every kind of invalid file is refused with its reason and
// its place in the file, and the setting files must exist, be readable and valid.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/file_text.h"
#include "toolkit/settings.h"
#include "toolkit/status.h"
#include "toolkit/testing/toolkit_session.h"

namespace corvane::toolkit::testing {
namespace {

namespace fs = std::filesystem;
using corvane::testing::ReadWholeFile;

// A document with the required members, followed by `members`.
std::string Document(const std::string& members) {
  return R"({"format": "corvane-summary", "version": 1)" + (members.empty() ? "" : ", " + members) + "}";
}

// "line:column" of the `occurrence`-th (from 1) occurrence of `marker` in `text`.
std::string PositionOf(const std::string& text, const std::string& marker, int occurrence = 1) {
  std::size_t at = std::string::npos;
  for (int i = 0; i < occurrence; ++i) at = text.find(marker, at == std::string::npos ? 0 : at + 1);
  if (at == std::string::npos) return "marker not found";
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  return std::to_string(line) + ":" + std::to_string(column);
}

struct InvalidCase {
  const char* name;
  std::string text;
  std::string at;  // the marker of the position reported: "" for the end of the text, kStart for 1:1
  int occurrence;
  std::string message;
};

const std::string kStart = "<start>";

class InvalidSummary : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidSummary, IsRefusedWithItsReasonAndPosition) {
  const InvalidCase& c = GetParam();
  ToolkitSession session;
  EXPECT_EQ(session.Read(c.text), TK_SUMMARY_INVALID);
  std::string position;
  if (c.at == kStart) {
    position = "1:1";
  } else if (c.at.empty()) {
    std::size_t line = 1 + static_cast<std::size_t>(std::count(c.text.begin(), c.text.end(), '\n'));
    std::size_t last = c.text.rfind('\n');
    position = std::to_string(line) + ":" + std::to_string(c.text.size() - (last == std::string::npos ? 0 : last + 1) + 1);
  } else {
    position = PositionOf(c.text, c.at, c.occurrence);
  }
  std::string file = (session.Folder() / "run.sum.json").string();
  EXPECT_EQ(session.Reason(), "TKINI2: " + file + ":" + position + ": " + c.message);
  EXPECT_EQ(session.LogLines().back(), "TKINI2: failed with status 10: the summary file is not valid");
}

const std::string kStream = R"({"id": "S1", "type": "MATERIAL"})";
const std::string kMixer = R"({"id": "M1", "type": "MIXER", "inlets": [{"stream": "S1"}]})";

INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidSummary,
    ::testing::Values(
        InvalidCase{"Empty", "", kStart, 1, "the file is empty"},
        InvalidCase{"OnlyBlanks", "  \n\t\n", kStart, 1, "the file is empty"},
        InvalidCase{"NotJson", "MEOH1 summary\nversion 1\n", "MEOH1", 1,
                    "a summary file is one JSON object, beginning with \"{\""},
        InvalidCase{"AnArray", "[{\"format\": \"corvane-summary\"}]", "[", 1,
                    "a summary file is one JSON object, beginning with \"{\""},
        InvalidCase{"Truncated", "{\n  \"format\": \"corvane-summary\",\n  \"streams\": [\n    {\"id\": \"S1\"", "", 1,
                    "the file ends before the object begun at line 4, column 5 is closed"},
        InvalidCase{"TruncatedInAText", "{\"format\": \"corvane-sum", "", 1,
                    "the file ends inside the text begun at line 1, column 12"},
        InvalidCase{"TruncatedAfterEscapes", "{\"run\": {\"title\": \"say \\\"hi\\\" \\\\ \\\"", "", 1,
                    "the file ends inside the text begun at line 1, column 19"},
        InvalidCase{"TruncatedAfterAZeroByte", std::string("{\"a\": [1,\0 {\"b\": 2}, [", 22), "", 1,
                    "the file ends before the array begun at line 1, column 22 is closed"},
        InvalidCase{"TruncatedAfterAnError", "{\"format\": \"corvane-summary\", \"version\": 2,\n \"streams\": [{}, {\"id\": \"a\\\\\"", "",
                    1, "the file ends before the object begun at line 2, column 18 is closed"},
        InvalidCase{"WronglyNestedIsNotCutShort", "{\"streams\": [}", "}", 1,
                    "invalid JSON: The JSON element does not have the requested type."},
        InvalidCase{"MissingComma", Document(R"("run": {"name": "A" "title": "B"})"), "\"title\"", 1,
                    "invalid JSON: a comma, colon, bracket or brace is missing or out of place"},
        InvalidCase{"InvalidUtf8", Document("\"run\": {\"title\": \"caf\xE9\"}"), "\xE9", 1,
                    "the file is not valid UTF-8 text"},
        InvalidCase{"TrailingText", Document("") + "\n{}", "{}", 1, "more follows the end of the summary object"},
        InvalidCase{"NoFormat", R"({"version": 1})", "{", 1, "the field \"format\" is required"},
        InvalidCase{"AnotherFormat", R"({"format": "corvane-drawing", "version": 1})", "\"corvane-drawing\"", 1,
                    "\"format\" must be \"corvane-summary\": this is no summary file"},
        InvalidCase{"AnotherVersion", R"({"format": "corvane-summary", "version": 2})", "2", 1,
                    "\"version\" must be from 1 to 1, found 2"},
        InvalidCase{"UnknownMember", Document(R"("run": {"name": "A", "titel": "B"})"), "\"titel\"", 1,
                    "in the run: unknown field \"titel\""},
        InvalidCase{"LongUnknownMember", Document("\"run\": {\"" + std::string(600, 'x') + "\": 1}"), "\"xxx", 1,
                    "in the run: unknown field \"" + std::string(600, 'x') + "\""},
        InvalidCase{"MemberGivenTwice", Document(R"("run": {"name": "A", "name": "B"})"), "\"name\"", 2,
                    "in the run: the field \"name\" is given twice"},
        InvalidCase{"MemberGivenTwiceOutOfOrder",
                    Document(R"("streams": [{"id": "S1", "type": "MATERIAL", "values": [{"units": "K", "value": 1, "property": "TEMP", "units": "C"}]}])"),
                    "\"units\"", 2, "in stream \"S1\", a base value: the field \"units\" is given twice"},
        InvalidCase{"MemberGivenTwiceOnceEscaped", Document(R"("run": {"title": "A", "n\u0061me": "B", "name": "C"})"),
                    "\"name\"", 1, "in the run: the field \"name\" is given twice"},
        InvalidCase{"TextForANumber",
                    Document(R"("streams": [{"id": "S1", "type": "MATERIAL", "values": [{"property": "TEMP", "value": "313.15"}]}])"),
                    "\"313.15\"", 1, "in stream \"S1\", a base value: \"value\" must be a number, found a text"},
        InvalidCase{"NumberForAText", Document(R"("run": {"name": 12})"), "12", 1,
                    "in the run: \"name\" must be a text, found a number"},
        InvalidCase{"ObjectForAList", Document(R"("streams": {"id": "S1"})"), "{\"id\"", 1,
                    "\"streams\" must be an array, found an object"},
        InvalidCase{"FractionForAnInteger", Document(R"("run": {"version": 38.0})"), "38.0", 1,
                    "in the run: \"version\" must be a whole number"},
        InvalidCase{"IntegerOutOfRange", Document(R"("run": {"date_time": [2024, 13, 1, 0, 0, 0]})"), "13", 1,
                    "in the run: \"date_time month\" must be from 1 to 12, found 13"},
        InvalidCase{"DateTimeOfFiveNumbers", Document(R"("run": {"date_time": [2024, 3, 1, 0, 0]})"), "[2024", 1,
                    "in the run: \"date_time\" holds six numbers"},
        InvalidCase{"InvalidLiteral", Document(R"("components": [{"id": "H2", "properties": {"MW": nul}}])"), "nul}", 1,
                    "in component \"H2\": \"MW\" is not a valid JSON value"},
        InvalidCase{"TextWithZeroCharacter", Document(R"("run": {"title": "a\u0000b"})"), "\"a\\u", 1,
                    "in the run: \"title\" holds the character U+0000"},
        InvalidCase{"StreamOfUnknownType", Document(R"("streams": [{"id": "S1", "type": "material"}])"), "\"material\"", 1,
                    "in stream \"S1\": \"type\" must be \"MATERIAL\", \"HEAT\" or \"WORK\", found \"material\""},
        InvalidCase{"StreamWithoutId", Document(R"("streams": [{"type": "HEAT"}])"), "{\"type\"", 1,
                    "in stream 1: the field \"id\" is required"},
        InvalidCase{"StreamListedTwice",
                    Document(R"("streams": [{"id": "S1", "type": "MATERIAL"}, {"id": "S1", "type": "HEAT"}])"), "\"S1\"", 2,
                    "the stream \"S1\" is listed twice (first at line 1, column 64)"},
        InvalidCase{"BlockListedTwice",
                    Document(R"("blocks": [{"id": "B", "type": "MIXER"}, {"id": "B", "type": "FLASH2"}])"), "\"B\"", 2,
                    "the block \"B\" is listed twice (first at line 1, column 63)"},
        InvalidCase{"ComponentAlsoAnExtraComponent",
                    Document(R"("components": [{"id": "DME"}], "extra_components": [{"id": "DME"}])"), "\"DME\"", 2,
                    "the component \"DME\" is listed twice (first at line 1, column 67)"},
        InvalidCase{"ComponentIdTooLong", Document(R"("components": [{"id": "METHANOL1"}])"), "\"METHANOL1\"", 1,
                    "in component 1: \"id\" is longer than 8 characters"},
        InvalidCase{"IdWithTrailingBlank", Document(R"("streams": [{"id": "S1 ", "type": "HEAT"}])"), "\"S1 \"", 1,
                    "in stream 1: \"id\" must not begin or end with a blank"},
        InvalidCase{"UnknownComponent",
                    Document(R"("components": [{"id": "H2"}], "streams": [{"id": "S1", "type": "MATERIAL", "values": [{"property": "MOLEFLOW", "component": "H3", "value": 1}]}])"),
                    "\"H3\"", 1, "the run has no component \"H3\""},
        InvalidCase{"ConnectionToUnknownStream", Document(R"("blocks": [)" + kMixer + "]"), "\"S1\"", 1,
                    "the run has no stream \"S1\""},
        InvalidCase{"StreamEnteringTwoBlocks",
                    Document(R"("streams": [)" + kStream + R"(], "blocks": [)" + kMixer +
                             R"(, {"id": "M2", "type": "MIXER", "inlets": [{"stream": "S1"}]}])"),
                    "\"S1\"", 3, "the stream \"S1\" is an inlet of both block \"M1\" and block \"M2\" (first at line 1, column 155)"},
        InvalidCase{"BlockInAFlowsheetThatIsNoHierarchyBlock",
                    Document(R"("blocks": [{"id": "B1", "type": "MIXER"}, {"id": "B1.R1", "type": "RSTOIC"}])"), "\"B1.R1\"", 1,
                    "the block \"B1.R1\" lies in the flowsheet \"B1\", which is no hierarchy block of the run"},
        InvalidCase{"TypedEntryWithTwoValues",
                    Document(R"("blocks": [{"id": "B", "type": "MIXER", "results": [{"name": "QCALC", "real": 1.0, "integer": 1}]}])"),
                    "{\"name\"", 1,
                    "in block \"B\", results entry 1: an entry holds exactly one of \"integer\", \"real\" and \"text\""},
        InvalidCase{"ModelDataOfTheWrongShape",
                    Document(R"("blocks": [{"id": "C", "type": "RADFRAC", "column": [{"stages": 2}]}])"), "[{\"stages\"", 1,
                    "in block \"C\", its column data: must be an object, found an array"},
        InvalidCase{"ProfileOfTheWrongLength",
                    Document(R"("blocks": [{"id": "C", "type": "RADFRAC", "column": {"columns": [{"stages": 3, "profiles": [{"property": "TEMP", "values": [300, 310]}]}]}}])"),
                    "[300", 1,
                    "in block \"C\", column 1, profile \"TEMP\": the profile holds 2 stages, the column has 3 stages"},
        InvalidCase{"ProfileWithBothKinds",
                    Document(R"("blocks": [{"id": "C", "type": "RADFRAC", "column": {"columns": [{"stages": 1, "profiles": [{"property": "X", "values": [1], "component_values": [[1]]}]}]}}])"),
                    "{\"property\"", 1,
                    "in block \"C\", column 1, profile 1: a profile holds exactly one of \"values\" and \"component_values\""},
        InvalidCase{"InternalStreamToAStageTheColumnLacks",
                    Document(R"("blocks": [{"id": "C", "type": "RADFRAC", "column": {"columns": [{"stages": 4}], "internal_streams": [{"start_column": 1, "start_stage": 2, "stop_column": 1, "stop_stage": 5}]}}])"),
                    "{\"start_column\"", 1, "in block \"C\", internal stream 1: column 1 has no stage 5"},
        InvalidCase{"PumparoundsOfABlockWithoutColumns",
                    Document(R"("blocks": [{"id": "C", "type": "PETROFRAC", "column": {"columns": [], "pumparounds": [{"results": []}]}}])"),
                    "[{\"results\"", 1, "in block \"C\": the pumparounds lie on column 1, which the block lacks"},
        InvalidCase{"PumparoundsOfTheMainColumnGivenTwice",
                    Document(R"("blocks": [{"id": "C", "type": "PETROFRAC", "column": {"columns": [{"stages": 1, "pumparounds": [{}]}], "pumparounds": [{}]}}])"),
                    "[{}]}}", 1, "in block \"C\": column 1's pumparounds are given twice, by the block and by the column"},
        InvalidCase{"CompressorRowOfTheWrongLength",
                    Document(R"("blocks": [{"id": "K", "type": "MCOMPR", "compressor": {"stages": {"fields": [{"name": "TEMP"}], "rows": [[300.0, 1.0]]}}}])"),
                    "[300.0", 1, "in block \"K\", compressor stages: row 1 holds 2 values, the table has 1 field"},
        InvalidCase{"CurveListedTwice",
                    Document(R"("blocks": [{"id": "E", "type": "HEATER", "curves": [{"id": "1", "property": "HOT"}, {"id": "1", "property": "HOT"}]}])"),
                    "{\"id\": \"1\"", 2, "in block \"E\": the curve \"1\" of \"HOT\" with tag 0 is listed twice"},
        InvalidCase{"UndefinedPropertySet",
                    Document(R"("streams": [{"id": "S1", "type": "MATERIAL", "property_values": [{"property": "MUMX", "set": "TRANSPRT", "value": 1e-5}]}])"),
                    "\"TRANSPRT\"", 1, "the property set \"TRANSPRT\" is not defined in the properties file"},
        InvalidCase{"PropertyNotInItsSet",
                    Document(R"("streams": [{"id": "S1", "type": "MATERIAL", "property_values": [{"property": "KMX", "set": "THERMO", "value": 0.1}]}])"),
                    "\"THERMO\"", 1, "the property set \"THERMO\" does not list the property \"KMX\""}),
    [](const ::testing::TestParamInfo<InvalidCase>& info) { return info.param.name; });

TEST(InvalidSummaryLists, AListOfMoreThan32767EntriesIsRefusedAtItsFirstEntryTooMany) {
  std::string streams;
  for (int i = 1; i <= 32768; ++i) {
    if (i > 1) streams += ",\n";
    streams += R"({"id": "S)" + std::to_string(i) + R"(", "type": "HEAT"})";
  }
  ToolkitSession session;
  EXPECT_EQ(session.Read(Document("\"streams\": [\n" + streams + "]")), TK_SUMMARY_INVALID);
  std::string file = (session.Folder() / "run.sum.json").string();
  EXPECT_EQ(session.Reason(), "TKINI2: " + file + ":32769:1: \"streams\" holds more than 32767 entries");
}

TEST(InvalidSummaryLists, AListOf32767EntriesIsRead) {
  std::string values;
  for (int i = 1; i <= 32767; ++i) values += std::string(i > 1 ? "," : "") + R"({"property": "P", "value": 1})";
  ToolkitSession session;
  ASSERT_EQ(session.Read(Document(R"("streams": [{"id": "S1", "type": "MATERIAL", "values": [)" + values + "]}]")), TK_OK);
  std::string stream = testing::Padded("S1", 256), first(256, ' '), second(256, ' ');
  tk_int integer = -1, count = -1, status = -1;
  TKSINF(stream.data(), 256, first.data(), 256, second.data(), 256, &integer, &count, &status);
  EXPECT_EQ(count, 32767);
}

TEST(InvalidSummaryLists, AFailedReadForgetsTheRunReadBefore) {
  ToolkitSession session;
  ASSERT_EQ(session.Read(Document(R"("streams": [{"id": "S1", "type": "HEAT"}])")), TK_OK);
  ASSERT_EQ(session.Read(Document(R"("streams": 3)")), TK_SUMMARY_INVALID);
  tk_int count = 4, status = -1;
  std::string names(4 * 256, 'x'), types(4 * 12, 'x');
  TKSIDS(&count, names.data(), 256, types.data(), 12, &status);
  EXPECT_EQ(status, TK_NO_RESULTS);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(names, std::string(4 * 256, ' '));
}

// --- The setting files --------------------------------------------------------------------------

class SettingFiles : public ::testing::Test {
 protected:
  // Attaches a valid summary file and the log; the test then calls TKINI2.
  void SetUp() override {
    fs::path run = session_.Write("run.sum.json", Document(""));
    ASSERT_EQ(ToolkitSession::Open(kResultsUnit, run.string()), TK_OK);
    ASSERT_EQ(ToolkitSession::Open(kLogUnit, session_.LogPath().string()), TK_OK);
  }
  ToolkitSession session_;
};

TEST_F(SettingFiles, AMissingUnitsFileFailsTheRead) {
  std::string missing = (session_.Folder() / "nowhere" / "UNITS.CFG").string();
  EXPECT_EQ(ToolkitSession::Initialise(missing, session_.PropertiesPath().string()), TK_FILE_NOT_FOUND);
  EXPECT_EQ(session_.Reason(), "TKINI2: the units file " + missing + " cannot be read: No such file or directory");
}

TEST_F(SettingFiles, AMissingPropertiesFileFailsTheRead) {
  std::string missing = (session_.Folder() / "PROPS.CFG").string();
  EXPECT_EQ(ToolkitSession::Initialise(session_.UnitsPath().string(), missing), TK_FILE_NOT_FOUND);
  EXPECT_EQ(session_.Reason(), "TKINI2: the properties file " + missing + " cannot be read: No such file or directory");
}

TEST_F(SettingFiles, AFolderInsteadOfASettingFileFailsTheRead) {
  fs::create_directory(session_.Folder() / "props");
  std::string folder = (session_.Folder() / "props").string();
  EXPECT_EQ(ToolkitSession::Initialise(session_.UnitsPath().string(), folder), TK_NOT_ORDINARY_FILE);
  EXPECT_EQ(session_.Reason(), "TKINI2: the properties file " + folder + " cannot be read: it is a folder");
}

TEST_F(SettingFiles, AnEmptySettingPathFailsTheRead) {
  EXPECT_EQ(ToolkitSession::Initialise("", session_.PropertiesPath().string()), TK_FILE_NOT_FOUND);
  EXPECT_EQ(session_.Reason(), "TKINI2: no units file is given");
}

TEST_F(SettingFiles, AUnitsSetTheUnitsFileDoesNotDefineFailsTheRead) {
  EXPECT_EQ(session_.Initialise("ENG"), TK_UNITS_SET_UNDEFINED);
  EXPECT_EQ(session_.Reason(), "TKINI2: the units set \"ENG\" is not defined in " + session_.UnitsPath().string());
  EXPECT_EQ(session_.LogLines().back(),
            "TKINI2: failed with status 9: the units set is not defined in the units file");
}

TEST_F(SettingFiles, TheUnitsSetIsFoundWithoutRegardToCase) { EXPECT_EQ(session_.Initialise("si"), TK_OK); }

TEST_F(SettingFiles, AnInvalidUnitsFileFailsTheReadWithItsPosition) {
  fs::path units = session_.Write("bad-units.cfg", "set SI\n  TEMP K\nend\nunits TEMP K 1\n");
  EXPECT_EQ(ToolkitSession::Initialise(units.string(), session_.PropertiesPath().string()), TK_SETTINGS_INVALID);
  EXPECT_EQ(session_.Reason(), "TKINI2: " + units.string() + ":4:1: unknown statement \"units\"");
}

TEST_F(SettingFiles, AnInvalidPropertiesFileFailsTheReadWithItsPosition) {
  fs::path properties = session_.Write("bad-props.cfg", "set THERMO\n  MUMX  MUMX\nend\n");
  EXPECT_EQ(ToolkitSession::Initialise(session_.UnitsPath().string(), properties.string()), TK_SETTINGS_INVALID);
  EXPECT_EQ(session_.Reason(),
            "TKINI2: " + properties.string() + ":2:9: the property \"MUMX\" is listed twice in this property set");
}

// Setting files are parsed once for as long as they stay the same: a file rewritten between two
// reads is read anew, whether it became invalid, lost the set asked for, or changed what a run's
// property value may name.
TEST(SettingFilesReadAgain, AreReadAnewOnceTheirTextChanged) {
  ToolkitSession session;
  const std::string run = Document(
      R"("streams": [{"id": "S1", "type": "MATERIAL", "property_values": [{"property": "KMX", "set": "THERMO", "value": 0.1}]}])");
  const std::string units = session.UnitsPath().string(), properties = session.PropertiesPath().string();
  session.Write("properties.cfg", "set THERMO\n  KMX\nend\n");
  EXPECT_EQ(session.Read(run), TK_OK);
  EXPECT_EQ(session.Read(run), TK_OK);

  session.Write("properties.cfg", "set THERMO\n  MUMX\nend\n");
  EXPECT_EQ(session.Read(run), TK_SUMMARY_INVALID);
  EXPECT_NE(session.Reason().find("the property set \"THERMO\" does not list the property \"KMX\""), std::string::npos);
  session.Write("properties.cfg", "set THERMO\n  KMX\nend\n");
  EXPECT_EQ(session.Read(run), TK_OK);

  session.Write("units.cfg", "unit TEMP K 1\nset ENG\n  TEMP K\nend\n");
  EXPECT_EQ(session.Read(run), TK_UNITS_SET_UNDEFINED);
  EXPECT_EQ(session.Reason(), "TKINI2: the units set \"SI\" is not defined in " + units);
  session.Write("units.cfg", "set SI\n  TEMP K\nend\nunits TEMP K 1\n");
  EXPECT_EQ(session.Read(run), TK_SETTINGS_INVALID);
  EXPECT_EQ(session.Reason(), "TKINI2: " + units + ":4:1: unknown statement \"units\"");
  session.Write("units.cfg", ToolkitSession::kUnits);
  EXPECT_EQ(session.Read(run), TK_OK);
}

struct SettingCase {
  const char* name;
  const char* text;
  std::size_t line, column;
  const char* message;
};

class InvalidUnitsFile : public ::testing::TestWithParam<SettingCase> {};

TEST_P(InvalidUnitsFile, IsRefusedAtItsPlace) {
  const SettingCase& c = GetParam();
  UnitsSettings units;
  SettingFailure failure;
  EXPECT_FALSE(ReadUnitsSettings(c.text, units, failure));
  EXPECT_EQ(failure.line, c.line);
  EXPECT_EQ(failure.column, c.column);
  EXPECT_EQ(failure.message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidUnitsFile,
    ::testing::Values(
        SettingCase{"UnknownStatement", "# units\n\n  sets SI\n", 3, 3, "unknown statement \"sets\""},
        SettingCase{"UnitWithoutFactor", "unit TEMP K\n", 1, 1, "\"unit\" takes a quantity, units, a factor and an optional offset"},
        SettingCase{"FactorZero", "unit TEMP K 0\n", 1, 13, "the factor must be a number other than 0"},
        SettingCase{"FactorNoNumber", "unit TEMP K one\n", 1, 13, "the factor must be a number other than 0"},
        SettingCase{"OffsetNoNumber", "unit TEMP C 1 273,15\n", 1, 15, "the offset must be a number"},
        SettingCase{"UnitDefinedTwice", "unit TEMP K 1\nunit TEMP K 1.0\n", 2, 11,
                    "the units \"K\" of \"TEMP\" are defined twice"},
        SettingCase{"QuantityTooLong", "unit TEMPERATURE-1 K 1\n", 1, 6,
                    "the quantity \"TEMPERATURE-1\" is longer than 12 characters"},
        SettingCase{"SetNameTooLong", "set METRIC\nend\n", 1, 5, "the units set name \"METRIC\" is longer than 4 characters"},
        SettingCase{"SetDefinedTwice", "set SI\nend\nset si\nend\n", 3, 5, "the units set \"si\" is defined twice"},
        SettingCase{"SetWithoutEnd", "unit TEMP K 1\nset SI\n  TEMP K\n", 2, 1, "the units set \"SI\" has no \"end\""},
        SettingCase{"SetInsideASet", "unit TEMP K 1\nset SI\n  TEMP K\nset ENG\nend\n", 4, 1,
                    "\"set\" inside the units set \"SI\", whose \"end\" is missing"},
        SettingCase{"UndefinedUnitsInASet", "unit TEMP K 1\nset SI\n  TEMP  F\nend\n", 3, 9,
                    "the units \"F\" of \"TEMP\" are not defined"},
        SettingCase{"QuantityTwiceInASet", "unit TEMP K 1\nset SI\n  TEMP K\n  TEMP K\nend\n", 4, 3,
                    "the quantity \"TEMP\" is given twice in this units set"},
        SettingCase{"EndWithMore", "set SI\nend SI\n", 2, 5, "\"end\" takes nothing after it"}),
    [](const ::testing::TestParamInfo<SettingCase>& info) { return info.param.name; });

TEST(UnitsFile, DefinesUnitsWithFactorsAndOffsetsAndSetsByName) {
  UnitsSettings units;
  SettingFailure failure;
  ASSERT_TRUE(ReadUnitsSettings("unit TEMP K 1  # base\nunit TEMP C 1 273.15\n\tunit\tTEMP F 5e-1 -1.5\n"
                                "set SI\n  TEMP K\nend\nset MET\n  TEMP C\nend\n",
                                units, failure))
      << failure.message;
  EXPECT_EQ(units.units.at("TEMP").at("C").offset, 273.15);
  EXPECT_EQ(units.units.at("TEMP").at("F").factor, 0.5);
  EXPECT_EQ(units.units.at("TEMP").at("F").offset, -1.5);
  ASSERT_NE(units.Set("met"), nullptr);
  EXPECT_EQ(units.Set("MET")->at("TEMP"), "C");
  EXPECT_EQ(units.Set("ENG"), nullptr);
}

TEST(PropertiesFile, NamesSetsOfProperties) {
  PropertySettings properties;
  SettingFailure failure;
  ASSERT_TRUE(ReadPropertySettings("set THERMO\n  CPMX HMX\n  SMX\nend\nset Transport\nend\n", properties, failure));
  EXPECT_EQ(properties.sets.at("THERMO"), (std::unordered_set<std::string>{"CPMX", "HMX", "SMX"}));
  EXPECT_TRUE(properties.sets.at("Transport").empty());
  struct Case {
    const char* text;
    std::size_t line, column;
    const char* message;
  };
  for (const Case& c : {Case{"MUMX\n", 1, 1, "unknown statement \"MUMX\""},
                        Case{"set A\n  MUMX\nset B\nend\n", 3, 1, "\"set\" inside the property set \"A\", whose \"end\" is missing"},
                        Case{"set A\n  VERYLONGPROPERTY\nend\n", 2, 3, "the property \"VERYLONGPROPERTY\" is longer than 12 characters"},
                        Case{"set A\nend\nset A\nend\n", 3, 5, "the property set \"A\" is defined twice"},
                        Case{"set A B\nend\n", 1, 1, "\"set\" takes one name"},
                        Case{"\n\nset A\n  MUMX\n", 3, 1, "the property set \"A\" has no \"end\""}}) {
    PropertySettings fresh;
    EXPECT_FALSE(ReadPropertySettings(c.text, fresh, failure)) << c.text;
    EXPECT_EQ(failure.line, c.line) << c.text;
    EXPECT_EQ(failure.column, c.column) << c.text;
    EXPECT_EQ(failure.message, c.message) << c.text;
  }
}

TEST(BundledSettingFiles, DefineTheSetTheReaderAsksForAndThePropertySetsOfTheSample) {
  const fs::path folder = fs::path(CORVANE_SOURCE_DIR) / "samples" / "settings";
  UnitsSettings units;
  SettingFailure failure;
  ASSERT_TRUE(ReadUnitsSettings(ReadWholeFile(folder / "units.cfg"), units, failure)) << failure.line << ":" << failure.column << " " << failure.message;
  ASSERT_NE(units.Set("SI"), nullptr);
  EXPECT_EQ(units.Set("SI")->at("MASS-FLOW"), "kg/sec");
  EXPECT_EQ(units.units.at("MASS-FLOW").at("kg/hr").factor, 1.0 / 3600.0);
  PropertySettings properties;
  ASSERT_TRUE(ReadPropertySettings(ReadWholeFile(folder / "properties.cfg"), properties, failure)) << failure.message;
  EXPECT_TRUE(properties.sets.at("TRANSPORT").count("MUMX"));
}

}  // namespace
}  // namespace corvane::toolkit::testing
