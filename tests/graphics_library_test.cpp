// The component and the graphics library together, as a host meets them: a reader created through
// the store loads the sample drawing through VQBkpRead.so and answers its flowsheets, blocks and
// streams in the host's units.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/bkpread_library.h"
#include "tests/support/graphics_calls.h"
#include "tests/support/host_env.h"

namespace corvane::testing {
namespace {

class GraphicsLibraryTest : public ::testing::Test {
 protected:
  SHORT Open(const std::string& file) { return OpenDrawing(reader.get(), file); }

  std::optional<std::vector<std::string>> Flowsheets() { return FlowsheetNames(reader.get()); }

  com::Ref<IBlockGraphicInfo> Block(const std::string& id, const std::string& type, const std::string& sheet) {
    com::Bstr i(id), t(type), s(sheet);
    BSTR ir = i.get(), tr = t.get(), sr = s.get();
    com::Ref<IBlockGraphicInfo> info;
    EXPECT_EQ(reader->BlockGraphic(&ir, &tr, &sr, info.out()), S_OK);
    return info;
  }

  std::string Icon(IBlockGraphicInfo* info) {
    com::Bstr icon;
    EXPECT_EQ(info->get_IconName(icon.out()), S_OK);
    return icon.utf8();
  }

  HostEnvironment env;
  com::Ref<IVQMapperReader> reader = CreateRegisteredReader();
  std::string sample = SampleDrawing().string();
};

TEST_F(GraphicsLibraryTest, SampleDrawingIsServedInTheHostsUnits) {
  ASSERT_EQ(Open(sample), 0);
  EXPECT_EQ(Flowsheets(), (std::vector<std::string>{"Main", "B1"}));

  com::Ref<IBlockGraphicInfo> column = Block("COL1", "RADFRAC", "Main");
  ASSERT_TRUE(column);
  FLOAT x = 0, y = 0, scale = 0, angle = 9, dx = 0, dy = 9;
  VARIANT_BOOL flag = 7;
  EXPECT_EQ(column->get_X(&x), S_OK);
  EXPECT_EQ(column->get_Y(&y), S_OK);
  EXPECT_EQ(column->get_Scale(&scale), S_OK);
  EXPECT_EQ(column->get_Angle(&angle), S_OK);
  EXPECT_EQ(column->get_OrientationFlag(&flag), S_OK);
  EXPECT_EQ(column->get_OffsetX(&dx), S_OK);
  EXPECT_EQ(column->get_OffsetY(&dy), S_OK);
  EXPECT_FLOAT_EQ(x, 12.5f);
  EXPECT_FLOAT_EQ(y, 3.0f);
  EXPECT_EQ(scale, 1.0f);
  EXPECT_EQ(angle, 0.0f);
  EXPECT_EQ(flag, VARIANT_FALSE);
  EXPECT_FLOAT_EQ(dx, 0.75f);
  EXPECT_EQ(dy, 0.0f);
  EXPECT_EQ(Icon(column.get()), "COLUMN") << "the library's default for the model type";

  com::Ref<IBlockGraphicInfo> cooler = Block("B1.COOL", "HEATER", "B1");
  ASSERT_TRUE(cooler);
  EXPECT_EQ(Icon(cooler.get()), "COOLER") << "the drawing's own icon table";
  com::Ref<IBlockGraphicInfo> unknown_type = Block("MIX1", "USER2", "Main");
  ASSERT_TRUE(unknown_type);
  EXPECT_EQ(Icon(unknown_type.get()), "TRIANGLE") << "a type without a host icon keeps the drawing's icon";
  EXPECT_FALSE(Block("B1.R1", "RSTOIC", "Main"));
  EXPECT_FALSE(Block("MIX9", "MIXER", "Main"));

  com::Bstr stream("S7"), sheet("Main");
  BSTR stream_ref = stream.get(), sheet_ref = sheet.get();
  com::Ref<IStreamGraphicInfo> line;
  ASSERT_EQ(reader->StreamGraphic(&stream_ref, &sheet_ref, line.out()), S_OK);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->get_X(&x), S_OK);
  EXPECT_EQ(line->get_Y(&y), S_OK);
  EXPECT_FLOAT_EQ(x, 10.65f);
  EXPECT_FLOAT_EQ(y, 6.95f);
  LONG count = 0;
  EXPECT_EQ(line->get_PointCount(&count), S_OK);
  std::vector<std::pair<float, float>> points;
  for (LONG k = 1; k <= count; ++k) {
    FLOAT px = 0, py = 0;
    EXPECT_EQ(line->PointX(k, &px), S_OK);
    EXPECT_EQ(line->PointY(k, &py), S_OK);
    points.emplace_back(px, py);
  }
  EXPECT_EQ(points, (std::vector<std::pair<float, float>>{{10.0f, 5.6f}, {10.0f, 6.8f}, {11.25f, 6.8f}}));
}

TEST_F(GraphicsLibraryTest, LibraryStatusesReachTheHostAndASecondOpenIsRefused) {
  EXPECT_EQ(Open((env.Folder() / "missing.json").string()), BGR_CANNOT_READ);
  EXPECT_EQ(Open(env.WriteFile("bad.json", "{\"format\": ").string()), BGR_NOT_JSON);
  EXPECT_EQ(Open(env.WriteFile("long.json", R"({"format": "corvane-drawing", "version": 1,
      "flowsheets": [{"name": "Main", "blocks": [{"id": "M", "type": "MIXER", "x": 0, "y": 0,
      "icon": "SIXTEEN-CHARS-XX"}]}]})").string()),
            BGR_TEXT_TOO_LONG);
  EXPECT_EQ(Flowsheets(), std::nullopt);

  ASSERT_EQ(Open(sample), 0);
  EXPECT_EQ(Open(sample), 20);
  EXPECT_EQ(Flowsheets(), (std::vector<std::string>{"Main", "B1"}));
  SHORT closed = -1;
  EXPECT_EQ(reader->CloseGraphicsFile(&closed), S_OK);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(Flowsheets(), std::nullopt);
}

}  // namespace
}  // namespace corvane::testing
