// The drawing of one block or stream as the host receives it, driven through the interface with a
// scripted graphics library: coordinates and offsets, orientation codes, icon names, stream lines,
// and when the reader answers no object.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/graphics_calls.h"
#include "tests/support/graphics_script.h"
#include "tests/support/host_env.h"

namespace corvane::testing {
namespace {

using Calls = std::vector<std::string>;
using Points = std::vector<std::pair<float, float>>;

struct BlockAnswer {
  std::string id, icon;
  FLOAT x = 0, y = 0, scale = 0, angle = 0, offset_x = 0, offset_y = 0;
  VARIANT_BOOL flag = 7;
};

struct StreamAnswer {
  std::string id;
  FLOAT x = 0, y = 0;
  Points points;
};

class ItemGraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OpenDrawing(reader.get(), "plant.bkp"), 0);
    LibraryCalls().clear();
  }

  std::optional<BlockAnswer> Block(const std::string& id, const std::string& type, const std::string& sheet) {
    com::Bstr i(id), t(type), s(sheet);
    BSTR ir = i.get(), tr = t.get(), sr = s.get();
    com::Ref<IBlockGraphicInfo> info;
    EXPECT_EQ(reader->BlockGraphic(&ir, &tr, &sr, info.out()), S_OK);
    if (!info) return std::nullopt;
    BlockAnswer answer;
    com::Bstr answer_id, icon;
    EXPECT_EQ(info->get_ID(answer_id.out()), S_OK);
    EXPECT_EQ(info->get_IconName(icon.out()), S_OK);
    EXPECT_EQ(info->get_X(&answer.x), S_OK);
    EXPECT_EQ(info->get_Y(&answer.y), S_OK);
    EXPECT_EQ(info->get_Scale(&answer.scale), S_OK);
    EXPECT_EQ(info->get_Angle(&answer.angle), S_OK);
    EXPECT_EQ(info->get_OrientationFlag(&answer.flag), S_OK);
    EXPECT_EQ(info->get_OffsetX(&answer.offset_x), S_OK);
    EXPECT_EQ(info->get_OffsetY(&answer.offset_y), S_OK);
    answer.id = answer_id.utf8();
    answer.icon = icon.utf8();
    return answer;
  }

  std::optional<StreamAnswer> Stream(const std::string& id, const std::string& sheet) {
    com::Bstr i(id), s(sheet);
    BSTR ir = i.get(), sr = s.get();
    com::Ref<IStreamGraphicInfo> info;
    EXPECT_EQ(reader->StreamGraphic(&ir, &sr, info.out()), S_OK);
    if (!info) return std::nullopt;
    StreamAnswer answer;
    com::Bstr answer_id;
    EXPECT_EQ(info->get_ID(answer_id.out()), S_OK);
    answer.id = answer_id.utf8();
    EXPECT_EQ(info->get_X(&answer.x), S_OK);
    EXPECT_EQ(info->get_Y(&answer.y), S_OK);
    LONG count = 0;
    EXPECT_EQ(info->get_PointCount(&count), S_OK);
    for (LONG k = 1; k <= count; ++k) {
      FLOAT x = 0, y = 0;
      EXPECT_EQ(info->PointX(k, &x), S_OK);
      EXPECT_EQ(info->PointY(k, &y), S_OK);
      answer.points.emplace_back(x, y);
    }
    return answer;
  }

  Calls& LibraryCalls() { return graphics.script().calls; }
  GraphicsScript& Script() { return graphics.script(); }

  HostEnvironment env;
  ScriptedGraphics graphics;
  com::Ref<IVQMapperReader> reader = CreateInProcessReader();
};

TEST_F(ItemGraphicsTest, OrientationCodesBecomeAngleAndFlag) {
  struct Row {
    bgr_short code;
    float angle;
    VARIANT_BOOL flag;
  };
  const Row rows[] = {
      {1, 3.14159274f, VARIANT_TRUE},   {3, 1.57079637f, VARIANT_FALSE},  {4, -1.57079637f, VARIANT_FALSE},
      {5, 3.14159274f, VARIANT_FALSE},  {6, 4.71238899f, VARIANT_TRUE},   {7, -1.57079637f, VARIANT_FALSE},
      {0, 0.0f, VARIANT_FALSE},         {2, 0.0f, VARIANT_FALSE},         {-1, 0.0f, VARIANT_FALSE},
      {8, 0.0f, VARIANT_FALSE},         {32767, 0.0f, VARIANT_FALSE},     {-32768, 0.0f, VARIANT_FALSE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    Script().blocks["MIX1"] = BlockRecord(0, 0, 1, row.code, 0, 0, "TRIANGLE");
    auto answer = Block("MIX1", "MIXER", "Main");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->angle, row.angle);
    EXPECT_EQ(answer->flag, row.flag);
  }
}

TEST_F(ItemGraphicsTest, PositionsAreScaledAndTheSecondPositionBecomesAScaledOffset) {
  struct Row {
    float x, y, scale, label_x, label_y;
    float expect_x, expect_y, expect_offset_x, expect_offset_y;
  };
  const Row rows[] = {
      {12345, 0, 2, 12845, 0, 12.345f, 0, 1.0f, 0},
      {0, 0, 1, 0, 0, 0, 0, 0, 0},
      {-250, 123.5f, 1, -250, 123.5f, -0.25f, 0.1235f, 0, 0},
      {2000, 5000, 1, 2000, 4350, 2.0f, 5.0f, 0, -0.65f},
      {1000, 1000, 0.5f, 3000, -1000, 1.0f, 1.0f, 1.0f, -1.0f},
      {1000, 1000, 0, 3000, 3000, 1.0f, 1.0f, 0, 0},
      {0.000004f, 0.000006f, 1, 0, 0, 0.0f, 1e-8f, 0, -1e-8f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.x << "," << row.y << " scale " << row.scale);
    Script().blocks["B1.R1"] = BlockRecord(row.x, row.y, row.scale, 0, row.label_x, row.label_y, "");
    auto answer = Block("B1.R1", "RSTOIC", "B1");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->id, "B1.R1");
    EXPECT_FLOAT_EQ(answer->x, row.expect_x);
    EXPECT_FLOAT_EQ(answer->y, row.expect_y);
    EXPECT_EQ(answer->scale, row.scale) << "the scale is handed on unchanged";
    EXPECT_NEAR(answer->offset_x, row.expect_offset_x, 1e-6);
    EXPECT_NEAR(answer->offset_y, row.expect_offset_y, 1e-6);
  }
}

TEST_F(ItemGraphicsTest, IconNameIsTheLibrarysMappingOrTheRecordsOwn) {
  struct Row {
    std::string record_icon;  // the record's 15 bytes (shorter: zero-filled)
    std::string mapped;       // what the library writes into the 15-byte buffer
    std::string expected;
    std::string handed_icon;  // the record's icon as handed to the library
  };
  const Row rows[] = {
      {"TRIANGLE", "MIXER", "MIXER", "TRIANGLE"},
      {"TRIANGLE", "", "TRIANGLE", "TRIANGLE"},
      {" ICON1 ", "", " ICON1 ", " ICON1 "},
      {"TRAYS", "COLUMN   ", "COLUMN", "TRAYS"},
      {"TRAYS", "  VESSEL", "VESSEL", "TRAYS"},
      {"TRAYS", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO", "TRAYS"},
      {"TRAYS", "   ", "", "TRAYS"},
      {"TRAYS", std::string("AB\0CD", 5), "AB", "TRAYS"},
      {"ABCDEFGHIJKLMNO", "", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
      {std::string("A\0B", 3), "", "A", "A"},
      {"R\xE9" "ACT", "", "R\xC3\xA9" "ACT", "R\xE9" "ACT"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.record_icon + " / " + row.mapped);
    BGRBlockRecord record = BlockRecord(0, 0, 1, 0, 0, 0, row.record_icon);
    record.reserved2[0] = 'Z';  // bytes after the icon field are not part of it
    record.reserved2[1] = 'Z';
    Script().blocks["COL1"] = record;
    Script().host_icon = row.mapped;
    auto answer = Block("COL1", "RadFrac", "Main");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->icon, row.expected);
    EXPECT_EQ(Script().icon_call_type, "RadFrac") << "the block type as the host gave it";
    EXPECT_EQ(Script().icon_call_icon, row.handed_icon);
    EXPECT_EQ(Script().icon_call_buffer, std::string(BGR_ICON_WIDTH, '\0')) << "the buffer starts as zero bytes";
  }
}

TEST_F(ItemGraphicsTest, BlockIsAskedForByItsIdAndTheIconThenMapped) {
  Script().blocks["B1.CYC"] = BlockRecord(5000, 4000, 1, 0, 5650, 3700, "CYCLONE");
  ASSERT_TRUE(Block("B1.CYC", "CYCLONE", "B1"));
  EXPECT_EQ(LibraryCalls(), (Calls{"BGRGetBlockGraphic B1.CYC", "BGRGetVQIconName CYCLONE CYCLONE"}));
}

TEST_F(ItemGraphicsTest, NoBlockObjectOutsideItsFlowsheetOrWhenTheLibraryHasNone) {
  Script().blocks["MIX1"] = BlockRecord(1, 2, 1, 0, 1, 2, "TRIANGLE");
  Script().blocks["B1.R1"] = BlockRecord(1, 2, 1, 0, 1, 2, "FIXED-BED");
  Script().blocks["B1.B2.R2"] = BlockRecord(1, 2, 1, 0, 1, 2, "FIXED-BED");
  const std::pair<std::string, std::string> outside_rows[] = {
      {"B1.R1", "Main"}, {"MIX1", "B1"}, {"MIX1", "main"}, {"B1.B2.R2", "B1"}, {"B1.R1", "B1.B2"}, {"MIX1", ""},
  };
  for (const auto& [id, sheet] : outside_rows) {
    SCOPED_TRACE(id + " on " + sheet);
    EXPECT_FALSE(Block(id, "MIXER", sheet));
  }
  EXPECT_TRUE(LibraryCalls().empty()) << "an ID outside the flowsheet is not looked up";

  EXPECT_FALSE(Block("MIX2", "MIXER", "Main"));
  EXPECT_EQ(LibraryCalls(), (Calls{"BGRGetBlockGraphic MIX2"})) << "a block the library lacks maps no icon";
  EXPECT_TRUE(Block("B1.B2.R2", "RSTOIC", "B1.B2"));
}

TEST_F(ItemGraphicsTest, NoObjectsWithoutADrawing) {
  Script().blocks["MIX1"] = BlockRecord(1, 2, 1, 0, 1, 2, "TRIANGLE");
  Script().streams["S2"] = StreamRecord(1, 2, 0, 1);
  SHORT status = -1;
  ASSERT_EQ(reader->CloseGraphicsFile(&status), S_OK);
  LibraryCalls().clear();
  EXPECT_FALSE(Block("MIX1", "MIXER", "Main"));
  EXPECT_FALSE(Stream("S2", "Main"));
  EXPECT_TRUE(LibraryCalls().empty());
}

TEST_F(ItemGraphicsTest, StreamLineIsTheFirstStartAndTheEndOfEveryRealSegment) {
  struct Segment {
    bgr_short status;
    float x1, y1, x2, y2;
  };
  struct Row {
    const char* what;
    bgr_short count;
    std::vector<Segment> segments;
    Points expected;
  };
  const Row rows[] = {
      {"three segments, the middle one of zero length", 3,
       {{0, 0, 0, 1000, 0}, {0, 1000, 0, 1000, 0}, {0, 1000, 0, 1000, 500}},
       {{0, 0}, {1, 0}, {1, 0.5f}}},
      {"no segments", 0, {}, {}},
      {"a negative count", -2, {{0, 0, 0, 1000, 0}}, {}},
      {"the first segment not served: no start point", 2,
       {{BGR_NO_SEGMENT, 0, 0, 1000, 0}, {0, 1000, 0, 2000, 0}},
       {{2, 0}}},
      {"a middle segment not served", 3,
       {{0, 0, 0, 1000, 0}, {7, 1000, 0, 1000, 1000}, {0, 1000, 1000, 2000, 1000}},
       {{0, 0}, {1, 0}, {2, 1}}},
      {"a first segment of zero length keeps its start", 2,
       {{0, 500, 500, 500, 500}, {0, 500, 500, 800, 500}},
       {{0.5f, 0.5f}, {0.8f, 0.5f}}},
      {"segments that do not meet are not checked", 2,
       {{0, 0, 0, 1000, 0}, {0, 3000, 0, 3000, 1000}},
       {{0, 0}, {1, 0}, {3, 1}}},
      {"a change in y alone is a real segment", 1, {{0, 250, -250, 250, 750}}, {{0.25f, -0.25f}, {0.25f, 0.75f}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Script().segments.clear();
    Script().streams["B1.S2"] = StreamRecord(3350, 4150, row.count, 7);
    for (std::size_t k = 0; k < row.segments.size(); ++k) {
      const Segment& s = row.segments[k];
      Script().segments[{7, static_cast<bgr_short>(k)}] = {s.status, {s.x1, s.y1, s.x2, s.y2}};
    }
    auto answer = Stream("B1.S2", "B1");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->id, "B1.S2");
    EXPECT_FLOAT_EQ(answer->x, 3.35f);
    EXPECT_FLOAT_EQ(answer->y, 4.15f);
    ASSERT_EQ(answer->points.size(), row.expected.size());
    for (std::size_t k = 0; k < row.expected.size(); ++k) {
      EXPECT_FLOAT_EQ(answer->points[k].first, row.expected[k].first) << "point " << k;
      EXPECT_FLOAT_EQ(answer->points[k].second, row.expected[k].second) << "point " << k;
    }
  }
}

TEST_F(ItemGraphicsTest, StreamSegmentsAreAskedForWithTheRecordsLineReference) {
  Script().streams["S7"] = StreamRecord(10650, 6950, 2, 12);
  Script().segments[{12, 0}] = {BGR_OK, {10000, 5600, 10000, 6800}};
  Script().segments[{12, 1}] = {BGR_OK, {10000, 6800, 11250, 6800}};
  auto answer = Stream("S7", "Main");
  ASSERT_TRUE(answer);
  EXPECT_EQ(LibraryCalls(), (Calls{"BGRGetStreamGraphic S7", "BGRGetStreamLine 12 0", "BGRGetStreamLine 12 1"}));
  EXPECT_EQ(answer->points.size(), 3u);
}

TEST_F(ItemGraphicsTest, NoStreamObjectOutsideItsFlowsheetOrWhenTheLibraryHasNone) {
  Script().streams["S4"] = StreamRecord(1, 2, 0, 1);
  Script().streams["B1.S1"] = StreamRecord(1, 2, 0, 2);
  EXPECT_FALSE(Stream("S4", "B1"));
  EXPECT_FALSE(Stream("B1.S1", "Main"));
  EXPECT_FALSE(Stream("B1.S1", "B"));
  EXPECT_TRUE(LibraryCalls().empty());
  EXPECT_FALSE(Stream("S5", "Main"));
  EXPECT_EQ(LibraryCalls(), (Calls{"BGRGetStreamGraphic S5"}));
  EXPECT_TRUE(Stream("B1.S1", "B1"));
}

TEST_F(ItemGraphicsTest, LibraryFailuresReachTheHostAsTheFailureOfTheCall) {
  Script().streams["S2"] = StreamRecord(1, 2, 1, 1);
  Script().blocks["MIX1"] = BlockRecord(1, 2, 1, 0, 1, 2, "TRIANGLE");
  graphics.table().BGRGetStreamLine = nullptr;
  graphics.table().BGRGetVQIconName = nullptr;

  com::Bstr stream("S2"), block("MIX1"), type("MIXER"), sheet("Main");
  BSTR stream_ref = stream.get(), block_ref = block.get(), type_ref = type.get(), sheet_ref = sheet.get();
  com::Ref<IStreamGraphicInfo> stream_info;
  EXPECT_EQ(reader->StreamGraphic(&stream_ref, &sheet_ref, stream_info.out()), static_cast<HRESULT>(0x80040201u));
  EXPECT_FALSE(stream_info);
  EXPECT_EQ(com::TakeErrorDescription(), "Routine BGRGetStreamLine not found in VQBkpRead.so");

  com::Ref<IBlockGraphicInfo> block_info;
  EXPECT_EQ(reader->BlockGraphic(&block_ref, &type_ref, &sheet_ref, block_info.out()),
            static_cast<HRESULT>(0x80040201u));
  EXPECT_FALSE(block_info);
  EXPECT_EQ(com::TakeErrorDescription(), "Routine BGRGetVQIconName not found in VQBkpRead.so");
  EXPECT_TRUE(env.Messages().empty());
}

}  // namespace
}  // namespace corvane::testing
