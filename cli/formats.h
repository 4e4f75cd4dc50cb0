// The output formats of an import. Each writes the whole document or nothing.
//
// json   the document as it is (README).
// csv    one row per value: section,id,name,value,units,component — result entries of components,
//        streams and blocks, connectivity rows (name = stream, value = inlet or outlet, units =
//        stream type, component = port) and sheet connections (id = from, name = to, value =
//        direction). RFC 4180 quoting.
// sqlite a database file with the tables run, items (section, id, sub_id, type, alias), results
//        (section, id, position, name, value, units, component), connectivity, sheet_connections,
//        flowsheet_blocks, flowsheet_streams, messages and errors; every value bound as a parameter.
#pragma once

#include <filesystem>
#include <string>

#include "cli/json.h"

namespace corvane::cli {

enum class OutputFormat { Json, Csv, Sqlite };

// The CSV text of a document.
std::string DocumentAsCsv(const Json& document);

// Writes the document as a new SQLite database at `path` (built in a temporary file in the same
// folder, renamed into place when complete). Returns an empty text on success, else the problem.
std::string WriteSqlite(const Json& document, const std::filesystem::path& path);

}  // namespace corvane::cli
