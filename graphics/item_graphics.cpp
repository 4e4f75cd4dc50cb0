// The drawing of one block or one stream on one flowsheet, in the host's units.
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "outside/graphics.h"
#include "reader/corvane_reader.h"
#include "reader/guard.h"
#include "reader/host_objects.h"
#include "reader/text.h"

namespace corvane {

namespace {

// A fixed text field of the library as UTF-8, cut at its first zero.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  return StripNull(com::FromCodePage(std::string_view(field, N)));
}

// The icon the host shows: the library's mapping of the block type and the record's icon, trimmed,
// or the record's own icon (untrimmed) when the library maps it to nothing.
std::string IconName(outside::GraphicsBinding& graphics, const std::string& block_type,
                     const std::string& record_icon) {
  char mapped[BGR_ICON_WIDTH];
  std::memset(mapped, 0, sizeof mapped);
  std::string type = com::ToCodePage(block_type);
  std::string icon = com::ToCodePage(record_icon);
  graphics.BGRGetVQIconName(type.c_str(), icon.c_str(), mapped);
  std::string text = FieldText(mapped);
  return text.empty() ? record_icon : std::string(TrimBlanks(text));
}

}  // namespace

void CorvaneReader::DecodeOrientation(SHORT Code, FLOAT& Angle, VARIANT_BOOL& Flag) const {
  const FLOAT half_turn = Pi;
  const FLOAT quarter_turn = Pi / 2;
  Angle = 0;
  Flag = VARIANT_FALSE;
  switch (Code) {
    case 1: Angle = half_turn; Flag = VARIANT_TRUE; break;
    case 3: Angle = quarter_turn; break;
    case 4: Angle = -quarter_turn; break;
    case 5: Angle = half_turn; break;
    case 6: Angle = quarter_turn + half_turn; Flag = VARIANT_TRUE; break;
    case 7: Angle = -quarter_turn; break;
    default: break;
  }
}

HRESULT CorvaneReader::BlockGraphic(BSTR* BlockID, BSTR* BlockType, BSTR* sFlowsheetName,
                                    IBlockGraphicInfo** result) {
  CORVANE_REQUIRE_OUT(result);
  *result = nullptr;
  return Guard([&] {
    std::string id = ReadText(BlockID);
    if (!GraphicsOpen || !InFlowsheet(id, ReadText(sFlowsheetName))) return;
    outside::GraphicsBinding& graphics = outside::Graphics();
    BGRBlockRecord record;
    std::memset(&record, 0, sizeof record);
    std::optional<std::string> id_bytes = outside::ZeroTerminated(id);
    if (!id_bytes || graphics.BGRGetBlockGraphic(id_bytes->c_str(), &record) != 0) return;

    std::string icon = IconName(graphics, ReadText(BlockType), FieldText(record.icon_name));
    FLOAT angle = 0;
    VARIANT_BOOL flag = VARIANT_FALSE;
    DecodeOrientation(record.orientation, angle, flag);

    auto info = CreateHostObject<IBlockGraphicInfo>(host::CLSID_BlockGraphicInfo, "BlockGraphicInfo");
    com::Bstr id_text(id), icon_text(icon);
    CheckHost(info->put_ID(id_text.get()), "BlockGraphicInfo.ID");
    CheckHost(info->put_X(ScaleCoordinate(record.x)), "BlockGraphicInfo.X");
    CheckHost(info->put_Y(ScaleCoordinate(record.y)), "BlockGraphicInfo.Y");
    CheckHost(info->put_Scale(record.scale), "BlockGraphicInfo.Scale");
    CheckHost(info->put_Angle(angle), "BlockGraphicInfo.Angle");
    CheckHost(info->put_OrientationFlag(flag), "BlockGraphicInfo.OrientationFlag");
    CheckHost(info->put_IconName(icon_text.get()), "BlockGraphicInfo.IconName");

    // The second position relative to the block, scaled: from what the object now holds.
    FLOAT x = 0, y = 0, scale = 0;
    CheckHost(info->get_X(&x), "BlockGraphicInfo.X");
    CheckHost(info->get_Scale(&scale), "BlockGraphicInfo.Scale");
    DOUBLE offset_x = (static_cast<DOUBLE>(ScaleCoordinate(record.label_x)) - x) * scale;
    CheckHost(info->put_OffsetX(static_cast<FLOAT>(offset_x)), "BlockGraphicInfo.OffsetX");
    CheckHost(info->get_Y(&y), "BlockGraphicInfo.Y");
    CheckHost(info->get_Scale(&scale), "BlockGraphicInfo.Scale");
    DOUBLE offset_y = (static_cast<DOUBLE>(ScaleCoordinate(record.label_y)) - y) * scale;
    CheckHost(info->put_OffsetY(static_cast<FLOAT>(offset_y)), "BlockGraphicInfo.OffsetY");
    *result = info.release();
  });
}

HRESULT CorvaneReader::StreamGraphic(BSTR* strStreamID, BSTR* sFlowsheetName, IStreamGraphicInfo** result) {
  CORVANE_REQUIRE_OUT(result);
  *result = nullptr;
  return Guard([&] {
    std::string id = ReadText(strStreamID);
    if (!GraphicsOpen || !InFlowsheet(id, ReadText(sFlowsheetName))) return;
    outside::GraphicsBinding& graphics = outside::Graphics();
    BGRStreamRecord record;
    std::memset(&record, 0, sizeof record);
    std::optional<std::string> id_bytes = outside::ZeroTerminated(id);
    if (!id_bytes || graphics.BGRGetStreamGraphic(id_bytes->c_str(), &record) != 0) return;

    auto info = CreateHostObject<IStreamGraphicInfo>(host::CLSID_StreamGraphicInfo, "StreamGraphicInfo");
    com::Bstr id_text(id);
    CheckHost(info->put_ID(id_text.get()), "StreamGraphicInfo.ID");
    CheckHost(info->put_X(ScaleCoordinate(record.x)), "StreamGraphicInfo.X");
    CheckHost(info->put_Y(ScaleCoordinate(record.y)), "StreamGraphicInfo.Y");

    // The start of the first segment read, then the end of every segment of non-zero length.
    const SHORT segment_count = record.segment_count;
    const SHORT line_reference = record.line_reference;
    for (SHORT k = 0; k < segment_count; ++k) {
      BGRLineRecord line;
      std::memset(&line, 0, sizeof line);
      if (graphics.BGRGetStreamLine(line_reference, k, &line) != 0) continue;
      LONG position = 0;
      if (k == 0)
        CheckHost(info->AddPoint(ScaleCoordinate(line.x1), ScaleCoordinate(line.y1), &position),
                  "StreamGraphicInfo.AddPoint");
      if (line.x1 != line.x2 || line.y1 != line.y2)
        CheckHost(info->AddPoint(ScaleCoordinate(line.x2), ScaleCoordinate(line.y2), &position),
                  "StreamGraphicInfo.AddPoint");
    }
    *result = info.release();
  });
}

}  // namespace corvane
