// The host's icon for a block: the drawing's icon table first, then the library's defaults per
// model type.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bkpread/drawing.h"

namespace corvane::bkpread {

// The host icon names the library's defaults use, one per kind of equipment.
namespace host_icon {
inline constexpr std::string_view kColumn = "COLUMN";
inline constexpr std::string_view kVessel = "VESSEL";
inline constexpr std::string_view kExchanger = "EXCHANGER";
inline constexpr std::string_view kHeater = "HEATER";
inline constexpr std::string_view kCompressor = "COMPRESSOR";
inline constexpr std::string_view kPump = "PUMP";
inline constexpr std::string_view kValve = "VALVE";
inline constexpr std::string_view kPipe = "PIPE";
inline constexpr std::string_view kMixer = "MIXER";
inline constexpr std::string_view kSplitter = "SPLITTER";
inline constexpr std::string_view kReactor = "REACTOR";
inline constexpr std::string_view kCyclone = "CYCLONE";
inline constexpr std::string_view kSolids = "SOLIDS";
inline constexpr std::string_view kHierarchy = "HIERARCHY";
inline constexpr std::string_view kConnector = "CONNECTOR";
}  // namespace host_icon

// The library's default host icon for a model type (compared without regard to ASCII case);
// empty for a type it does not know.
std::string_view DefaultHostIcon(std::string_view block_type);

// The host icon for a block of `block_type` drawn with `icon`: the first rule of `rules` for that
// type and icon, else the first for that type and any icon, else DefaultHostIcon. Empty when none
// applies.
std::string HostIconFor(const std::vector<IconRule>& rules, std::string_view block_type, std::string_view icon);

}  // namespace corvane::bkpread
