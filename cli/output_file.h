// Writing a command's output so that it is complete or not there at all.
//
// Every write, flush and close is checked. A regular file is written to a hidden temporary file
// in its folder (".<name>.XXXXXX"), which is renamed over the file only once complete and given
// the mode the replaced file had (a new one gets what the umask leaves of 0666). A stream or
// descriptor is written through; when the descriptor is a regular file (standard output
// redirected to a file), a failed write is taken back by cutting the file to where it began. A
// temporary file is removed on failure and when SIGINT or SIGTERM stops the program
// (cli/signal_cleanup.h).
#pragma once

#include <sys/types.h>

#include <ostream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/output_target.h"
#include "cli/signal_cleanup.h"

namespace corvane::cli {

// How writing an output went.
struct WriteOutcome {
  enum class Kind {
    kWritten,
    kFailed,      // `problem` names the output and says why; nothing of it was left behind
    kPipeClosed,  // the reader of a pipe went away: the program ends quietly
  };
  Kind kind = Kind::kWritten;
  std::string problem;

  static WriteOutcome Written() { return {}; }
  static WriteOutcome Failed(std::string problem) { return {Kind::kFailed, std::move(problem)}; }
  bool ok() const { return kind == Kind::kWritten; }
};

// A new hidden file beside `final_path`, removed when this goes out of scope unless committed.
class TemporaryFile {
 public:
  // Creates ".<name of final_path>.XXXXXX" in the folder of `final_path`; `ok()` tells whether it
  // could be, `problem()` why not. Problems name the output `shown` (the final path when empty).
  explicit TemporaryFile(const std::string& final_path, const std::string& shown = {});
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool ok() const { return descriptor_ >= 0 || committed_; }
  const std::string& problem() const { return problem_; }
  const std::string& path() const { return path_; }
  int descriptor() const { return descriptor_; }
  // Also removes the file `path()` + `suffix` with it (SQLite's journal beside the database).
  void AlsoRemove(const std::string& suffix);

  // Writes all of `bytes`; false (with `problem()`) when the system refuses.
  bool Write(std::string_view bytes);
  // Flushes the file to disk and closes it (both checked), gives it `mode` and renames it to the
  // final path. False, with
  // `problem()`, when any step fails; the temporary file is then removed.
  bool Commit(mode_t mode);
  // Closes the descriptor (checked) without committing; the file stays until this goes.
  bool CloseDescriptor();

 private:
  void Remove();
  std::string final_path_;
  std::string shown_;
  std::string path_;
  std::string problem_;
  int descriptor_ = -1;
  bool committed_ = false;
  std::vector<std::string> also_;
  std::vector<RemovedOnSignal> on_signal_;
};

// The mode a file written to `target` gets: the mode of the file it replaces, else 0666 less the
// umask.
mode_t ModeFor(const OutputTarget& target);

// One file of a folder output: its name in the folder and its content.
using FolderFile = std::pair<std::string, std::string>;

// Writes `files` into the folder `target` as one output: either all of them are written or none
// is. A folder that does not exist yet is built as a hidden temporary folder beside it and
// renamed into place when complete (given 0777 less the umask); in an existing folder each file
// is written to a temporary file first and all are renamed into place at the end (each file as
// WriteOutput writes a file, a link or a FIFO there). Other files in the folder are left alone.
WriteOutcome WriteFolder(const OutputTarget& target, const std::vector<FolderFile>& files);

// An output written piece by piece, complete only once Finish succeeds: a file target is written
// to a TemporaryFile renamed into place by Finish; a stream is opened on the first write and
// written through; a descriptor is written through, and when it is a regular file, cut back to the
// size it had before the first write when a write or Finish fails or the output is never finished.
// Nothing is opened or written before the first Write.
class OutputStream {
 public:
  explicit OutputStream(const OutputTarget& target) : target_(target) {}
  ~OutputStream();
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  // Writes all of `bytes`; false once a write failed (Finish then answers why).
  bool Write(std::string_view bytes);
  // Flushes, closes and puts the output in place (an output never written is written empty).
  WriteOutcome Finish();

 private:
  bool Start();
  bool Fail(int error);
  void TakeBack();

  const OutputTarget& target_;
  bool started_ = false, finished_ = false;
  WriteOutcome failure_;  // kWritten until something fails
  std::unique_ptr<TemporaryFile> file_;
  int fd_ = -1;             // the stream or descriptor written through
  bool own_fd_ = false;     // a stream this opened
  bool regular_ = false;    // a regular file behind the descriptor
  off_t size_before_ = 0;   // its size before the first write
};

// Writes `content` whole to `target` (a descriptor, a stream or a file; not a folder).
WriteOutcome WriteOutput(const OutputTarget& target, std::string_view content);

// The exit status of a command whose output went as `outcome`: `status` when it was written,
// kExitCannotWrite after printing the problem on `errors`, kExitPipeClosed for a closed pipe.
int StatusAfterWriting(const WriteOutcome& outcome, int status, std::ostream& errors);

}  // namespace corvane::cli
