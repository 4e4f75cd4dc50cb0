// The schema of the runs database (docs/database.md): its tables and indexes, its version, and
// how a file is recognised as a runs database of that version.
//
// A runs database carries the application id kRunsDatabaseId and the schema version in SQLite's
// user_version. Both are on disk: never change them for an existing version; a change of the
// tables is a new version.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/sqlite.h"

namespace corvane::cli {

inline constexpr std::int32_t kRunsDatabaseId = 0x43565244;  // "CVRD"
inline constexpr int kSchemaVersion = 1;

// The statements that create the tables, indexes and views of kSchemaVersion, in order.
std::string_view SchemaSql();

// What a database file is to corvane.
struct DatabaseKind {
  enum class Kind {
    kEmpty,          // no tables at all (a new or empty file): the schema can be created
    kRunsDatabase,   // a runs database of kSchemaVersion
    kOtherVersion,   // a runs database of another schema version (`version`)
    kNotRunsDatabase // an SQLite database with tables of its own
  };
  Kind kind = Kind::kEmpty;
  int version = 0;
};

// Reads what `db` is (in `schema`, "main" or the name a database is attached as); throws
// SqliteError, e.g. SQLITE_NOTADB for a file that is not a database.
DatabaseKind InspectDatabase(const SqliteConnection& db, std::string_view schema = "main");

// Why `kind` is not a runs database corvane can use, for the database `shown`; empty when it is
// one (or empty, when `empty_is_fine`).
std::string DatabaseKindProblem(const DatabaseKind& kind, const std::string& shown, bool empty_is_fine);

// Creates the schema in the empty database `db` (in one transaction, with the id and version).
void CreateSchema(const SqliteConnection& db);

}  // namespace corvane::cli
