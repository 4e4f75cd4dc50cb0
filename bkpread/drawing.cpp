#include "bkpread/drawing.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <unordered_set>
#include <utility>

#include <simdjson.h>

#include "com/ascii.h"
#include "com/codepage.h"

namespace corvane::bkpread {

namespace {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::object;

#define BGR_TRY(expression)                  \
  do {                                       \
    bgr_short status_ = (expression);        \
    if (status_ != BGR_OK) return status_;   \
  } while (0)

constexpr std::string_view kFormatName = "corvane-drawing";
constexpr std::int64_t kFormatVersion = 1;
constexpr std::size_t kMaxPoints = BGR_MAX_COUNT + 1;  // a line of n points has n - 1 segments

// The members of one JSON object, checked against the keys it may have: an unknown key or a key
// given twice makes the object invalid, so an object holds at most kMaxKeys members, kept in place.
class Members {
 public:
  static constexpr std::size_t kMaxKeys = 9;  // the most keys an object of the format may have

  template <std::size_t N>
  bgr_short Collect(element value, const std::string_view (&known)[N]) {
    static_assert(N <= kMaxKeys, "an object of more keys than Members holds");
    object members;
    if (value.get(members) != simdjson::SUCCESS) return BGR_NOT_A_DRAWING;
    for (auto member : members) {
      std::string_view key = member.key;
      if (std::find(std::begin(known), std::end(known), key) == std::end(known)) return BGR_NOT_A_DRAWING;
      if (Find(key)) return BGR_NOT_A_DRAWING;
      items_[count_++] = {key, member.value};  // known keys, each once: at most N
    }
    return BGR_OK;
  }
  std::optional<element> Find(std::string_view key) const {
    for (std::size_t i = 0; i < count_; ++i)
      if (items_[i].first == key) return items_[i].second;
    return std::nullopt;
  }

 private:
  std::array<std::pair<std::string_view, element>, kMaxKeys> items_;
  std::size_t count_ = 0;
};

// A text member as code-page bytes of at most `width` (no limit when 0), without zero bytes.
bgr_short ReadText(element value, std::size_t width, std::string& out) {
  std::string_view utf8;
  if (value.get(utf8) != simdjson::SUCCESS) return BGR_NOT_A_DRAWING;
  out = com::ToCodePage(utf8);
  if (out.find('\0') != std::string::npos) return BGR_NOT_A_DRAWING;
  if (width != 0 && out.size() > width) return BGR_TEXT_TOO_LONG;
  return BGR_OK;
}

bgr_short ReadId(element value, std::string& out) {
  BGR_TRY(ReadText(value, 0, out));
  return out.empty() ? BGR_NOT_A_DRAWING : BGR_OK;
}

bgr_short ReadSingle(element value, float& out) {
  double number = 0;
  if (value.get(number) != simdjson::SUCCESS) return BGR_NOT_A_DRAWING;
  if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) return BGR_OUT_OF_RANGE;
  out = static_cast<float>(number);
  return BGR_OK;
}

bgr_short ReadShort(element value, bgr_short& out) {
  std::int64_t number = 0;
  if (value.is_uint64() && !value.is_int64()) return BGR_OUT_OF_RANGE;
  if (value.get(number) != simdjson::SUCCESS) return BGR_NOT_A_DRAWING;
  if (number < INT16_MIN || number > INT16_MAX) return BGR_OUT_OF_RANGE;
  out = static_cast<bgr_short>(number);
  return BGR_OK;
}

// [x, y]
bgr_short ReadPoint(element value, float& x, float& y) {
  array pair;
  if (value.get(pair) != simdjson::SUCCESS || pair.size() != 2) return BGR_NOT_A_DRAWING;
  BGR_TRY(ReadSingle(pair.at(0).value_unsafe(), x));
  return ReadSingle(pair.at(1).value_unsafe(), y);
}

bgr_short ReadArray(const Members& members, std::string_view key, std::optional<array>& out) {
  auto value = members.Find(key);
  if (!value) return BGR_OK;
  array items;
  if (value->get(items) != simdjson::SUCCESS) return BGR_NOT_A_DRAWING;
  out = items;
  return BGR_OK;
}

// Copies code-page bytes into a fixed field; the field was zeroed, so a shorter text ends there.
template <std::size_t N>
void CopyText(char (&field)[N], const std::string& text) {
  std::memcpy(field, text.data(), std::min(text.size(), N));
}

class Parser {
 public:
  explicit Parser(Drawing& out) : out_(out) {}

  bgr_short Document(element root) {
    Members members;
    BGR_TRY(members.Collect(root, {"format", "version", "source", "icons", "flowsheets"}));
    auto format = members.Find("format");
    auto version = members.Find("version");
    auto flowsheets = members.Find("flowsheets");
    if (!format || !version || !flowsheets) return BGR_NOT_A_DRAWING;
    std::string_view format_name;
    std::int64_t version_number = 0;
    if (format->get(format_name) != simdjson::SUCCESS || format_name != kFormatName) return BGR_NOT_A_DRAWING;
    if (version->get(version_number) != simdjson::SUCCESS || version_number != kFormatVersion)
      return BGR_NOT_A_DRAWING;
    if (auto source = members.Find("source")) {
      std::string ignored;
      BGR_TRY(ReadText(*source, 0, ignored));
    }
    std::optional<array> icons;
    BGR_TRY(ReadArray(members, "icons", icons));
    if (icons)
      for (element icon : *icons) BGR_TRY(Icon(icon));
    array sheets;
    if (flowsheets->get(sheets) != simdjson::SUCCESS) return BGR_NOT_A_DRAWING;
    if (sheets.size() > BGR_MAX_COUNT) return BGR_TOO_MANY;
    for (element sheet : sheets) BGR_TRY(Flowsheet(sheet));
    return BGR_OK;
  }

 private:
  bgr_short Icon(element value) {
    Members members;
    BGR_TRY(members.Collect(value, {"type", "icon", "host_icon"}));
    auto type = members.Find("type");
    auto host_icon = members.Find("host_icon");
    if (!type || !host_icon) return BGR_NOT_A_DRAWING;
    IconRule rule;
    BGR_TRY(ReadId(*type, rule.type));
    rule.type = com::UpperAscii(rule.type);
    if (auto icon = members.Find("icon")) {
      BGR_TRY(ReadText(*icon, BGR_ICON_WIDTH, rule.icon));
    } else {
      rule.any_icon = true;
    }
    BGR_TRY(ReadText(*host_icon, BGR_ICON_WIDTH, rule.host_icon));
    if (rule.host_icon.empty()) return BGR_NOT_A_DRAWING;
    out_.icon_rules.push_back(std::move(rule));
    return BGR_OK;
  }

  bgr_short Flowsheet(element value) {
    Members members;
    BGR_TRY(members.Collect(value, {"name", "title", "blocks", "streams"}));
    auto name_value = members.Find("name");
    if (!name_value) return BGR_NOT_A_DRAWING;
    std::string name, title;
    BGR_TRY(ReadId(*name_value, name));
    if (name.size() > BGR_FLOWSHEET_NAME_WIDTH) return BGR_TEXT_TOO_LONG;
    if (auto title_value = members.Find("title")) BGR_TRY(ReadText(*title_value, BGR_FLOWSHEET_TITLE_WIDTH, title));
    if (!flowsheet_names_.insert(name).second) return BGR_DUPLICATE;

    BGRFlowsheetRecord record;
    std::memset(&record, 0, sizeof record);
    CopyText(record.name, name);
    CopyText(record.title, title);
    out_.flowsheets.push_back(record);

    std::optional<array> blocks, streams;
    BGR_TRY(ReadArray(members, "blocks", blocks));
    BGR_TRY(ReadArray(members, "streams", streams));
    if (blocks)
      for (element block : *blocks) BGR_TRY(Block(block, name));
    if (streams)
      for (element stream : *streams) BGR_TRY(Stream(stream, name));
    return BGR_OK;
  }

  bgr_short Block(element value, const std::string& flowsheet) {
    Members members;
    BGR_TRY(members.Collect(value, {"id", "type", "icon", "x", "y", "scale", "orientation", "label", "text"}));
    auto id_value = members.Find("id");
    auto type_value = members.Find("type");
    auto x = members.Find("x");
    auto y = members.Find("y");
    if (!id_value || !type_value || !x || !y) return BGR_NOT_A_DRAWING;
    std::string id, type, icon, text;
    BGR_TRY(ReadId(*id_value, id));
    BGR_TRY(ReadId(*type_value, type));
    if (!BelongsTo(id, flowsheet)) return BGR_WRONG_FLOWSHEET;

    BGRBlockRecord record;
    std::memset(&record, 0, sizeof record);
    record.scale = 1.0f;
    BGR_TRY(ReadSingle(*x, record.x));
    BGR_TRY(ReadSingle(*y, record.y));
    record.label_x = record.x;
    record.label_y = record.y;
    if (auto scale = members.Find("scale")) BGR_TRY(ReadSingle(*scale, record.scale));
    if (auto orientation = members.Find("orientation")) BGR_TRY(ReadShort(*orientation, record.orientation));
    if (auto label = members.Find("label")) BGR_TRY(ReadPoint(*label, record.label_x, record.label_y));
    if (auto icon_value = members.Find("icon")) BGR_TRY(ReadText(*icon_value, BGR_ICON_WIDTH, icon));
    if (auto text_value = members.Find("text")) BGR_TRY(ReadText(*text_value, BGR_TEXT_WIDTH, text));
    CopyText(record.text, text);
    CopyText(record.icon_name, icon);
    if (!out_.blocks.emplace(std::move(id), record).second) return BGR_DUPLICATE;
    return BGR_OK;
  }

  bgr_short Stream(element value, const std::string& flowsheet) {
    Members members;
    BGR_TRY(members.Collect(value, {"id", "type", "x", "y", "line", "text"}));
    auto id_value = members.Find("id");
    auto x = members.Find("x");
    auto y = members.Find("y");
    if (!id_value || !x || !y) return BGR_NOT_A_DRAWING;
    std::string id, type, text;
    BGR_TRY(ReadId(*id_value, id));
    if (auto type_value = members.Find("type")) BGR_TRY(ReadId(*type_value, type));
    if (!BelongsTo(id, flowsheet)) return BGR_WRONG_FLOWSHEET;
    if (out_.lines.size() >= BGR_MAX_COUNT) return BGR_TOO_MANY;

    StreamLine line;
    std::memset(&line.record, 0, sizeof line.record);
    BGR_TRY(ReadSingle(*x, line.record.x));
    BGR_TRY(ReadSingle(*y, line.record.y));
    if (auto text_value = members.Find("text")) BGR_TRY(ReadText(*text_value, BGR_TEXT_WIDTH, text));
    CopyText(line.record.text, text);

    std::optional<array> points;
    BGR_TRY(ReadArray(members, "line", points));
    if (points) {
      std::size_t count = points->size();
      if (count == 1) return BGR_NOT_A_DRAWING;
      if (count > kMaxPoints) return BGR_TOO_MANY;
      float previous_x = 0, previous_y = 0;
      bool first = true;
      line.segments.reserve(count > 0 ? count - 1 : 0);
      for (element point : *points) {
        float px = 0, py = 0;
        BGR_TRY(ReadPoint(point, px, py));
        if (!first) line.segments.push_back(BGRLineRecord{previous_x, previous_y, px, py});
        previous_x = px;
        previous_y = py;
        first = false;
      }
    }
    line.record.segment_count = static_cast<bgr_short>(line.segments.size());
    auto reference = static_cast<bgr_short>(out_.lines.size() + 1);
    line.record.line_reference = reference;
    if (!out_.stream_lines.emplace(std::move(id), reference).second) return BGR_DUPLICATE;
    out_.lines.push_back(std::move(line));
    return BGR_OK;
  }

  Drawing& out_;
  std::unordered_set<std::string> flowsheet_names_;
};

// The UTF-8 byte order mark a drawing file may begin with: no part of the document.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The parser's buffers are kept from load to load (the library serves one caller at a time), so a
// drawing loaded again and again costs no allocation of them; after a drawing larger than this
// they are given back, so that a large drawing does not hold its parse buffers for the process.
constexpr std::size_t kKeptParserCapacity = std::size_t{1} << 20;

simdjson::dom::parser& KeptParser() {
  static simdjson::dom::parser parser;
  return parser;
}

// Parses `size` bytes at `json`, which are followed by SIMDJSON_PADDING bytes the parser may read
// and which it may change (a byte order mark is blanked).
bgr_short ParsePadded(char* json, std::size_t size, Drawing& out) {
  if (std::string_view(json, size).substr(0, kByteOrderMark.size()) == kByteOrderMark)
    std::memset(json, ' ', kByteOrderMark.size());
  simdjson::dom::parser& parser = KeptParser();
  element root;
  bgr_short status = BGR_NOT_JSON;
  if (parser.parse(json, size, false).get(root) == simdjson::SUCCESS) {
    out = Drawing{};
    status = Parser(out).Document(root);
  }
  if (parser.capacity() > kKeptParserCapacity) parser = simdjson::dom::parser{};
  return status;
}

// Reads the ordinary file open on `fd` whole into `out`, with the parser's padding after it; `size`
// is the number of bytes read. False when it is not an ordinary file, unreadable or cut short
// while it was read.
bool ReadOpenFile(int fd, simdjson::padded_string& out, std::size_t& size) {
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const auto length = static_cast<std::size_t>(info.st_size);
  out = simdjson::padded_string(length);
  if (!out.data()) return false;  // no memory for it
  size = 0;
  while (size < length) {
    const ssize_t got = ::read(fd, out.data() + size, length - size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    size += static_cast<std::size_t>(got);
  }
  return true;
}

// ReadOpenFile of the file at `path`; false also when it is missing.
bool ReadPadded(const std::string& path, simdjson::padded_string& out, std::size_t& size) {
  // Not blocking: opening a pipe must not wait for a writer (it is refused as no ordinary file).
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool whole = ReadOpenFile(fd, out, size);
  ::close(fd);
  return whole;
}

}  // namespace

bool BelongsTo(std::string_view id, std::string_view flowsheet) {
  if (flowsheet == "Main") return id.find('.') == std::string_view::npos;
  if (id.size() <= flowsheet.size() + 1 || id.substr(0, flowsheet.size()) != flowsheet ||
      id[flowsheet.size()] != '.')
    return false;
  return id.substr(flowsheet.size() + 1).find('.') == std::string_view::npos;
}

bgr_short ParseDrawing(std::string_view json, Drawing& out) {
  simdjson::padded_string padded(json);
  return ParsePadded(padded.data(), json.size(), out);
}

bgr_short LoadDrawing(const std::string& path, Drawing& out) {
  simdjson::padded_string json;
  std::size_t size = 0;
  if (!ReadPadded(path, json, size)) return BGR_CANNOT_READ;
  return ParsePadded(json.data(), size, out);
}

}  // namespace corvane::bkpread
