#include "cli/database_schema.h"

namespace corvane::cli {

namespace {

// docs/database.md shows this text; a test holds the two together.
constexpr std::string_view kSchema = R"sql(CREATE TABLE runs (
  run           INTEGER PRIMARY KEY,
  path          TEXT NOT NULL,
  resolved_path TEXT NOT NULL UNIQUE,
  file_size     INTEGER,
  file_modified TEXT,
  drawing       TEXT,
  name          TEXT,
  date          TEXT,
  description   TEXT,
  scale_factor  REAL,
  imported_at   TEXT NOT NULL,
  status        TEXT NOT NULL CHECK (status IN ('imported', 'imported with errors', 'failed')),
  exit_code     INTEGER NOT NULL,
  failure       TEXT
);
CREATE TABLE items (
  item             INTEGER PRIMARY KEY,
  run              INTEGER NOT NULL REFERENCES runs (run),
  section          TEXT NOT NULL CHECK (section IN ('components', 'streams', 'blocks')),
  position         INTEGER NOT NULL,
  id               TEXT NOT NULL,
  sub_id           TEXT,
  type             TEXT,
  alias            TEXT,
  result_count     INTEGER,
  connection_count INTEGER
);
CREATE UNIQUE INDEX items_by_run ON items (run, section, position);
CREATE INDEX items_by_id ON items (section, id, run);
CREATE TABLE results (
  item      INTEGER NOT NULL REFERENCES items (item),
  seq       INTEGER NOT NULL,
  name      TEXT,
  value     TEXT,
  value_num REAL,
  units     TEXT,
  component TEXT
);
CREATE INDEX results_by_name ON results (item, name);
CREATE TABLE connectivity (
  item     INTEGER NOT NULL REFERENCES items (item),
  position INTEGER NOT NULL,
  stream   TEXT,
  type     TEXT,
  inlet    INTEGER,
  port     TEXT,
  PRIMARY KEY (item, position)
) WITHOUT ROWID;
CREATE TABLE sheet_connections (
  run       INTEGER NOT NULL REFERENCES runs (run),
  position  INTEGER NOT NULL,
  from_id   TEXT,
  to_id     TEXT,
  direction INTEGER,
  PRIMARY KEY (run, position)
) WITHOUT ROWID;
CREATE TABLE flowsheets (
  run      INTEGER NOT NULL REFERENCES runs (run),
  position INTEGER NOT NULL,
  name     TEXT,
  PRIMARY KEY (run, position)
) WITHOUT ROWID;
CREATE TABLE flowsheet_blocks (
  run       INTEGER NOT NULL REFERENCES runs (run),
  flowsheet TEXT NOT NULL,
  id        TEXT NOT NULL,
  icon      TEXT,
  x         REAL,
  y         REAL,
  scale     REAL,
  angle     REAL,
  flag      INTEGER,
  offset_x  REAL,
  offset_y  REAL
);
CREATE INDEX flowsheet_blocks_by_run ON flowsheet_blocks (run, flowsheet, id);
CREATE TABLE flowsheet_streams (
  run         INTEGER NOT NULL REFERENCES runs (run),
  flowsheet   TEXT NOT NULL,
  id          TEXT NOT NULL,
  x           REAL,
  y           REAL,
  point_count INTEGER
);
CREATE INDEX flowsheet_streams_by_run ON flowsheet_streams (run, flowsheet, id);
CREATE TABLE flowsheet_points (
  run       INTEGER NOT NULL REFERENCES runs (run),
  flowsheet TEXT NOT NULL,
  stream    TEXT NOT NULL,
  position  INTEGER NOT NULL,
  x         REAL,
  y         REAL
);
CREATE INDEX flowsheet_points_by_run ON flowsheet_points (run, flowsheet, stream, position);
CREATE TABLE messages (
  run      INTEGER NOT NULL REFERENCES runs (run),
  position INTEGER NOT NULL,
  text     TEXT,
  icon     TEXT,
  PRIMARY KEY (run, position)
) WITHOUT ROWID;
CREATE TABLE errors (
  run         INTEGER NOT NULL REFERENCES runs (run),
  position    INTEGER NOT NULL,
  call        TEXT,
  id          TEXT,
  description TEXT,
  PRIMARY KEY (run, position)
) WITHOUT ROWID;
CREATE VIEW result_values AS
  SELECT items.run, items.section, items.id, results.seq, results.name, results.value, results.value_num,
         results.units, results.component
  FROM results JOIN items ON items.item = results.item;
)sql";

// The one integer `sql` answers.
std::int64_t SingleInteger(const SqliteConnection& db, const std::string& sql) {
  SqliteStatement read(db, sql);
  read.Step();
  return read.ColumnInteger(0);
}

std::int64_t Pragma(const SqliteConnection& db, std::string_view schema, std::string_view pragma) {
  return SingleInteger(db, "PRAGMA \"" + std::string(schema) + "\"." + std::string(pragma));
}

}  // namespace

std::string_view SchemaSql() { return kSchema; }

DatabaseKind InspectDatabase(const SqliteConnection& db, std::string_view schema) {
  DatabaseKind kind;
  std::int64_t id = Pragma(db, schema, "application_id");
  kind.version = static_cast<int>(Pragma(db, schema, "user_version"));
  if (id == kRunsDatabaseId) {
    kind.kind = kind.version == kSchemaVersion ? DatabaseKind::Kind::kRunsDatabase : DatabaseKind::Kind::kOtherVersion;
  } else if (id != 0 || SingleInteger(db, "SELECT count(*) FROM \"" + std::string(schema) + "\".sqlite_master") > 0) {
    kind.kind = DatabaseKind::Kind::kNotRunsDatabase;
  }
  return kind;
}

std::string DatabaseKindProblem(const DatabaseKind& kind, const std::string& shown, bool empty_is_fine) {
  switch (kind.kind) {
    case DatabaseKind::Kind::kRunsDatabase: return {};
    case DatabaseKind::Kind::kEmpty:
      return empty_is_fine ? std::string() : shown + " is an empty database, not a runs database";
    case DatabaseKind::Kind::kOtherVersion:
      if (kind.version > kSchemaVersion)
        return shown + " is a runs database of schema version " + std::to_string(kind.version) +
               ", newer than this corvane's (" + std::to_string(kSchemaVersion) +
               "): use a newer corvane, or name another database";
      return shown + " is a runs database of schema version " + std::to_string(kind.version) +
             ", which this corvane (schema version " + std::to_string(kSchemaVersion) + ") does not read";
    case DatabaseKind::Kind::kNotRunsDatabase:
      return shown + " is an SQLite database, but not a corvane runs database (it has tables of its own); "
                     "name a runs database or a new file";
  }
  return {};
}

void CreateSchema(const SqliteConnection& db) {
  std::string sql = "BEGIN IMMEDIATE;\n" + std::string(kSchema) + "PRAGMA application_id = " +
                    std::to_string(kRunsDatabaseId) + ";\nPRAGMA user_version = " + std::to_string(kSchemaVersion) +
                    ";\nCOMMIT;";
  try {
    db.Execute(sql.c_str());
  } catch (const SqliteError&) {
    (void)sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace corvane::cli
