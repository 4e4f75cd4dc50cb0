// The private folder of one command that drives the reader.
//
// The component reaches files only through 256-byte texts in the system code page, hands the
// setting-file paths to the toolkit in upper case, and logs to $TEMP\SFT.LOG. So that it opens
// exactly the files a user names, whatever their names, and so that each import has a log of its
// own, a command gets a folder of its own, "<temporary folder>/CORVANE-<process id>-<n>" (mode
// 0700; TMPDIR, else /tmp), whose path is plain ASCII that still names it when upper-cased. It
// holds:
//  - the toolkit's log, SFT.LOG, when the user has not set TEMP (or set it empty);
//  - "TEMP", a link to the user's TEMP folder when that is set but the component cannot name it
//    (too long for the log path, a character outside the code page);
//  - "UNITS.CFG" and "PROPERTIES.CFG", links to the setting files: upper-casing leaves these
//    paths as they are, so the toolkit reads exactly these files and never a case twin;
//  - "DRAWING", a link to a drawing whose path the component cannot name;
//  - "RUN", a copy of a run whose path the component cannot hand to the toolkit as it is (a
//    character outside the code page, longer than 256 bytes, a backslash, a link, or a file with
//    several links: the toolkit opens no link at that path); for a run that is no file, a link to
//    it, which the toolkit refuses as it refuses the run itself.
// What it put there goes when it goes, the folder too, unless the log is to be kept; SIGINT and
// SIGTERM remove them as well (cli/signal_cleanup.h). Messages name the user's paths (ForUser).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/signal_cleanup.h"

namespace corvane::cli {

// True when the component can hand `path` on whole in a buffer of `width` bytes: every character
// in the code page, at most `width` bytes, no backslash (the toolkit's separator), no zero
// character and no blank at either end (the toolkit trims them).
bool Expressible(std::string_view path, std::size_t width);

class PrivateFolder {
 public:
  PrivateFolder();
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // False, with the reason, when the folder could not be made.
  bool ok() const { return !path_.empty(); }
  const std::string& problem() const { return problem_; }
  const std::string& path() const { return path_; }

  // Sets TEMP for the component (see above) and answers the path of the toolkit's log as the
  // user knows it.
  std::string SetTemp();
  // Whether the log is this folder's own.
  bool HoldsLog() const { return holds_log_; }
  // Keeps the log and the folder when this goes (the rest is removed).
  void KeepLog() { keep_log_ = true; }

  // The path to give the component for the user's run, setting file (`name`: UNITS.CFG or
  // PROPERTIES.CFG) or drawing. Empty, with `problem` set, when no such path can be made.
  std::string ForRun(const std::string& user, std::string& problem);
  std::string ForSettingFile(const std::string& user, std::string_view name, std::string& problem);
  std::string ForDrawing(const std::string& user, std::string& problem);

  // `text` with every path handed to the component in place of a user's path (also in upper
  // case) replaced by that user's path.
  std::string ForUser(std::string text) const;

 private:
  // Registers `made` (in this folder) for removal and `made` standing for `user` in messages.
  void Made(const std::string& made, const std::string& user);
  std::string LinkTo(const std::string& user, std::string_view name, std::string& problem);

  std::string path_;
  std::string problem_;
  bool holds_log_ = false;
  bool keep_log_ = false;
  std::vector<std::string> made_;                          // what was put here, in order
  std::vector<std::pair<std::string, std::string>> names_;  // given to the component, the user's
  std::vector<RemovedOnSignal> on_signal_;
  std::optional<std::string> previous_temp_;  // TEMP as it was, restored when this goes
  bool temp_set_ = false;
};

}  // namespace corvane::cli
