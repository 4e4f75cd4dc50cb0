#include "cli/svg_icons.h"

#include <string>

#include "cli/svg_text.h"

namespace corvane::cli {

namespace {

constexpr const char* kLine = "#263238";

struct Icon {
  std::string_view name;
  IconExtent extent;
  const char* fill;
  // The shape's elements in host units, y downwards; "%S" stands for the stroke attributes.
  const char* elements;
};

// Outlines first, details after; every element takes the stroke attributes given.
constexpr Icon kIcons[] = {
    {"MIXER", {0.4, 0.4}, "#f1f8e9", R"(<polygon points="-0.4,-0.4 0.4,0 -0.4,0.4" %S/>)"},
    {"SPLITTER", {0.25, 0.25}, "#f1f8e9",
     R"(<rect x="-0.25" y="-0.25" width="0.5" height="0.5" %S/>)"
     R"(<polyline points="-0.25,0 0,0 0.25,0" fill="none" %S/><line x1="0" y1="0" x2="0" y2="-0.25" %S/>)"
     R"(<circle cx="0" cy="0" r="0.04" fill="#263238" %S/>)"},
    {"COMPRESSOR", {0.4, 0.4}, "#ede7f6",
     R"(<polygon points="-0.4,-0.4 0.4,-0.2 0.4,0.2 -0.4,0.4" %S/>)"
     R"(<line x1="-0.4" y1="0" x2="0.4" y2="0" stroke-dasharray="0.05 0.04" %S/>)"},
    {"EXCHANGER", {0.4, 0.4}, "#fff3e0",
     R"(<circle cx="0" cy="0" r="0.4" %S/>)"
     R"(<polyline points="-0.4,0 -0.22,0 -0.12,-0.2 0.02,0.2 0.12,-0.2 0.22,0 0.4,0" fill="none" %S/>)"},
    {"HEATER", {0.35, 0.35}, "#ffebee",
     R"(<circle cx="0" cy="0" r="0.35" %S/>)"
     R"(<polyline points="-0.35,0 -0.18,0 -0.1,-0.16 0.02,0.16 0.1,-0.16 0.18,0 0.35,0" fill="none" %S/>)"},
    {"COOLER", {0.35, 0.35}, "#e1f5fe",
     R"(<circle cx="0" cy="0" r="0.35" %S/>)"
     R"(<polyline points="-0.35,0 -0.18,0 -0.1,-0.16 0.02,0.16 0.1,-0.16 0.18,0 0.35,0" fill="none" %S/>)"},
    {"VESSEL", {0.35, 0.6}, "#e3f2fd",
     R"(<rect x="-0.35" y="-0.6" width="0.7" height="1.2" rx="0.35" ry="0.2" %S/>)"
     R"(<line x1="-0.35" y1="0.2" x2="0.35" y2="0.2" stroke-dasharray="0.06 0.04" %S/>)"},
    {"COLUMN", {0.35, 1.5}, "#e3f2fd",
     R"(<rect x="-0.35" y="-1.5" width="0.7" height="3" rx="0.35" ry="0.25" %S/>)"
     R"(<path d="M-0.35,-1.05 h0.5 M-0.15,-0.75 h0.5 M-0.35,-0.45 h0.5 M-0.15,-0.15 h0.5 )"
     R"(M-0.35,0.15 h0.5 M-0.15,0.45 h0.5 M-0.35,0.75 h0.5 M-0.15,1.05 h0.5" fill="none" %S/>)"},
    {"REACTOR", {0.4, 0.6}, "#fce4ec",
     R"(<rect x="-0.4" y="-0.6" width="0.8" height="1.2" rx="0.4" ry="0.2" %S/>)"
     R"(<rect x="-0.4" y="-0.25" width="0.8" height="0.5" fill="none" %S/>)"
     R"(<path d="M-0.4,-0.05 L-0.2,-0.25 M-0.4,0.25 L0.1,-0.25 M-0.1,0.25 L0.4,-0.25 M0.2,0.25 L0.4,0.05 )"
     R"(M0.4,-0.05 L0.2,-0.25 M0.4,0.25 L-0.1,-0.25 M0.1,0.25 L-0.4,-0.25 M-0.2,0.25 L-0.4,0.05" )"
     R"(fill="none" stroke-opacity="0.5" %S/>)"},
    {"CYCLONE", {0.3, 0.65}, "#efebe9",
     R"(<path d="M-0.3,-0.5 L0.3,-0.5 L0.3,-0.1 L0.08,0.5 L-0.08,0.5 L-0.3,-0.1 Z" %S/>)"
     R"(<rect x="-0.1" y="-0.65" width="0.2" height="0.35" %S/>)"},
    {"HIERARCHY", {0.7, 0.5}, "#f5f5f5",
     R"(<rect x="-0.7" y="-0.5" width="1.4" height="1" %S/>)"
     R"(<rect x="-0.64" y="-0.44" width="1.28" height="0.88" fill="none" stroke-dasharray="0.08 0.05" %S/>)"},
    {"CONNECTOR", {0.08, 0.08}, "#263238", R"(<circle cx="0" cy="0" r="0.08" %S/>)"},
    {"PUMP", {0.3, 0.3}, "#e8f5e9",
     R"(<circle cx="0" cy="0" r="0.3" %S/><polyline points="0,-0.3 0.3,-0.3" fill="none" %S/>)"
     R"(<polygon points="-0.2,0.22 0.2,0.22 0.28,0.36 -0.28,0.36" %S/>)"},
    {"VALVE", {0.25, 0.2}, "#ffffff", R"(<polygon points="-0.25,-0.2 0.25,0.2 0.25,-0.2 -0.25,0.2" %S/>)"},
    {"PIPE", {0.5, 0.08}, "#eceff1", R"(<rect x="-0.5" y="-0.08" width="1" height="0.16" %S/>)"},
    {"SOLIDS", {0.4, 0.4}, "#efebe9",
     R"(<polygon points="-0.4,-0.4 0.4,-0.4 0.2,0.4 -0.2,0.4" %S/>)"
     R"(<line x1="-0.3" y1="0" x2="0.3" y2="0" stroke-dasharray="0.04 0.04" %S/>)"},
};

constexpr IconExtent kUnknownExtent{0.4, 0.4};

const Icon* Find(std::string_view name) {
  for (const Icon& icon : kIcons)
    if (icon.name == name) return &icon;
  return nullptr;
}

}  // namespace

IconExtent ExtentOf(std::string_view host_icon) {
  const Icon* icon = Find(host_icon);
  return icon ? icon->extent : kUnknownExtent;
}

void WriteIconShape(std::ostream& out, std::string_view host_icon, double stroke) {
  const Icon* icon = Find(host_icon);
  std::string attributes = std::string("stroke=\"") + kLine + "\" stroke-width=\"" + SvgNumber(stroke) + "\"";
  if (!icon) {
    out << R"(<rect x="-0.4" y="-0.4" width="0.8" height="0.8" fill="#ffffff" )" << attributes << "/>";
    out << R"(<text x="0" y="0" font-size="0.16" text-anchor="middle" dominant-baseline="central" fill=")" << kLine
        << "\">" << XmlEscaped(host_icon) << "</text>";
    return;
  }
  out << "<g fill=\"" << icon->fill << "\">";
  std::string_view elements = icon->elements;
  for (std::size_t at = 0;;) {
    std::size_t mark = elements.find("%S", at);
    out << elements.substr(at, mark == std::string_view::npos ? std::string_view::npos : mark - at);
    if (mark == std::string_view::npos) break;
    out << attributes;
    at = mark + 2;
  }
  out << "</g>";
}

}  // namespace corvane::cli
