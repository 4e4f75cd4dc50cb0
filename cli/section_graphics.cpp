#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cli/sections.h"

#include "cli/installation.h"

namespace corvane::cli {

namespace {

constexpr std::string_view kTopFlowsheet = "Main";

// The flowsheet an item ID lies in: "Main" for an ID without ".", else the ID up to its last "."
// (B1.S3 lies in B1, B1.B2.S3 in B1.B2). An ID qualified with "Main" lies in none: the top level is
// "Main" only for IDs without a level.
std::optional<std::string_view> FlowsheetOf(std::string_view id) {
  const std::size_t last = id.rfind('.');
  if (last == std::string_view::npos) return kTopFlowsheet;
  if (id.substr(0, last) == kTopFlowsheet) return std::nullopt;
  return id.substr(0, last);
}

std::string_view IdOf(const ListedBlock& block) { return block.id; }
std::string_view IdOf(const std::string& stream) { return stream; }

// The items of a list by the flowsheet they lie in, each flowsheet's in list order. The reader
// answers no object for an item on any other flowsheet, so each flowsheet is asked only for these:
// the work grows with the items and the flowsheets, not with their product.
template <class Item>
using ItemsByFlowsheet = std::unordered_map<std::string_view, std::vector<const Item*>>;

template <class Item>
ItemsByFlowsheet<Item> ByFlowsheet(const std::vector<Item>& items) {
  ItemsByFlowsheet<Item> sheets;
  for (const Item& item : items)
    if (std::optional<std::string_view> sheet = FlowsheetOf(IdOf(item))) sheets[*sheet].push_back(&item);
  return sheets;
}

template <class Item>
const std::vector<const Item*>& ItemsOn(const ItemsByFlowsheet<Item>& sheets, const std::string& name) {
  static const std::vector<const Item*> kNone;
  auto found = sheets.find(name);
  return found == sheets.end() ? kNone : found->second;
}

Json BlockEntry(IBlockGraphicInfo* info, const std::string& id, HRESULT& hr) {
  com::Bstr icon;
  FLOAT x = 0, y = 0, scale = 0, angle = 0, dx = 0, dy = 0;
  VARIANT_BOOL flag = VARIANT_FALSE;
  if (FAILED(hr = info->get_IconName(icon.out())) || FAILED(hr = info->get_X(&x)) || FAILED(hr = info->get_Y(&y)) ||
      FAILED(hr = info->get_Scale(&scale)) || FAILED(hr = info->get_Angle(&angle)) ||
      FAILED(hr = info->get_OrientationFlag(&flag)) || FAILED(hr = info->get_OffsetX(&dx)) ||
      FAILED(hr = info->get_OffsetY(&dy)))
    return Json();
  Json entry = Json::MakeObject();
  entry.Set("id", id);
  entry.Set("icon", icon.utf8());
  entry.Set("x", Json::Single(x));
  entry.Set("y", Json::Single(y));
  entry.Set("scale", Json::Single(scale));
  entry.Set("angle", Json::Single(angle));
  entry.Set("flag", flag != VARIANT_FALSE);
  entry.Set("offset_x", Json::Single(dx));
  entry.Set("offset_y", Json::Single(dy));
  return entry;
}

Json StreamEntry(IStreamGraphicInfo* info, const std::string& id, HRESULT& hr) {
  FLOAT x = 0, y = 0;
  LONG count = 0;
  if (FAILED(hr = info->get_X(&x)) || FAILED(hr = info->get_Y(&y)) || FAILED(hr = info->get_PointCount(&count)))
    return Json();
  Json points = Json::MakeArray();
  for (LONG i = 1; i <= count; ++i) {
    FLOAT px = 0, py = 0;
    if (FAILED(hr = info->PointX(i, &px)) || FAILED(hr = info->PointY(i, &py))) return Json();
    Json point = Json::MakeArray();
    point.Append(Json::Single(px));
    point.Append(Json::Single(py));
    points.Append(std::move(point));
  }
  Json entry = Json::MakeObject();
  entry.Set("id", id);
  entry.Set("x", Json::Single(x));
  entry.Set("y", Json::Single(y));
  entry.Set("points", std::move(points));
  return entry;
}

Json Flowsheet(ImportContext& context, const std::string& name, const ItemsByFlowsheet<ListedBlock>& blocks_by_sheet,
               const ItemsByFlowsheet<std::string>& streams_by_sheet) {
  Json sheet = Json::MakeObject();
  sheet.Set("name", name);
  Json& blocks = sheet.Set("blocks", Json::MakeArray());
  com::Bstr sheet_name = Text(name);
  BSTR sheet_ref = sheet_name.get();
  for (const ListedBlock* listed : ItemsOn(blocks_by_sheet, name)) {
    const ListedBlock& block = *listed;
    com::Bstr id = Text(block.id), type = Text(block.type);
    BSTR id_ref = id.get(), type_ref = type.get();
    com::Ref<IBlockGraphicInfo> info;
    if (context.Ask("BlockGraphic", block.id, [&] { return context.reader()->BlockGraphic(&id_ref, &type_ref, &sheet_ref, info.out()); }) != CallOutcome::Answered || !info)
      continue;
    HRESULT hr = S_OK;
    Json entry = BlockEntry(info.get(), block.id, hr);
    if (context.Check(hr, "BlockGraphicInfo", block.id) == CallOutcome::Answered) blocks.Append(std::move(entry));
  }
  Json& streams = sheet.Set("streams", Json::MakeArray());
  for (const std::string* listed : ItemsOn(streams_by_sheet, name)) {
    const std::string& stream = *listed;
    com::Bstr id = Text(stream);
    BSTR id_ref = id.get();
    com::Ref<IStreamGraphicInfo> info;
    if (context.Ask("StreamGraphic", stream, [&] { return context.reader()->StreamGraphic(&id_ref, &sheet_ref, info.out()); }) !=
            CallOutcome::Answered ||
        !info)
      continue;
    HRESULT hr = S_OK;
    Json entry = StreamEntry(info.get(), stream, hr);
    if (context.Check(hr, "StreamGraphicInfo", stream) == CallOutcome::Answered) streams.Append(std::move(entry));
  }
  return sheet;
}

}  // namespace

void ImportFlowsheets(ImportContext& context, const std::string& drawing, const std::string& shown) {
  IVQMapperReader* reader = context.reader();
  com::Bstr file = Text(drawing);
  BSTR file_ref = file.get();
  SHORT status = 0;
  if (context.Ask("OpenGraphicsFile", shown, [&] { return reader->OpenGraphicsFile(&file_ref, &status); }) != CallOutcome::Answered)
    return;
  if (status != 0) {
    com::SetErrorDescription("corvane", "the drawing could not be loaded: status " + std::to_string(status) + ": " +
                                            DrawingStatusMeaning(status));
    context.Check(E_FAIL, "OpenGraphicsFile", shown);
    return;
  }
  com::Ref<IFlowsheetIDList> list;
  if (context.Ask("FlowsheetIDs", {}, [&] { return reader->FlowsheetIDs(list.out()); }) == CallOutcome::Answered && list) {
    JsonSink& out = context.out();
    out.Key("flowsheets");
    out.BeginArray(JsonSink::Layout::kLines);
    const ItemsByFlowsheet<ListedBlock> blocks = ByFlowsheet(context.inventory().blocks);
    const ItemsByFlowsheet<std::string> streams = ByFlowsheet(context.inventory().streams);
    LONG count = 0;
    if (context.Check(list->get_Count(&count), "FlowsheetIDList.Count") == CallOutcome::Answered) {
      for (LONG i = 1; i <= count; ++i) {
        com::Bstr name;
        if (context.Check(list->Item(i, name.out()), "FlowsheetIDList.Item") != CallOutcome::Answered) continue;
        out.Value(Flowsheet(context, name.utf8(), blocks, streams));
        if (context.Stopped()) break;
      }
    }
    out.EndArray();
  }
  SHORT closed = 0;
  context.Ask("CloseGraphicsFile", {}, [&] { return reader->CloseGraphicsFile(&closed); });
}

}  // namespace corvane::cli
