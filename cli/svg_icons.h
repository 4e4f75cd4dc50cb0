// The shapes `corvane draw` uses for the host's icons: one kind of equipment each, as a process
// engineer draws it.
#pragma once

#include <ostream>
#include <string_view>

namespace corvane::cli {

// How far an icon reaches from its centre, in drawing units of the host (1 = 1000 units of the
// drawing file), at scale 1 and before turning.
struct IconExtent {
  double half_width;
  double half_height;
};

IconExtent ExtentOf(std::string_view host_icon);

// Writes the SVG elements of `host_icon` centred on (0, 0) in host units, y downwards, with lines
// `stroke` wide. An icon it does not know is drawn as a box with its name in it.
void WriteIconShape(std::ostream& out, std::string_view host_icon, double stroke);

}  // namespace corvane::cli
