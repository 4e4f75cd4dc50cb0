// The graphics library over drawing files: which files load and with what status the others are
// refused, lookups by ID and index, the icon table, the status messages, and the sample drawing
// against the sample plant.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/bkpread_library.h"
#include "tests/support/host_env.h"

namespace corvane::testing {
namespace {

// Builds small JSON drawings from nested string pieces, loads them through the library and checks
// the returned statuses and the records the lookups fill. Document wraps what Sheet makes, and
// Sheet wraps what Block, Stream and Line make. The pieces go in unescaped, so a test can also
// plant a fault at a chosen spot. The fixture writes the text to a file and loads it, and a lookup
// then answers from the drawing last loaded with success. The last test loads the sample drawing
// instead and compares its geometry with tables of the plant's streams and blocks.
std::string Document(const std::string& flowsheets, const std::string& extra = "") {
  return R"({"format": "corvane-drawing", "version": 1, )" + extra + R"("flowsheets": [)" + flowsheets + "]}";
}

// Both arrays are written even when empty. The arguments are spliced in as they are, so a caller
// with several blocks or streams puts the commas between them itself.
std::string Sheet(const std::string& name, const std::string& blocks = "", const std::string& streams = "") {
  return R"({"name": ")" + name + R"(", "blocks": [)" + blocks + R"(], "streams": [)" + streams + "]}";
}

// `more` has to begin with a comma, because it follows the last member directly. As it adds to the
// fixed members rather than replacing them, a `more` of `, "x": 3` yields a block with two x
// members.
std::string Block(const std::string& id, const std::string& more = "") {
  return R"({"id": ")" + id + R"(", "type": "MIXER", "x": 1, "y": 2)" + more + "}";
}

// The position here is where the stream itself is placed; the points of its line come through
// `more`, usually from Line, whose text already begins with the comma.
std::string Stream(const std::string& id, const std::string& more = "") {
  return R"({"id": ")" + id + R"(", "x": 1, "y": 2)" + more + "}";
}

// A line of `points` points along x.
std::string Line(std::size_t points) {
  // Line(3) gives the points [0,0],[1,0],[2,0] and so two segments, one fewer than the points.
  // Line(0) still writes the member, with an empty array.
  std::string line = R"(, "line": [)";
  for (std::size_t i = 0; i < points; ++i) line += (i ? ",[" : "[") + std::to_string(i) + ",0]";
  return line + "]";
}

// GoogleTest builds a new fixture for each test, so a test starts with its own environment and
// library object. The members are destroyed in reverse order, the library before the environment
// that holds its files.
class DrawingTest : public ::testing::Test {
 protected:
  // Returns the status instead of asserting on it, since many callers expect a refusal. The file
  // name is the same at each call.
  bgr_short LoadText(const std::string& json) { return library.Load(env.WriteFile("drawing.json", json)); }

  std::string IconFor(const char* type, const char* icon) {
    char buffer[BGR_ICON_WIDTH];
    // The filler makes a byte the library fails to write show up as an x in the result rather than
    // pass for a terminator.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(library.GetVQIconName(type, icon, buffer), BGR_OK);
    std::string text(buffer, sizeof buffer);
    // A name as wide as the buffer has no zero byte. find then returns npos, and substr keeps the
    // whole buffer.
    return text.substr(0, text.find('\0'));
  }

  // Any status other than BGR_OK counts as absent, so this also gives false when no drawing is
  // loaded.
  bool HasBlock(const char* id) {
    BGRBlockRecord record;
    return library.GetBlockGraphic(id, &record) == BGR_OK;
  }

  HostEnvironment env{false};
  BkpreadLibrary library;
};

// A byte order mark is no part of the drawing; a number too small for a double is 0.
TEST_F(DrawingTest, AByteOrderMarkIsSkippedAndANumberThatUnderflowsReadsAsZero) {
  struct Row {
    const char* what;
    std::string json;
    float x;
  };
  // The first two rows take their x of 1 from Block. The last two write the block out, since
  // adding an x through `more` would give the member twice. The negative one may read as minus
  // zero, which still compares equal to 0.
  const Row rows[] = {
      {"a byte order mark", "\xEF\xBB\xBF" + Document(Sheet("Main", Block("M"))), 1},
      {"a byte order mark and blanks", "\xEF\xBB\xBF \n" + Document(Sheet("Main", Block("M"))), 1},
      {"an x of 1e-400", Document(Sheet("Main", R"({"id": "M", "type": "MIXER", "x": 1e-400, "y": 2})")), 0},
      {"an x with an exponent beyond 64 bits",
       Document(Sheet("Main", R"({"id": "M", "type": "MIXER", "x": -1e-99999999999999999999, "y": 2})")), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_EQ(LoadText(row.json), BGR_OK);
    BGRBlockRecord record;
    ASSERT_EQ(library.GetBlockGraphic("M", &record), BGR_OK);
    EXPECT_EQ(record.x, row.x);
  }
  // After the one mark that is skipped, the second is ordinary input, and no JSON text can begin
  // with it.
  EXPECT_EQ(LoadText("\xEF\xBB\xBF\xEF\xBB\xBF" + Document(Sheet("Main"))), BGR_NOT_JSON) << "one mark, not two";
}

// The wrong-flowsheet rows show how an ID names its place. One with a dotted prefix, such as
// B1.R1, is refused on Main. On B1 an ID needs the prefix "B1." with the dot, so S4 and B12.R1 are
// refused, and nothing nested deeper may follow it, so B1.B2.R1 is refused too.
TEST_F(DrawingTest, FilesThatAreNotDrawingsAreRefusedWithTheirStatus) {
  struct Row {
    const char* what;
    std::string json;
    bgr_short status;
  };
  // One character more than the 40 a flowsheet name or title may have.
  const std::string long_name(41, 'N');
  // Size rows go one past the limit: 32769 points make 32768 segments, where a signed 16-bit count
  // ends at 32767. A number of the wrong kind and one that is too large get different statuses:
  // orientation 1.5 is not a drawing, 40000 is out of range. 18446744073709551615 would turn into
  // -1 if it were cut to 16 bits, so it has to be refused before narrowing. 1e39 fits a double but
  // not a single, which ends near 3.4e38.
  const Row rows[] = {
      {"empty file", "", BGR_NOT_JSON},
      {"not JSON", "flowsheets: Main", BGR_NOT_JSON},
      {"a trailing comma", Document(Sheet("Main") + ","), BGR_NOT_JSON},
      {"not an object", "[1, 2]", BGR_NOT_A_DRAWING},
      {"no format", R"({"version": 1, "flowsheets": []})", BGR_NOT_A_DRAWING},
      {"another format", R"({"format": "drawing", "version": 1, "flowsheets": []})", BGR_NOT_A_DRAWING},
      {"another version", R"({"format": "corvane-drawing", "version": 2, "flowsheets": []})", BGR_NOT_A_DRAWING},
      {"no flowsheets", R"({"format": "corvane-drawing", "version": 1})", BGR_NOT_A_DRAWING},
      {"an unknown member", Document(Sheet("Main", Block("MIX1", R"(, "lable": [1, 2])"))), BGR_NOT_A_DRAWING},
      {"a member given twice", Document(Sheet("Main", Block("MIX1", R"(, "x": 3)"))), BGR_NOT_A_DRAWING},
      {"a coordinate as text", Document(Sheet("Main", R"({"id": "M", "type": "MIXER", "x": "1", "y": 2})")),
       BGR_NOT_A_DRAWING},
      {"a block without a type", Document(Sheet("Main", R"({"id": "M", "x": 1, "y": 2})")), BGR_NOT_A_DRAWING},
      {"a stream without a position", Document(Sheet("Main", "", R"({"id": "S1", "x": 1})")), BGR_NOT_A_DRAWING},
      {"an empty ID", Document(Sheet("Main", Block(""))), BGR_NOT_A_DRAWING},
      {"an ID holding U+0000", Document(Sheet("Main", Block("M\\u0000X"))), BGR_NOT_A_DRAWING},
      {"an empty flowsheet name", Document(Sheet("")), BGR_NOT_A_DRAWING},
      {"a line of one point", Document(Sheet("Main", "", Stream("S1", Line(1)))), BGR_NOT_A_DRAWING},
      {"a point of three numbers", Document(Sheet("Main", "", Stream("S1", R"(, "line": [[1,2,3],[4,5,6]])"))),
       BGR_NOT_A_DRAWING},
      {"a fractional orientation", Document(Sheet("Main", Block("M", R"(, "orientation": 1.5)"))),
       BGR_NOT_A_DRAWING},
      {"an icon rule without a host icon", Document("", R"("icons": [{"type": "MIXER"}], )"), BGR_NOT_A_DRAWING},
      {"an empty host icon", Document("", R"("icons": [{"type": "MIXER", "host_icon": ""}], )"),
       BGR_NOT_A_DRAWING},
      {"a flowsheet name of 41 characters", Document(Sheet(long_name)), BGR_TEXT_TOO_LONG},
      {"a title of 41 characters",
       Document(R"({"name": "Main", "title": ")" + long_name + R"("})"), BGR_TEXT_TOO_LONG},
      {"an icon of 16 characters", Document(Sheet("Main", Block("M", R"(, "icon": "ABCDEFGHIJKLMNOP")"))),
       BGR_TEXT_TOO_LONG},
      {"a block text of 256 characters",
       Document(Sheet("Main", Block("M", R"(, "text": ")" + std::string(256, 't') + "\""))), BGR_TEXT_TOO_LONG},
      {"a stream text of 256 characters",
       Document(Sheet("Main", "", Stream("S", R"(, "text": ")" + std::string(256, 't') + "\""))),
       BGR_TEXT_TOO_LONG},
      {"a host icon of 16 characters",
       Document("", R"("icons": [{"type": "MIXER", "host_icon": "ABCDEFGHIJKLMNOP"}], )"), BGR_TEXT_TOO_LONG},
      {"32768 segments in one line", Document(Sheet("Main", "", Stream("S1", Line(32769)))), BGR_TOO_MANY},
      {"a flowsheet listed twice", Document(Sheet("Main") + "," + Sheet("Main")), BGR_DUPLICATE},
      {"a block listed twice", Document(Sheet("Main", Block("M") + "," + Block("M"))), BGR_DUPLICATE},
      {"a block listed on two flowsheets",
       Document(Sheet("B1", Block("B1.M")) + "," + Sheet("B1x", "") + "," + Sheet("B1", Block("B1.M"))),
       BGR_DUPLICATE},
      {"a stream listed twice", Document(Sheet("Main", "", Stream("S") + "," + Stream("S"))), BGR_DUPLICATE},
      {"a hierarchy block's block on Main", Document(Sheet("Main", Block("B1.R1"))), BGR_WRONG_FLOWSHEET},
      {"a top-level stream on B1", Document(Sheet("B1", "", Stream("S4"))), BGR_WRONG_FLOWSHEET},
      {"a nested ID on B1", Document(Sheet("B1", Block("B1.B2.R1"))), BGR_WRONG_FLOWSHEET},
      {"an ID that only begins like B1", Document(Sheet("B1", Block("B12.R1"))), BGR_WRONG_FLOWSHEET},
      {"an orientation of 40000", Document(Sheet("Main", Block("M", R"(, "orientation": 40000)"))),
       BGR_OUT_OF_RANGE},
      {"an orientation beyond 64 bits",
       Document(Sheet("Main", Block("M", R"(, "orientation": 18446744073709551615)"))), BGR_OUT_OF_RANGE},
      {"a coordinate beyond a single", Document(Sheet("Main", Block("M", R"(, "scale": 1e39)"))),
       BGR_OUT_OF_RANGE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // EXPECT rather than ASSERT lets the loop go on, so one run reports each row that answers
    // wrongly.
    EXPECT_EQ(LoadText(row.json), row.status);
    // No row may load, so the count stays 0 through the whole loop.
    EXPECT_EQ(library.NumberOfFlowsheets(), 0) << "nothing of a refused file is loaded";
  }
}

TEST_F(DrawingTest, TextsAndLinesAtTheirLimitsLoad) {
  // The counterpart of the refused sizes, each exactly at its limit: 40 characters of name, 15 of
  // icon, 255 of text, and 32768 points for 32767 segments. Line(0) belongs here as well: an empty
  // line is accepted although a line of one point is not.
  std::string json = Document(
      Sheet(std::string(40, 'N')) + "," +
          Sheet("Main", Block("M", R"(, "icon": "ABCDEFGHIJKLMNO", "text": ")" + std::string(255, 't') + "\""),
                Stream("S1", Line(32768)) + "," + Stream("S2", Line(0)) + "," + Stream("S3", Line(2))),
      R"("icons": [{"type": "MIXER", "host_icon": "ABCDEFGHIJKLMNO"}], )");
  ASSERT_EQ(LoadText(json), BGR_OK);
  BGRStreamRecord record;
  ASSERT_EQ(library.GetStreamGraphic("S1", &record), BGR_OK);
  // This is the largest value a signed 16-bit count can hold.
  EXPECT_EQ(record.segment_count, 32767);
  BGRLineRecord line;
  // Segments count from 0, so 32766 is the last one. It joins point 32766 to point 32767, and Line
  // gives each point its own index as x. Singles hold whole numbers of this size exactly, so the
  // comparisons below need no tolerance.
  EXPECT_EQ(library.GetStreamLine(record.line_reference, 32766, &line), BGR_OK);
  EXPECT_EQ(line.x1, 32766.0f);
  EXPECT_EQ(line.x2, 32767.0f);
  ASSERT_EQ(library.GetStreamGraphic("S2", &record), BGR_OK);
  EXPECT_EQ(record.segment_count, 0);
}

TEST_F(DrawingTest, FilesThatCannotBeReadAreRefused) {
  EXPECT_EQ(library.Load(env.Folder() / "missing.json"), BGR_CANNOT_READ);
  // On POSIX systems a folder can be opened for reading, so a successful open alone does not prove
  // that there is a file to read.
  EXPECT_EQ(library.Load(env.Folder()), BGR_CANNOT_READ) << "a folder";
  const std::filesystem::path pipe = env.Folder() / "pipe.json";
  // A plain open of a pipe for reading blocks until a writer appears. No writer ever comes here,
  // so a library that opened it that way would hang the test instead of failing it.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(library.Load(pipe), BGR_CANNOT_READ) << "a pipe, refused without waiting for a writer";
  // With both arguments null the answer concerns the layout, which shows that the layout is judged
  // before the path.
  EXPECT_EQ(library.GetData(nullptr, nullptr), BGR_BAD_LAYOUT);
  bgr_int layout = 2;
  // The path names a drawing that loads, so the layout number is the one thing that can be
  // refused.
  EXPECT_EQ(library.GetData(SampleDrawing().c_str(), &layout), BGR_BAD_LAYOUT);
  layout = BGR_LAYOUT_VERSION;
  // With an accepted layout the call gets as far as the path, and a null path counts as a file
  // that cannot be read.
  EXPECT_EQ(library.GetData(nullptr, &layout), BGR_CANNOT_READ);
  EXPECT_EQ(library.NumberOfFlowsheets(), 0);
}

TEST_F(DrawingTest, DrawingsOfEverySizeLoadOneAfterAnother) {
  // A block of every member, then drawings far larger than the parser keeps its buffers for,
  // between small ones: each load stands on its own.
  const std::string every_member = Document(Sheet(
      "Main", Block("M", R"(, "icon": "I", "scale": 2, "orientation": 90, "label": [3, 4], "text": "T")")));
  std::string blocks;
  // The IDs run from B0 to B39999. That many blocks is more than the 32767 allowed for streams,
  // and the drawing still has to load.
  for (int i = 0; i < 40000; ++i) blocks += (i ? "," : "") + Block("B" + std::to_string(i), R"(, "text": "block")");
  const std::string large = Document(Sheet("Main", blocks));
  // Guards the test's own premise. A block takes about 66 bytes, so 40000 of them come to some 2.6
  // million, above the 2097152 asked for here. Shorter blocks or fewer of them could drop below
  // it.
  ASSERT_GT(large.size(), std::size_t{2} << 20);
  // The order covers both changes, small to large and large to small, with each drawing loaded
  // twice.
  for (const std::string* json : {&every_member, &large, &every_member, &large}) {
    ASSERT_EQ(LoadText(*json), BGR_OK);
    // The two drawings share no block ID, so a block left over from the load before would show.
    // Comparing addresses is enough, because the loop walks over pointers to these two strings.
    EXPECT_EQ(HasBlock("M"), json == &every_member);
    EXPECT_EQ(HasBlock("B39999"), json == &large);
  }
  BGRBlockRecord record;
  // The last pass of the loop loaded the large drawing, and its final block must have come through
  // whole.
  ASSERT_EQ(library.GetBlockGraphic("B39999", &record), BGR_OK);
  EXPECT_EQ(std::string(record.text, 5), "block");
}

TEST_F(DrawingTest, RefusedFileKeepsTheDrawingLoadedBefore) {
  ASSERT_EQ(LoadText(Document(Sheet("Main", Block("M1")))), BGR_OK);
  // The text breaks off after the opening brace, so parsing fails when a drawing is already in
  // place.
  EXPECT_EQ(LoadText("{"), BGR_NOT_JSON);
  EXPECT_TRUE(HasBlock("M1"));
  ASSERT_EQ(LoadText(Document(Sheet("Main", Block("M2")))), BGR_OK);
  EXPECT_FALSE(HasBlock("M1")) << "a new drawing replaces the old one";
  EXPECT_TRUE(HasBlock("M2"));
}

// Goes through three states in order: before any load, with one small drawing, and after FreeData.
// The first group has to stay ahead of LoadText, since it expects BGR_NOT_LOADED.
TEST_F(DrawingTest, LookupsAnswerTheirStatuses) {
  BGRBlockRecord block;
  BGRStreamRecord stream;
  BGRLineRecord line;
  BGRFlowsheetRecord sheet;
  EXPECT_EQ(library.GetBlockGraphic("M", &block), BGR_NOT_LOADED);
  EXPECT_EQ(library.GetStreamGraphic("S", &stream), BGR_NOT_LOADED);
  EXPECT_EQ(library.GetStreamLine(1, 0, &line), BGR_NOT_LOADED);
  // GetFlowsheet does not answer with a status: it gives 1 when it filled the record and 0 when it
  // did not.
  EXPECT_EQ(library.GetFlowsheet(0, &sheet), 0);
  EXPECT_EQ(library.NumberOfFlowsheets(), 0);

  ASSERT_EQ(LoadText(Document(Sheet("Main", Block("M"), Stream("S", Line(3))))), BGR_OK);
  // Block IDs are case-sensitive, unlike the model types in the icon lookup.
  EXPECT_EQ(library.GetBlockGraphic("m", &block), BGR_NOT_FOUND) << "IDs compare exactly";
  EXPECT_EQ(library.GetBlockGraphic(nullptr, &block), BGR_NOT_FOUND);
  // The ID exists, so the missing record is the only reason left to refuse the call.
  EXPECT_EQ(library.GetBlockGraphic("M", nullptr), BGR_NULL_RECORD);
  EXPECT_EQ(library.GetStreamGraphic("S", nullptr), BGR_NULL_RECORD);
  EXPECT_EQ(library.GetStreamLine(1, 0, nullptr), BGR_NULL_RECORD);
  ASSERT_EQ(library.GetStreamGraphic("S", &stream), BGR_OK);
  ASSERT_EQ(stream.segment_count, 2);
  for (bgr_short segment : {0, 1}) EXPECT_EQ(library.GetStreamLine(stream.line_reference, segment, &line), BGR_OK);
  // For a line of two segments these are one below the first index, one past the last, and the
  // largest a 16-bit index can be.
  for (bgr_short segment : {-1, 2, 32767}) {
    SCOPED_TRACE(segment);
    EXPECT_EQ(library.GetStreamLine(stream.line_reference, segment, &line), BGR_NO_SEGMENT);
  }
  // Line references count from 1, unlike segments and flowsheets, which count from 0. With a
  // single stream, 1 is the only reference among those tried that is found, and 2 is already past
  // the end.
  for (bgr_short reference : {0, -1, 2, 32767}) {
    SCOPED_TRACE(reference);
    EXPECT_EQ(library.GetStreamLine(reference, 0, &line), BGR_NOT_FOUND);
  }
  for (bgr_short index : {-1, 1, 32767}) EXPECT_EQ(library.GetFlowsheet(index, &sheet), 0);
  EXPECT_EQ(library.GetFlowsheet(0, nullptr), 0);

  // Freeing brings back the state before the first load, so the lookup reports that nothing is
  // loaded rather than that M is missing.
  EXPECT_EQ(library.FreeData(), BGR_OK);
  EXPECT_EQ(library.GetBlockGraphic("M", &block), BGR_NOT_LOADED);
}

TEST_F(DrawingTest, DefaultIconsFollowTheModelType) {
  // No drawing is loaded here, so the answers come from the library's built-in defaults. Case is
  // ignored in the type, but a trailing blank is not, so "RADFRAC " has no icon. An unknown type
  // is no error: IconFor still expects BGR_OK, with an empty name.
  const std::map<std::string, std::string> rows = {
      {"RADFRAC", "COLUMN"},   {"radfrac", "COLUMN"},  {"DSTWU", "COLUMN"},       {"FLASH2", "VESSEL"},
      {"Flash3", "VESSEL"},    {"HEATX", "EXCHANGER"}, {"HEATER", "HEATER"},      {"MCOMPR", "COMPRESSOR"},
      {"COMPR", "COMPRESSOR"}, {"PUMP", "PUMP"},       {"MIXER", "MIXER"},        {"FSPLIT", "SPLITTER"},
      {"SSPLIT", "SPLITTER"},  {"RSTOIC", "REACTOR"},  {"RPLUG", "REACTOR"},      {"CYCLONE", "CYCLONE"},
      {"HIERARCHY", "HIERARCHY"}, {"CONNECT", "CONNECTOR"}, {"VALVE", "VALVE"},  {"PIPELINE", "PIPE"},
      {"USER2", ""},           {"", ""},               {"RADFRAC ", ""},
  };
  for (const auto& [type, icon] : rows) {
    SCOPED_TRACE(type);
    EXPECT_EQ(IconFor(type.c_str(), "ANY"), icon);
  }
  // Null pointers are accepted and treated like a type without an icon.
  EXPECT_EQ(IconFor(nullptr, nullptr), "");
}

TEST_F(DrawingTest, DrawingsIconTableComesBeforeTheDefaults) {
  // A drawing may have no flowsheets and still carry an icon table. The entries are arranged so
  // that both rules of precedence matter: a rule for the type alone stands first, and two rules
  // match the same type and icon.
  ASSERT_EQ(LoadText(Document("", R"("icons": [
      {"type": "HEATER", "host_icon": "FIRED-HEATER"},
      {"type": "heater", "icon": "COOLER", "host_icon": "COOLER"},
      {"type": "HEATER", "icon": "COOLER", "host_icon": "SECOND"},
      {"type": "USER2", "icon": "KILN", "host_icon": "KILN"}], )")),
            BGR_OK);
  // Three entries match this pair. The first loses because it names no icon, and the second wins
  // over the third because it comes earlier, although its type is written in lower case.
  EXPECT_EQ(IconFor("HEATER", "COOLER"), "COOLER") << "type and icon before type alone, first entry first";
  EXPECT_EQ(IconFor("Heater", "COOLER"), "COOLER");
  // The two COOLER entries do not match the lower-case name, so the lookup falls back to the entry
  // for the type alone.
  EXPECT_EQ(IconFor("HEATER", "cooler"), "FIRED-HEATER") << "icon names compare exactly";
  EXPECT_EQ(IconFor("HEATER", "HEATER"), "FIRED-HEATER");
  EXPECT_EQ(IconFor("USER2", "KILN"), "KILN");
  // The table knows USER2 only together with KILN, and there is no default for the type, so
  // nothing is left to answer.
  EXPECT_EQ(IconFor("USER2", "DRYER"), "");
  EXPECT_EQ(IconFor("MIXER", "TRIANGLE"), "MIXER") << "types the table lacks keep their default";

  library.FreeData();
  EXPECT_EQ(IconFor("HEATER", "COOLER"), "HEATER") << "the table goes with its drawing";
}

TEST_F(DrawingTest, EveryStatusHasItsMessage) {
  const std::map<bgr_short, std::string> messages = {
      {BGR_OK, "success"},
      {BGR_NOT_LOADED, "no drawing is loaded"},
      {BGR_NOT_FOUND, "no such block, stream or line in the drawing"},
      {BGR_NO_SEGMENT, "the segment index lies outside the stream's line"},
      {BGR_NULL_RECORD, "no record was given to fill"},
      {BGR_BAD_LAYOUT, "the caller asked for a record layout this library does not serve"},
      {BGR_CANNOT_READ, "the drawing file is missing, not an ordinary file, or cannot be read"},
      {BGR_NOT_JSON, "the drawing file is not valid JSON"},
      {BGR_NOT_A_DRAWING, "the drawing file has a member that is missing, unknown or of the wrong type"},
      {BGR_TEXT_TOO_LONG, "a name, title, icon name or text is longer than its record field"},
      {BGR_TOO_MANY, "more than 32767 flowsheets, streams or segments of one line"},
      {BGR_DUPLICATE, "a flowsheet, block or stream is listed twice"},
      {BGR_WRONG_FLOWSHEET, "a block or stream ID does not place it in its flowsheet"},
      {BGR_OUT_OF_RANGE, "a number does not fit its field"},
      {BGR_OUT_OF_MEMORY, "the drawing does not fit in memory"},
  };
  // Runs from -40 to 39, so numbers without an entry in the map are checked too and must answer
  // "unknown status". A status added outside this range would not be checked until the range is
  // widened.
  for (int status = -40; status < 40; ++status) {
    SCOPED_TRACE(status);
    auto found = messages.find(static_cast<bgr_short>(status));
    EXPECT_EQ(library.StatusMessage(static_cast<bgr_short>(status)),
              found == messages.end() ? std::string("unknown status") : found->second);
  }
}

// The sample drawing against the sample plant: every block and stream of each flowsheet is
// drawn there, and each stream runs from the block it leaves to the block it enters.
struct PlantStream {
  const char* id;
  const char* sheet;
  const char* from;  // a block on the same flowsheet, or "" for the flowsheet's edge
  const char* to;
  // A connector lies within reach of its hierarchy block, so a stream ending there would count as
  // touching that block. S4 ends at CIN and names B1 here to be excused. Rows that leave it out
  // get "", which matches no block.
  const char* joins = "";  // the hierarchy block whose edge a connector sits on
};

const PlantStream kPlantStreams[] = {
    {"FEED", "Main", "", "MIX1"},         {"RECYCLE", "Main", "SPLIT1", "MIX1"}, {"S2", "Main", "MIX1", "COMP1"},
    {"S3", "Main", "COMP1", "HX1"},       {"W1", "Main", "COMP1", ""},           {"CW-IN", "Main", "", "HX1"},
    {"CW-OUT", "Main", "HX1", ""},        {"S4", "Main", "HX1", "CIN", "B1"},    {"S6", "Main", "COUT", "FL1", "B1"},
    {"S7", "Main", "FL1", "SPLIT1"},      {"CRUDE", "Main", "FL1", "COL1"},      {"PURGE", "Main", "SPLIT1", "PG1"},
    {"METHANOL", "Main", "COL1", "COL2"}, {"WATER", "Main", "COL1", "U1"},       {"VENT", "Main", "COL2", "K2"},
    {"MEOH-PROD", "Main", "COL2", "P1"},  {"FUSEL", "Main", "COL2", ""},         {"S9", "Main", "P1", "PL1"},
    {"STORAGE", "Main", "PL1", ""},       {"WW", "Main", "U1", ""},              {"B1.S1", "B1", "", "B1.R1"},
    {"B1.S2", "B1", "B1.R1", "B1.CYC"},   {"B1.S3", "B1", "B1.CYC", "B1.COOL"},  {"B1.FINES", "B1", "B1.CYC", ""},
    {"B1.S5", "B1", "B1.COOL", ""},       {"B1.Q1", "B1", "B1.COOL", ""},        {"FLARE", "Main", "PG1", ""},
    {"FUEL-GAS", "Main", "K2", ""},       {"RAW-GAS", "Main", "", "ABS1"},       {"LEAN-MEOH", "Main", "", "ABS1"},
    {"SWEET-GAS", "Main", "ABS1", ""},    {"RICH-MEOH", "Main", "ABS1", "COL3"}, {"CO2-OFF", "Main", "COL3", ""},
    {"REGEN-MEOH", "Main", "COL3", ""},   {"CRUDE-IMP", "Main", "", "TOP1"},     {"TOP-GAS", "Main", "TOP1", ""},
    {"SIDE-MEOH", "Main", "TOP1", ""},    {"SIDE-WET", "Main", "TOP1", ""},      {"TOP-WATER", "Main", "TOP1", ""},
};

// Blocks with the distance from their centre within which their streams begin and end.
const std::map<std::string, float> kPlantBlocks = {
    {"MIX1", 450},  {"COMP1", 450},   {"HX1", 450},  {"B1", 750},     {"CIN", 100},     {"COUT", 100},
    {"FL1", 650},   {"SPLIT1", 300},  {"COL1", 1550}, {"COL2", 1550}, {"P1", 450},      {"PL1", 450},
    {"U1", 450},    {"B1.R1", 650},   {"B1.CYC", 700}, {"B1.COOL", 400}, {"PG1", 450},      {"K2", 450},
    {"ABS1", 1550}, {"COL3", 1550},   {"TOP1", 1550},
};

TEST_F(DrawingTest, SampleDrawingIsThePlant) {
  ASSERT_EQ(library.Load(SampleDrawing()), BGR_OK);
  ASSERT_EQ(library.NumberOfFlowsheets(), 2);
  BGRFlowsheetRecord sheet;
  ASSERT_EQ(library.GetFlowsheet(0, &sheet), 1);
  // Comparing as a C string works because the name is shorter than its 40-character field and so
  // ends in a zero byte.
  EXPECT_STREQ(sheet.name, "Main");
  ASSERT_EQ(library.GetFlowsheet(1, &sheet), 1);
  EXPECT_STREQ(sheet.name, "B1");

  std::map<std::string, BGRBlockRecord> blocks;
  for (const auto& [id, reach] : kPlantBlocks) {
    SCOPED_TRACE(id);
    // Indexing the map creates the record under its ID, and the library fills it in place for the
    // geometry checks below.
    ASSERT_EQ(library.GetBlockGraphic(id.c_str(), &blocks[id]), BGR_OK);
  }
  for (auto a = blocks.begin(); a != blocks.end(); ++a)
    for (auto b = std::next(a); b != blocks.end(); ++b) {
      // A dot in the ID marks a block inside B1. Blocks on different flowsheets may share
      // coordinates, so a pair is compared only when both IDs have a dot or both have none.
      if ((a->first.find('.') == std::string::npos) != (b->first.find('.') == std::string::npos)) continue;
      float distance = std::hypot(a->second.x - b->second.x, a->second.y - b->second.y);
      // CIN and COUT have a reach of 100 each, so 200 apart their circles just touch. Blocks with
      // a larger reach may still overlap under this rule.
      EXPECT_GE(distance, 200.0f) << a->first << " and " << b->first << " are drawn on one another";
    }

  // A point exactly at the reach still counts: (60, 80) from the centre of CIN is 100 away and is
  // near. A name missing from either map makes at() throw, so each block named in the stream table
  // needs an entry in kPlantBlocks.
  auto near = [&](const std::string& block, float x, float y) {
    const BGRBlockRecord& record = blocks.at(block);
    return std::hypot(x - record.x, y - record.y) <= kPlantBlocks.at(block);
  };
  for (const PlantStream& stream : kPlantStreams) {
    SCOPED_TRACE(stream.id);
    BGRStreamRecord record;
    ASSERT_EQ(library.GetStreamGraphic(stream.id, &record), BGR_OK);
    // Must hold before the last segment is fetched, because a count of 0 would make its index -1.
    ASSERT_GE(record.segment_count, 1);
    BGRLineRecord first, last;
    ASSERT_EQ(library.GetStreamLine(record.line_reference, 0, &first), BGR_OK);
    ASSERT_EQ(library.GetStreamLine(record.line_reference, record.segment_count - 1, &last), BGR_OK);
    // An empty name means that the stream comes in from the flowsheet's edge, where there is no
    // block to measure from.
    if (*stream.from) {
      EXPECT_TRUE(near(stream.from, first.x1, first.y1)) << "starts at " << stream.from;
    }
    if (*stream.to) {
      EXPECT_TRUE(near(stream.to, last.x2, last.y2)) << "ends at " << stream.to;
    }
    bool on_main = std::string(stream.sheet) == "Main";
    for (const auto& [id, reach] : kPlantBlocks) {
      // These compare text, not addresses, because id is a std::string.
      if (id == stream.from || id == stream.to || id == stream.joins) continue;
      if ((id.find('.') == std::string::npos) != on_main) continue;
      // Only the stream's two ends are tested, so a line may pass close to another block on its
      // way.
      EXPECT_FALSE(near(id, first.x1, first.y1) || near(id, last.x2, last.y2)) << "touches " << id;
    }
  }
}

}  // namespace
}  // namespace corvane::testing
