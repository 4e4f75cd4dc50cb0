#include "cli/merge.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>

#include "cli/database_output.h"
#include "cli/database_schema.h"
#include "cli/exit_status.h"
#include "cli/output_target.h"

namespace corvane::cli {

namespace {

// The copy of one source's runs into the output, a run per transaction.
constexpr const char* kSourceRuns = "SELECT run, resolved_path, status, imported_at FROM source.runs ORDER BY run";
constexpr const char* kOutputRun = "SELECT run, status, imported_at FROM main.runs WHERE resolved_path = ?1";
constexpr const char* kCopyRun =
    "INSERT INTO main.runs (run, path, resolved_path, file_size, file_modified, drawing, name, date, description, "
    "scale_factor, imported_at, status, exit_code, failure) "
    "SELECT ?1, path, resolved_path, file_size, file_modified, drawing, name, date, description, scale_factor, "
    "imported_at, status, exit_code, failure FROM source.runs WHERE run = ?2";
constexpr const char* kCopyItems =
    "INSERT INTO main.items (item, run, section, position, id, sub_id, type, alias, result_count, connection_count) "
    "SELECT item + ?3, ?1, section, position, id, sub_id, type, alias, result_count, connection_count "
    "FROM source.items WHERE run = ?2 ORDER BY item";
constexpr const char* kCopyResults =
    "INSERT INTO main.results (item, seq, name, value, value_num, units, component) "
    "SELECT item + ?3, seq, name, value, value_num, units, component FROM source.results "
    "WHERE item IN (SELECT item FROM source.items WHERE run = ?2) ORDER BY item, seq";
constexpr const char* kCopyConnectivity =
    "INSERT INTO main.connectivity (item, position, stream, type, inlet, port) "
    "SELECT item + ?3, position, stream, type, inlet, port FROM source.connectivity "
    "WHERE item IN (SELECT item FROM source.items WHERE run = ?2) ORDER BY item, position";
// The tables kept by run as they are: every column but the run copied.
constexpr const char* kCopiesByRun[] = {
    "INSERT INTO main.sheet_connections SELECT ?1, position, from_id, to_id, direction FROM source.sheet_connections "
    "WHERE run = ?2",
    "INSERT INTO main.flowsheets SELECT ?1, position, name FROM source.flowsheets WHERE run = ?2",
    "INSERT INTO main.flowsheet_blocks SELECT ?1, flowsheet, id, icon, x, y, scale, angle, flag, offset_x, offset_y "
    "FROM source.flowsheet_blocks WHERE run = ?2 ORDER BY rowid",
    "INSERT INTO main.flowsheet_streams SELECT ?1, flowsheet, id, x, y, point_count FROM source.flowsheet_streams "
    "WHERE run = ?2 ORDER BY rowid",
    "INSERT INTO main.flowsheet_points SELECT ?1, flowsheet, stream, position, x, y FROM source.flowsheet_points "
    "WHERE run = ?2 ORDER BY rowid",
    "INSERT INTO main.messages SELECT ?1, position, text, icon FROM source.messages WHERE run = ?2",
    "INSERT INTO main.errors SELECT ?1, position, call, id, description FROM source.errors WHERE run = ?2",
};
constexpr const char* kItemOffset =
    "SELECT (SELECT coalesce(max(item), 0) FROM main.items) + 1 - coalesce(min(item), 1) FROM source.items "
    "WHERE run = ?1";

// Why the source `path` cannot be merged, with the exit status; empty when it can.
std::string SourceProblem(const std::string& path, int& status) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) {
    status = kExitCannotOpen;
    return "cannot open the database " + path + ": " + std::strerror(errno);
  }
  if (!S_ISREG(info.st_mode)) {
    status = kExitUsage;
    return path + " is not a file";
  }
  try {
    SqliteConnection source(FileUri(path, true), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    if (std::string problem = DatabaseKindProblem(InspectDatabase(source), path, false); !problem.empty()) {
      status = kExitUsage;
      return problem;
    }
  } catch (const SqliteError& error) {
    status = error.primary() == SQLITE_NOTADB ? kExitUsage : kExitCannotOpen;
    return error.primary() == SQLITE_NOTADB ? path + " is not a database (SQLite says: " + error.message + ")"
                                            : "cannot open the database " + path + ": " + error.message;
  }
  return {};
}

// Which of two imports of one file the merged database keeps: an imported run before a failed
// one, then the later import.
bool Replaces(const std::string& status, const std::string& imported_at, const std::string& kept_status,
              const std::string& kept_imported_at) {
  const bool failed = status == "failed", kept_failed = kept_status == "failed";
  if (failed != kept_failed) return kept_failed;
  return imported_at > kept_imported_at;
}

// "1 run", "2 runs".
std::string Counted(std::size_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

struct Counts {
  std::size_t copied = 0, replaced = 0, kept = 0;
};

class Merger {
 public:
  explicit Merger(DatabaseOutput& output) : output_(output), database_(output.database()), db_(database_.connection()) {}

  // Copies every run of `source`. Throws SqliteError.
  void Merge(const std::string& source, Counts& counts) {
    SqliteStatement attach(db_, "ATTACH DATABASE ?1 AS source");
    attach.Text(1, FileUri(source, true)).Run();
    try {
      CopyRuns(counts);
    } catch (const SqliteError&) {
      (void)sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
      Detach();
      throw;
    }
    Detach();
  }

 private:
  void Detach() { (void)sqlite3_exec(db_.get(), "DETACH DATABASE source", nullptr, nullptr, nullptr); }

  void CopyRuns(Counts& counts) {
    struct SourceRun {
      std::int64_t run;
      std::string resolved_path, status, imported_at;
    };
    std::vector<SourceRun> runs;
    {
      SqliteStatement list(db_, kSourceRuns);
      while (list.Step()) runs.push_back({list.ColumnInteger(0), list.ColumnText(1), list.ColumnText(2), list.ColumnText(3)});
    }
    SqliteStatement begin(db_, "BEGIN IMMEDIATE"), commit(db_, "COMMIT"), output_run(db_, kOutputRun),
        max_run(db_, "SELECT coalesce(max(run), 0) + 1 FROM main.runs"), offset(db_, kItemOffset),
        copy_run(db_, kCopyRun), copy_items(db_, kCopyItems), copy_results(db_, kCopyResults),
        copy_connectivity(db_, kCopyConnectivity);
    std::vector<SqliteStatement> copies;
    for (const char* sql : kCopiesByRun) copies.emplace_back(db_, sql);
    for (const SourceRun& run : runs) {
      begin.Run();
      output_run.Text(1, run.resolved_path);
      std::optional<std::int64_t> number;
      if (output_run.Step()) {
        if (!Replaces(run.status, run.imported_at, output_run.ColumnText(1), output_run.ColumnText(2))) {
          output_run.Reset();
          commit.Run();
          ++counts.kept;
          continue;
        }
        number = output_run.ColumnInteger(0);
      }
      output_run.Reset();
      if (number) {
        database_.DeleteRun(*number);
        ++counts.replaced;
      } else {
        max_run.Step();
        number = max_run.ColumnInteger(0);
        max_run.Reset();
        ++counts.copied;
      }
      offset.Integer(1, run.run);
      offset.Step();
      std::int64_t shift = offset.ColumnInteger(0);
      offset.Reset();
      copy_run.Integer(1, *number).Integer(2, run.run).Run();
      for (SqliteStatement* copy : {&copy_items, &copy_results, &copy_connectivity})
        copy->Integer(1, *number).Integer(2, run.run).Integer(3, shift).Run();
      for (SqliteStatement& copy : copies) copy.Integer(1, *number).Integer(2, run.run).Run();
      commit.Run();
      output_.RunWritten();
    }
  }

  DatabaseOutput& output_;
  RunsDatabase& database_;
  const SqliteConnection& db_;
};

}  // namespace

int RunMerge(const MergeOptions& options, std::ostream& out, std::ostream& errors) {
  OutputTarget target;
  if (std::string problem = ResolveOutput(options.output, false, target); !problem.empty()) {
    errors << "corvane: " << problem << "\n";
    return kExitUsage;
  }
  std::map<std::pair<dev_t, ino_t>, std::string> seen;
  for (const std::string& source : options.sources) {
    struct stat info;
    if (::stat(source.c_str(), &info) == 0) {
      auto [at, added] = seen.emplace(std::make_pair(info.st_dev, info.st_ino), source);
      if (!added) {
        errors << "corvane: the database " << source << " is named twice (also as " << at->second
               << "); name each database once\n";
        return kExitUsage;
      }
    }
    if (target.IsFile() && SameNode(target.path, source)) {
      errors << "corvane: the output " << target.Name() << " is also a database to merge; name another file\n";
      return kExitUsage;
    }
    int status = kExitSuccess;
    if (std::string problem = SourceProblem(source, status); !problem.empty()) {
      errors << "corvane: " << problem << "; nothing was merged\n";
      return status;
    }
  }
  DatabaseOutput output(target);
  if (int status = output.Open(options.wait_seconds, errors); status != kExitSuccess) return status;
  Merger merger(output);
  Counts counts;
  int status = kExitSuccess;
  for (const std::string& source : options.sources) {
    try {
      merger.Merge(source, counts);
    } catch (const SqliteError& error) {
      errors << "corvane: " << output.database().WriteProblem(error).message << " (merging " << source
             << "; the databases before it are merged)\n";
      status = kExitCannotWrite;
      break;
    }
  }
  status = output.Finish(status, errors);
  if (status == kExitSuccess && target.IsFile()) {
    out << "merged " << Counted(counts.copied + counts.replaced, "run") << " of "
        << Counted(options.sources.size(), "database") << " into " << target.Name();
    if (counts.replaced) out << " (" << counts.replaced << " replacing an earlier import of the same file)";
    if (counts.kept)
      out << "; " << counts.kept << " left out (" << target.Name()
          << " already holds an import of the same file as late, or one that did not fail)";
    out << "\n";
  }
  return status;
}

}  // namespace corvane::cli
