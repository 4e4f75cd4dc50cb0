// Reading a database the way a user's SQL client does, for tests of the runs database: the rows
// of a query as texts (NULL kept apart from the empty text), and a database's whole content.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvane::testing {

using DatabaseCell = std::optional<std::string>;  // nullopt is NULL
using DatabaseRows = std::vector<std::vector<DatabaseCell>>;

// The rows `sql` answers in the database at `path` (opened read-only), each value as text: an
// integer in decimal, a real in its shortest form. A query SQLite refuses gives one row with
// the refusal.
DatabaseRows QueryRows(const std::filesystem::path& path, const std::string& sql);

// A number the way a database test writes it: the shortest text that reads back as it.
std::string ShortestNumber(double value);

// Every table of the database in a fixed order (each ordered by all its columns), one line per
// row, with the columns named in `left_out` ("runs.imported_at") written as "-".
std::string DatabaseContent(const std::filesystem::path& path, const std::vector<std::string>& left_out = {});

// The schema as SQLite keeps it: "type name: sql" per table, index and view, by name.
std::vector<std::string> SchemaEntries(const std::filesystem::path& path);

}  // namespace corvane::testing
