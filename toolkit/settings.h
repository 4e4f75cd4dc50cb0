// The two setting files TKINI2 reads beside the summary file (docs/settings-format.md).
//
// The units file defines units of quantities (with the factor and offset that take a value to the
// quantity's base unit) and names units sets, each choosing one unit per quantity; TKINI2 needs
// the set it is asked for. The properties file names property sets, each listing properties; a
// stream's property value may name its set, which must then list the property.
// Names are held in the system code page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace corvane::toolkit {

// A failure in a setting file: where (line and column from 1) and what.
struct SettingFailure {
  std::size_t line = 0, column = 0;
  std::string message;
};

struct UnitDefinition {
  double factor = 1.0;  // a value v in these units is v * factor + offset in the base unit
  double offset = 0.0;
};

struct UnitsSettings {
  // quantity -> units text -> definition
  std::unordered_map<std::string, std::unordered_map<std::string, UnitDefinition>> units;
  // set name in upper case -> quantity -> units text
  std::unordered_map<std::string, std::unordered_map<std::string, std::string>> sets;

  // The set of that name, compared without regard to case; null when it is not defined.
  const std::unordered_map<std::string, std::string>* Set(std::string_view name) const;
};

struct PropertySettings {
  // set name -> the properties it lists
  std::unordered_map<std::string, std::unordered_set<std::string>> sets;
};

// Widths of the names the files define.
inline constexpr std::size_t kUnitsSetNameWidth = 4;
inline constexpr std::size_t kQuantityWidth = 12;
inline constexpr std::size_t kUnitsWidth = 16;
inline constexpr std::size_t kPropertySetNameWidth = 16;
inline constexpr std::size_t kPropertyWidth = 12;

// Read the text of one file; on failure `failure` says where and why and `out` is left partly
// filled.
[[nodiscard]] bool ReadUnitsSettings(std::string_view text, UnitsSettings& out, SettingFailure& failure);
[[nodiscard]] bool ReadPropertySettings(std::string_view text, PropertySettings& out, SettingFailure& failure);

}  // namespace corvane::toolkit
