// A runs database as the output of a command (import, merge): the database file -o names, opened
// where it is; or, for a stream or descriptor, a new database built in the temporary folder and
// copied there once complete. A file this creates is removed again when nothing was written into
// it, and on SIGINT or SIGTERM until a run is in it.
#pragma once

#include <memory>
#include <ostream>
#include <vector>

#include "cli/output_file.h"
#include "cli/output_target.h"
#include "cli/runs_database.h"
#include "cli/signal_cleanup.h"

namespace corvane::cli {

class DatabaseOutput {
 public:
  explicit DatabaseOutput(const OutputTarget& target) : target_(target) {}
  ~DatabaseOutput();
  DatabaseOutput(const DatabaseOutput&) = delete;
  DatabaseOutput& operator=(const DatabaseOutput&) = delete;

  // Opens the database (cli/runs_database.h). kExitSuccess, or the status of the problem printed
  // on `errors`.
  int Open(double wait_seconds, std::ostream& errors);
  RunsDatabase& database() { return *database_; }
  // A run is in the database: a new file stays from now on, whatever happens.
  void RunWritten() {
    written_ = true;
    on_signal_.clear();
  }
  // Closes the database and, for a stream, copies it there. Answers `status`, or the status of a
  // problem printed on `errors` (a failed close or copy: 4; a closed pipe).
  int Finish(int status, std::ostream& errors);

 private:
  void RemoveNewFile();
  const OutputTarget& target_;
  std::string path_;
  bool new_file_ = false;
  bool written_ = false;
  std::unique_ptr<TemporaryFile> built_;
  std::vector<RemovedOnSignal> on_signal_;
  std::unique_ptr<RunsDatabase> database_;
};

}  // namespace corvane::cli
