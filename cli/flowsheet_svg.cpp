#include "cli/flowsheet_svg.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include "cli/svg_icons.h"
#include "cli/svg_text.h"

namespace corvane::cli {

namespace {

constexpr double kPixelsPerUnit = 60;  // one host unit, 1000 drawing units
constexpr double kMargin = 36;         // pixels around the drawing
constexpr double kTitleBand = 34;      // pixels above it for the flowsheet's name
constexpr double kIconStroke = 1.4;    // pixels
constexpr double kStreamStroke = 1.6;  // pixels
constexpr double kBlockFont = 12;      // pixels
constexpr double kStreamFont = 10.5;   // pixels
constexpr double kCharWidth = 0.6;     // of the font size, for the room a label takes
constexpr double kPi = 3.14159265358979323846;

struct Point {
  double x = 0, y = 0;
};

struct Block {
  std::string id, icon;
  double x = 0, y = 0, scale = 1, angle = 0, offset_x = 0, offset_y = 0;
  bool flag = false;
};

struct Stream {
  std::string id, kind;
  double x = 0, y = 0;
  std::vector<Point> points;
};

struct Style {
  const char* color;
  const char* dashes;  // empty for a solid line
};

Style StyleOf(const std::string& kind) {
  if (kind == "HEAT") return {"#c62828", "7 4"};
  if (kind == "WORK") return {"#2e7d32", "9 3 2 3"};
  return {"#1a237e", ""};
}

std::string MarkerOf(const std::string& kind) {
  if (kind == "HEAT") return "arrow-heat";
  if (kind == "WORK") return "arrow-work";
  return "arrow-material";
}

double Number(const Json& object, const char* key, double fallback = 0) {
  const Json* value = object.Find(key);
  const double* number = value ? value->AsNumber() : nullptr;
  return number && std::isfinite(*number) ? *number : fallback;
}

std::string Text(const Json& object, const char* key) {
  const Json* value = object.Find(key);
  const std::string* text = value ? value->AsString() : nullptr;
  return text ? *text : std::string();
}

const Json::Array* ArrayOf(const Json& object, const char* key) {
  const Json* value = object.Find(key);
  return value && value->IsArray() ? &value->array() : nullptr;
}

std::vector<Block> BlocksOf(const Json& flowsheet) {
  std::vector<Block> blocks;
  if (const Json::Array* entries = ArrayOf(flowsheet, "blocks")) {
    for (const Json& entry : *entries) {
      Block block;
      block.id = Text(entry, "id");
      block.icon = Text(entry, "icon");
      block.x = Number(entry, "x");
      block.y = Number(entry, "y");
      block.scale = Number(entry, "scale", 1);
      block.angle = Number(entry, "angle");
      block.offset_x = Number(entry, "offset_x");
      block.offset_y = Number(entry, "offset_y");
      const Json* flag = entry.Find("flag");
      block.flag = flag && flag->AsBool() && *flag->AsBool();
      blocks.push_back(std::move(block));
    }
  }
  return blocks;
}

std::vector<Stream> StreamsOf(const Json& flowsheet, const StreamKinds& kinds) {
  std::vector<Stream> streams;
  if (const Json::Array* entries = ArrayOf(flowsheet, "streams")) {
    for (const Json& entry : *entries) {
      Stream stream;
      stream.id = Text(entry, "id");
      auto kind = kinds.find(stream.id);
      stream.kind = kind == kinds.end() ? "MATERIAL" : kind->second;
      stream.x = Number(entry, "x");
      stream.y = Number(entry, "y");
      if (const Json::Array* points = ArrayOf(entry, "points")) {
        for (const Json& point : *points) {
          if (!point.IsArray() || point.array().size() != 2) continue;
          const double* px = point.array()[0].AsNumber();
          const double* py = point.array()[1].AsNumber();
          if (px && py && std::isfinite(*px) && std::isfinite(*py)) stream.points.push_back({*px, *py});
        }
      }
      streams.push_back(std::move(stream));
    }
  }
  return streams;
}

// The scale an icon is drawn at: a scale of zero or one that is not a number would hide it.
double DrawnScale(double scale) { return std::isfinite(scale) && scale != 0 ? std::fabs(scale) : 1; }

// The region the picture covers, in host units.
class Bounds {
 public:
  void Add(double x, double y) {
    min_x_ = std::min(min_x_, x);
    max_x_ = std::max(max_x_, x);
    min_y_ = std::min(min_y_, y);
    max_y_ = std::max(max_y_, y);
  }
  void AddBox(double x, double y, double half_width, double half_height) {
    Add(x - half_width, y - half_height);
    Add(x + half_width, y + half_height);
  }
  // A label of `characters` at `font` pixels, centred on (x, y).
  void AddLabel(double x, double y, std::size_t characters, double font) {
    AddBox(x, y, characters * font * kCharWidth / 2 / kPixelsPerUnit, font / kPixelsPerUnit);
  }
  bool Empty() const { return min_x_ > max_x_; }
  double MinX() const { return Empty() ? 0 : min_x_; }
  double MaxY() const { return Empty() ? 0 : max_y_; }
  double Width() const { return Empty() ? 0 : max_x_ - min_x_; }
  double Height() const { return Empty() ? 0 : max_y_ - min_y_; }

 private:
  double min_x_ = std::numeric_limits<double>::infinity();
  double max_x_ = -std::numeric_limits<double>::infinity();
  double min_y_ = std::numeric_limits<double>::infinity();
  double max_y_ = -std::numeric_limits<double>::infinity();
};

// Host units (y upwards) to pixels (y downwards).
class Canvas {
 public:
  explicit Canvas(const Bounds& bounds) : min_x_(bounds.MinX()), max_y_(bounds.MaxY()) {}
  double X(double x) const { return (x - min_x_) * kPixelsPerUnit + kMargin; }
  double Y(double y) const { return (max_y_ - y) * kPixelsPerUnit + kMargin + kTitleBand; }
  std::string At(double x, double y) const { return SvgNumber(X(x)) + "," + SvgNumber(Y(y)); }

 private:
  double min_x_, max_y_;
};

void WriteLabel(std::ostream& out, double x, double y, double font, const char* color, const char* weight,
                const std::string& text) {
  out << "<text x=\"" << SvgNumber(x) << "\" y=\"" << SvgNumber(y) << "\" font-size=\"" << SvgNumber(font)
      << "\" font-weight=\"" << weight << "\" fill=\"" << color
      << "\" text-anchor=\"middle\" dominant-baseline=\"central\" stroke=\"#ffffff\" stroke-width=\"3\" "
         "stroke-linejoin=\"round\" paint-order=\"stroke\">"
      << XmlEscaped(text) << "</text>";
}

void WriteMarkers(std::ostream& out, const std::string& prefix) {
  out << "<defs>";
  for (const char* kind : {"MATERIAL", "HEAT", "WORK"}) {
    out << "<marker id=\"" << XmlEscaped(prefix) << MarkerOf(kind)
        << "\" viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\" markerWidth=\"6.5\" markerHeight=\"6.5\" "
           "orient=\"auto\"><path d=\"M0,0 L10,5 L0,10 L2.5,5 Z\" fill=\""
        << StyleOf(kind).color << "\"/></marker>";
  }
  out << "</defs>\n";
}

void WriteStream(std::ostream& out, const Canvas& canvas, const Stream& stream, const std::string& prefix) {
  Style style = StyleOf(stream.kind);
  out << "<g class=\"stream\" data-id=\"" << XmlEscaped(stream.id) << "\" data-kind=\"" << XmlEscaped(stream.kind)
      << "\"><title>" << XmlEscaped(stream.id) << "</title>";
  if (stream.points.size() >= 2) {
    out << "<polyline points=\"";
    for (std::size_t i = 0; i < stream.points.size(); ++i)
      out << (i ? " " : "") << canvas.At(stream.points[i].x, stream.points[i].y);
    out << "\" fill=\"none\" stroke=\"" << style.color << "\" stroke-width=\"" << SvgNumber(kStreamStroke)
        << "\" stroke-linejoin=\"round\"";
    if (*style.dashes) out << " stroke-dasharray=\"" << style.dashes << "\"";
    out << " marker-end=\"url(#" << XmlEscaped(prefix) << MarkerOf(stream.kind) << ")\"/>";
  }
  WriteLabel(out, canvas.X(stream.x), canvas.Y(stream.y), kStreamFont, style.color, "normal", stream.id);
  out << "</g>\n";
}

void WriteBlock(std::ostream& out, const Canvas& canvas, const Block& block) {
  double scale = DrawnScale(block.scale);
  double degrees = -block.angle * 180 / kPi;  // counter-clockwise with y upwards
  double size = kPixelsPerUnit * scale;
  out << "<g class=\"block\" data-id=\"" << XmlEscaped(block.id) << "\" data-icon=\"" << XmlEscaped(block.icon)
      << "\"><title>" << XmlEscaped(block.id) << " (" << XmlEscaped(block.icon) << ")</title>";
  out << "<g transform=\"translate(" << canvas.At(block.x, block.y) << ") rotate(" << SvgNumber(degrees)
      << ") scale(" << SvgNumber(block.flag ? -size : size) << "," << SvgNumber(size) << ")\">";
  WriteIconShape(out, block.icon, kIconStroke / size);
  out << "</g>";
  WriteLabel(out, canvas.X(block.x + block.offset_x), canvas.Y(block.y + block.offset_y), kBlockFont, "#263238",
             "bold", block.id);
  out << "</g>\n";
}

}  // namespace

std::string FlowsheetSvg(const Json& flowsheet, const StreamKinds& kinds, const SvgOptions& options) {
  std::string name = Text(flowsheet, "name");
  std::vector<Block> blocks = BlocksOf(flowsheet);
  std::vector<Stream> streams = StreamsOf(flowsheet, kinds);

  Bounds bounds;
  for (const Block& block : blocks) {
    IconExtent extent = ExtentOf(block.icon);
    double scale = DrawnScale(block.scale);
    double reach = std::hypot(extent.half_width, extent.half_height) * scale;
    bool square = std::fmod(std::fabs(block.angle), kPi) < 1e-6;
    bounds.AddBox(block.x, block.y, square ? extent.half_width * scale : reach,
                  square ? extent.half_height * scale : reach);
    bounds.AddLabel(block.x + block.offset_x, block.y + block.offset_y, block.id.size(), kBlockFont);
  }
  for (const Stream& stream : streams) {
    for (const Point& point : stream.points) bounds.Add(point.x, point.y);
    bounds.AddLabel(stream.x, stream.y, stream.id.size(), kStreamFont);
  }

  Canvas canvas(bounds);
  std::string title = "Flowsheet " + name;
  double width = std::max(bounds.Width() * kPixelsPerUnit + 2 * kMargin, title.size() * 16 * kCharWidth + 2 * kMargin);
  double height = bounds.Height() * kPixelsPerUnit + 2 * kMargin + kTitleBand;

  std::ostringstream out;
  if (options.standalone) out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << SvgNumber(width) << "\" height=\""
      << SvgNumber(height) << "\" viewBox=\"0 0 " << SvgNumber(width) << " " << SvgNumber(height)
      << "\" font-family=\"DejaVu Sans, Helvetica, Arial, sans-serif\">\n"
      << "<title>" << XmlEscaped(title) << "</title>\n";
  WriteMarkers(out, options.id_prefix);
  out << "<rect x=\"0\" y=\"0\" width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  out << "<text x=\"" << SvgNumber(kMargin) << "\" y=\"" << SvgNumber(kMargin / 2 + 10)
      << "\" font-size=\"16\" font-weight=\"bold\" fill=\"#263238\">" << XmlEscaped(title) << "</text>\n";
  if (blocks.empty() && streams.empty()) {
    out << "<text x=\"" << SvgNumber(kMargin) << "\" y=\"" << SvgNumber(kMargin + kTitleBand)
        << "\" font-size=\"12\" fill=\"#607d8b\">No blocks or streams are drawn on this flowsheet.</text>\n";
  }
  out << "<g class=\"streams\">\n";
  for (const Stream& stream : streams) WriteStream(out, canvas, stream, options.id_prefix);
  out << "</g>\n<g class=\"blocks\">\n";
  for (const Block& block : blocks) WriteBlock(out, canvas, block);
  out << "</g>\n</svg>\n";
  return out.str();
}

}  // namespace corvane::cli
