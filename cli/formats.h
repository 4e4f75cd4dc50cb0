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

#include <string>

#include "cli/json.h"
#include "cli/output_file.h"
#include "cli/output_target.h"

namespace corvane::cli {

enum class OutputFormat { Json, Csv, Sqlite };

// The JSON text of a document, ended by a line feed.
std::string DocumentAsJson(const Json& document);

// The CSV text of a document.
std::string DocumentAsCsv(const Json& document);

// Writes the document as a new SQLite database to `target`: built in a temporary file beside a
// file target (renamed into place when complete) or in the system's temporary folder for a stream
// or descriptor (then copied to it and removed).
WriteOutcome WriteSqlite(const Json& document, const OutputTarget& target);

// Writes the document in `format` to `target`.
WriteOutcome WriteDocument(const Json& document, OutputFormat format, const OutputTarget& target);

}  // namespace corvane::cli
