// What a command shows on standard error while it imports, when that is a terminal and --quiet
// is not given: one status line, rewritten in place (a carriage return, then the text, then
// "erase to the end of the line"), at most ten times a second. Every other line the command
// prints meanwhile goes through the status line's Print, which clears it first, so that the two
// never mix; the line is cleared when the status line goes.
#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "cli/import_context.h"

namespace corvane::cli {

class StatusLine {
 public:
  // `shown`: whether the status line is drawn at all (lines are printed either way).
  StatusLine(std::ostream& out, bool shown);
  ~StatusLine();
  StatusLine(const StatusLine&) = delete;
  StatusLine& operator=(const StatusLine&) = delete;

  bool shown() const { return shown_; }
  // Sets the status text: drawn now when `at_once` or a tenth of a second has passed since the
  // last drawing, later otherwise.
  void Set(std::string text, bool at_once = false);
  // Prints `line` (without its line feed) on a line of its own, above the status.
  void Print(std::string_view line);
  // Takes the status line off the terminal.
  void Clear();

 private:
  void Draw();
  std::ostream& out_;
  bool shown_;
  bool drawn_ = false;
  std::string text_;
  std::chrono::steady_clock::time_point last_drawn_{};
};

// An output stream that hands each line written to it, without its line feed, to `line` (a last
// line without one when it is flushed or goes).
class LineStream : public std::ostream {
 public:
  explicit LineStream(std::function<void(std::string_view)> line);
  ~LineStream() override;

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(std::function<void(std::string_view)> line) : line_(std::move(line)) {}
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize size) override;
    int sync() override;

   private:
    std::function<void(std::string_view)> line_;
    std::string pending_;
  };
  Buffer buffer_;
};

// The counts an import's status line shows.
struct ImportCounts {
  std::size_t runs_done = 0, runs_total = 0;  // runs_total 0: one run, in this process
  std::size_t runs_under_way = 0;
  std::size_t items_done = 0, items_total = 0;
};

// "runs 3/200 (4 under way), items 4520/4800, 12.5 s, 0.2 runs/s, 361 items/s"; without runs for
// the import of one run.
std::string ProgressText(const ImportCounts& counts, double seconds);

// An ImportObserver for an import in this process: the items on the status line and, when
// `verbose`, each call as a line "corvane: <call> <id>".
class ShownProgress final : public ImportObserver {
 public:
  ShownProgress(StatusLine& status, bool verbose);
  void Calling(std::string_view call, std::string_view id) override;
  void ItemsListed(std::size_t total) override;
  void ItemDone() override;

 private:
  void Show(bool at_once);
  StatusLine& status_;
  bool verbose_;
  ImportCounts counts_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The text of a call for --verbose: "<call> <id>", or the call alone.
std::string CallText(std::string_view call, std::string_view id);

}  // namespace corvane::cli
