#include "bkpread/icons.h"

#include <algorithm>
#include <array>
#include <utility>

#include "com/ascii.h"

namespace corvane::bkpread {

namespace {

// Model types by the kind of equipment they are drawn as.
constexpr std::array<std::pair<std::string_view, std::string_view>, 40> kDefaults{{
    {"RADFRAC", host_icon::kColumn},      {"MULTIFRAC", host_icon::kColumn},
    {"PETROFRAC", host_icon::kColumn},    {"RATEFRAC", host_icon::kColumn},
    {"DSTWU", host_icon::kColumn},        {"DISTL", host_icon::kColumn},
    {"SCFRAC", host_icon::kColumn},       {"EXTRACT", host_icon::kColumn},
    {"FLASH2", host_icon::kVessel},       {"FLASH3", host_icon::kVessel},
    {"DECANTER", host_icon::kVessel},     {"SEP", host_icon::kVessel},
    {"SEP2", host_icon::kVessel},         {"HEATX", host_icon::kExchanger},
    {"MHEATX", host_icon::kExchanger},    {"HXFLUX", host_icon::kExchanger},
    {"HEATER", host_icon::kHeater},       {"COMPR", host_icon::kCompressor},
    {"MCOMPR", host_icon::kCompressor},   {"PUMP", host_icon::kPump},
    {"VALVE", host_icon::kValve},         {"PIPE", host_icon::kPipe},
    {"PIPELINE", host_icon::kPipe},       {"MIXER", host_icon::kMixer},
    {"FSPLIT", host_icon::kSplitter},     {"SSPLIT", host_icon::kSplitter},
    {"RSTOIC", host_icon::kReactor},      {"RYIELD", host_icon::kReactor},
    {"REQUIL", host_icon::kReactor},      {"RGIBBS", host_icon::kReactor},
    {"RCSTR", host_icon::kReactor},       {"RPLUG", host_icon::kReactor},
    {"RBATCH", host_icon::kReactor},      {"CYCLONE", host_icon::kCyclone},
    {"HYCYC", host_icon::kCyclone},       {"FILTER", host_icon::kSolids},
    {"CRYSTALLIZER", host_icon::kSolids}, {"SCREEN", host_icon::kSolids},
    {"HIERARCHY", host_icon::kHierarchy}, {"CONNECT", host_icon::kConnector},
}};

}  // namespace

std::string_view DefaultHostIcon(std::string_view block_type) {
  std::string type = com::UpperAscii(block_type);
  for (const auto& [model, icon] : kDefaults)
    if (model == type) return icon;
  return {};
}

std::string HostIconFor(const std::vector<IconRule>& rules, std::string_view block_type, std::string_view icon) {
  std::string type = com::UpperAscii(block_type);
  for (const IconRule& rule : rules)
    if (!rule.any_icon && rule.type == type && rule.icon == icon) return rule.host_icon;
  for (const IconRule& rule : rules)
    if (rule.any_icon && rule.type == type) return rule.host_icon;
  return std::string(DefaultHostIcon(type));
}

}  // namespace corvane::bkpread
