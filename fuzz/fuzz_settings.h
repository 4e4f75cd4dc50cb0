// The setting files of the targets that run TKINI2 for every input: a units file with every kind of
// statement (a comment, units with and without an offset, a units set) but few quantities, since
// what those targets vary is the summary file, and reading the bundled units file for every input
// would take much of their time. The property sets are the bundled ones, which the seeds name.
#pragma once

namespace corvane::fuzz {

inline constexpr char kUnitsFile[] =
    "# units of the fuzz targets\n"
    "unit TEMP K 1\nunit TEMP C 1 273.15\nunit MASS-FLOW kg/sec 1\nunit MASS-FLOW kg/hr 0.0002777777777777778\n"
    "set SI\n  TEMP K\n  MASS-FLOW kg/sec\nend\n";

}  // namespace corvane::fuzz
