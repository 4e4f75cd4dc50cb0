// The output formats of an import. Each writes the whole document or nothing.
//
// json   the document as it is (README).
// csv    a folder with one file per table of cli/tables.h, "<table>.csv": a header line of the
//        column names, then one line per row; RFC 4180 quoting, CR LF line ends; an empty
//        unquoted field is NULL, an empty text is written "".
// sqlite the runs database (docs/database.md), written by cli/import_runs.h, not here.
#pragma once

#include <string>
#include <vector>

#include "cli/json.h"
#include "cli/output_file.h"
#include "cli/output_target.h"

namespace corvane::cli {

enum class OutputFormat { Json, Csv, Sqlite };

// The JSON text of a document, ended by a line feed.
std::string DocumentAsJson(const Json& document);

// The CSV files of a document, in the order of the tables.
std::vector<FolderFile> DocumentAsCsv(const Json& document);
// Their names.
std::vector<std::string> CsvFileNames();

// True for a format that writes a folder of files.
inline bool WritesFolder(OutputFormat format) { return format == OutputFormat::Csv; }

// Writes the document in `format` (json or csv) to `target`.
WriteOutcome WriteDocument(const Json& document, OutputFormat format, const OutputTarget& target);

}  // namespace corvane::cli
