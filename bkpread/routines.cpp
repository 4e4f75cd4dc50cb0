// The library's exported routines over the one drawing the process holds.
#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "bkpread/bkpread.h"
#include "bkpread/drawing.h"
#include "bkpread/icons.h"
#include "com/codepage.h"

namespace {

using corvane::bkpread::Drawing;

std::optional<Drawing>& Loaded() {
  static std::optional<Drawing> drawing;
  return drawing;
}

std::string TextOf(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

extern "C" {

bgr_short BGRGetData(const char* file_name, bgr_int* layout) {
  if (!layout || *layout != BGR_LAYOUT_VERSION) return BGR_BAD_LAYOUT;
  try {
    Drawing drawing;
    bgr_short status = corvane::bkpread::LoadDrawing(com::FromCodePage(TextOf(file_name)), drawing);
    if (status != BGR_OK) return status;
    Loaded() = std::move(drawing);
    return BGR_OK;
  } catch (const std::bad_alloc&) {
    return BGR_OUT_OF_MEMORY;
  } catch (...) {
    return BGR_CANNOT_READ;
  }
}

bgr_short BGRFreeData(void) {
  Loaded().reset();
  return BGR_OK;
}

bgr_short BGRGetNumberOfFlowsheets(void) {
  if (!Loaded()) return 0;
  return static_cast<bgr_short>(Loaded()->flowsheets.size());
}

bgr_short BGRGetFlowsheet(bgr_short index, BGRFlowsheetRecord* record) {
  if (!Loaded() || !record || index < 0 || static_cast<std::size_t>(index) >= Loaded()->flowsheets.size()) return 0;
  *record = Loaded()->flowsheets[static_cast<std::size_t>(index)];
  return 1;
}

bgr_short BGRGetBlockGraphic(const char* block_id, BGRBlockRecord* record) {
  if (!Loaded()) return BGR_NOT_LOADED;
  if (!record) return BGR_NULL_RECORD;
  try {
    auto found = Loaded()->blocks.find(TextOf(block_id));
    if (found == Loaded()->blocks.end()) return BGR_NOT_FOUND;
    *record = found->second;
    return BGR_OK;
  } catch (const std::bad_alloc&) {
    return BGR_OUT_OF_MEMORY;
  }
}

bgr_short BGRGetVQIconName(const char* block_type, const char* icon_name, char* host_icon_name) {
  if (!host_icon_name) return BGR_OK;
  try {
    static const std::vector<corvane::bkpread::IconRule> kNoRules;
    const auto& rules = Loaded() ? Loaded()->icon_rules : kNoRules;
    std::string icon = corvane::bkpread::HostIconFor(rules, TextOf(block_type), TextOf(icon_name));
    std::memset(host_icon_name, 0, BGR_ICON_WIDTH);
    std::memcpy(host_icon_name, icon.data(), std::min<std::size_t>(icon.size(), BGR_ICON_WIDTH));
  } catch (const std::bad_alloc&) {
    std::memset(host_icon_name, 0, BGR_ICON_WIDTH);
  }
  return BGR_OK;
}

bgr_short BGRGetStreamGraphic(const char* stream_id, BGRStreamRecord* record) {
  if (!Loaded()) return BGR_NOT_LOADED;
  if (!record) return BGR_NULL_RECORD;
  try {
    auto found = Loaded()->stream_lines.find(TextOf(stream_id));
    if (found == Loaded()->stream_lines.end()) return BGR_NOT_FOUND;
    *record = Loaded()->lines[static_cast<std::size_t>(found->second - 1)].record;
    return BGR_OK;
  } catch (const std::bad_alloc&) {
    return BGR_OUT_OF_MEMORY;
  }
}

bgr_short BGRGetStreamLine(bgr_short line_reference, bgr_short segment, BGRLineRecord* record) {
  if (!Loaded()) return BGR_NOT_LOADED;
  if (!record) return BGR_NULL_RECORD;
  const auto& lines = Loaded()->lines;
  if (line_reference < 1 || static_cast<std::size_t>(line_reference) > lines.size()) return BGR_NOT_FOUND;
  const auto& segments = lines[static_cast<std::size_t>(line_reference - 1)].segments;
  if (segment < 0 || static_cast<std::size_t>(segment) >= segments.size()) return BGR_NO_SEGMENT;
  *record = segments[static_cast<std::size_t>(segment)];
  return BGR_OK;
}

}  // extern "C"
