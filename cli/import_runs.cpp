#include "cli/import_runs.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "cli/database_output.h"
#include "cli/exit_status.h"
#include "cli/frames.h"
#include "cli/import_worker.h"
#include "cli/installation.h"
#include "cli/progress.h"
#include "cli/runs_database.h"
#include "cli/worker_process.h"

namespace corvane::cli {

namespace {

constexpr std::size_t kReadChunk = 1 << 16;
constexpr int kPollMilliseconds = 100;
constexpr std::string_view kOwnPrefix = "corvane: ";

// How serious an exit status is, for the status of several runs: the most serious one wins.
int Seriousness(int status) {
  switch (status) {
    case kExitSuccess: return 0;
    case kExitWithErrors: return 1;
    case kExitCannotWrite: return 4;
    case kExitRegistration: return 3;
    default: return 2;
  }
}

std::string WithoutOwnPrefix(std::string_view line) {
  if (line.substr(0, kOwnPrefix.size()) == kOwnPrefix) line.remove_prefix(kOwnPrefix.size());
  return std::string(line);
}

// One run of the import.
struct RunState {
  RunFile file;
  std::string frames;          // its table frames not written yet
  TableFrames checker;         // checks them as they are written
  bool begun = false;          // its transaction is open
  bool finished = false;       // its last frame is in (or its worker ended)
  bool broken = false;         // a frame of it was not well formed
  int exit_code = kExitSuccess;
  std::vector<std::string> lines;  // what its import printed, without "corvane: "
  std::string last_call;
  std::size_t items_done = 0, items_total = 0;
};

// A worker process and what it is doing.
struct Worker {
  std::unique_ptr<WorkerProcess> process;
  std::ptrdiff_t run = -1;          // the run it imports, or -1
  std::string frames_in, output_in;  // bytes read, not yet whole frames or lines
  bool frames_open = true, output_open = true;
  std::vector<std::string> output_lines;  // what it printed outside the frames during its run
};

class DatabaseImport {
 public:
  DatabaseImport(const DatabaseImportOptions& options, std::ostream& errors)
      : options_(options), status_(errors, options.show_progress) {}

  int Import(DatabaseOutput& output, const std::string& shown);

 private:
  // The line `line` printed for run `run`: named after the run when there are several.
  std::string ForRun(const RunState& run, std::string_view line) const {
    if (runs_.size() == 1) return "corvane: " + std::string(line);
    return "corvane: " + run.file.path + ": " + std::string(line);
  }
  void Print(const std::string& line) { status_.Print(line); }
  void AssignTasks();
  void ReadFrames(Worker& worker);
  void ReadOutput(Worker& worker);
  bool HandleFrame(Worker& worker, FrameKind kind, std::string_view payload);
  void WorkerEnded(Worker& worker);
  void RecordFailure(RunState& run, int exit_code, const std::string& why);
  void WriteFinishedRuns();
  void WriteRun(RunState& run);
  void ShowStatus(bool at_once);
  void StopWorkers();
  int Summary();

  const DatabaseImportOptions& options_;
  StatusLine status_;
  RunsDatabase* database_ = nullptr;
  DatabaseOutput* output_ = nullptr;
  std::string shown_;
  std::string program_;
  std::vector<RunState> runs_;
  std::vector<Worker> workers_;
  std::size_t next_task_ = 0;  // the next run to hand out
  std::size_t head_ = 0;       // the next run to write
  std::size_t window_ = 2;     // runs handed out beyond the next one to write, at most
  std::size_t items_done_ = 0, items_total_ = 0;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  int worst_ = kExitSuccess;
  std::vector<std::string> failed_;
};

void DatabaseImport::AssignTasks() {
  for (;;) {
    if (next_task_ >= runs_.size() || next_task_ >= head_ + window_) break;
    Worker* idle = nullptr;
    for (Worker& worker : workers_)
      if (worker.run < 0 && worker.frames_open && worker.process->tasks() >= 0) idle = &worker;
    if (!idle && workers_.size() < options_.jobs) {
      std::vector<std::string> arguments{"import-worker"};
      if (!options_.units.empty()) arguments.insert(arguments.end(), {"--units", options_.units});
      if (!options_.properties.empty()) arguments.insert(arguments.end(), {"--properties", options_.properties});
      auto process = std::make_unique<WorkerProcess>(program_, arguments);
      if (!process->ok()) {
        RunState& run = runs_[next_task_++];
        RecordFailure(run, kExitCannotOpen, process->problem());
        continue;
      }
      workers_.emplace_back();
      workers_.back().process = std::move(process);
      idle = &workers_.back();
    }
    if (!idle) break;
    RunState& run = runs_[next_task_];
    idle->run = static_cast<std::ptrdiff_t>(next_task_++);
    idle->output_lines.clear();
    if (!idle->process->Send(TaskFrame(run.file.path, run.file.drawing))) {
      // The worker is gone already; its frame pipe ends and WorkerEnded fails the run.
      idle->process->CloseTasks();
    }
  }
  // Workers with nothing more to do are let go.
  if (next_task_ >= runs_.size()) {
    for (Worker& worker : workers_)
      if (worker.run < 0) worker.process->CloseTasks();
  }
}

void DatabaseImport::RecordFailure(RunState& run, int exit_code, const std::string& why) {
  if (!why.empty()) {
    Print(ForRun(run, why));
    run.lines.push_back(why);
  }
  run.exit_code = exit_code;
  run.finished = true;
  run.broken = true;
}

bool DatabaseImport::HandleFrame(Worker& worker, FrameKind kind, std::string_view payload) {
  if (worker.run < 0) return false;
  RunState& run = runs_[static_cast<std::size_t>(worker.run)];
  FrameReader reader(payload);
  switch (kind) {
    case FrameKind::kLine: {
      std::string_view line = reader.Text();
      if (!reader.ok()) return false;
      Print(runs_.size() == 1 ? std::string(line) : ForRun(run, WithoutOwnPrefix(line)));
      run.lines.push_back(WithoutOwnPrefix(line));
      return true;
    }
    case FrameKind::kCall: {
      std::string_view call = reader.Text(), id = reader.Text();
      if (!reader.ok()) return false;
      run.last_call = CallText(call, id);
      if (options_.verbose) Print(ForRun(run, run.last_call));
      return true;
    }
    case FrameKind::kItems: {
      std::int64_t done = reader.Int64(), total = reader.Int64();
      if (!reader.ok() || done < 0 || total < 0) return false;
      items_done_ += static_cast<std::size_t>(done) - std::min(run.items_done, static_cast<std::size_t>(done));
      items_total_ += static_cast<std::size_t>(total) - std::min(run.items_total, static_cast<std::size_t>(total));
      run.items_done = static_cast<std::size_t>(done);
      run.items_total = static_cast<std::size_t>(total);
      return true;
    }
    case FrameKind::kTableBegin:
    case FrameKind::kRow:
    case FrameKind::kTableEnd:
      run.frames.append(payload.data() - kFrameHeader, payload.size() + kFrameHeader);
      return true;
    case FrameKind::kRunEnd: {
      std::int32_t status = reader.Int32();
      if (!reader.ok()) return false;
      run.exit_code = status;
      run.finished = true;
      worker.run = -1;
      return true;
    }
    case FrameKind::kTask: return false;
  }
  return false;
}

void DatabaseImport::ReadFrames(Worker& worker) {
  char chunk[kReadChunk];
  ssize_t got = ::read(worker.process->frames(), chunk, sizeof chunk);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (got <= 0) {
    worker.frames_open = false;
    return;
  }
  worker.frames_in.append(chunk, static_cast<std::size_t>(got));
  std::string_view rest(worker.frames_in);
  FrameKind kind;
  std::string_view payload;
  bool malformed = false;
  while (NextFrame(rest, kind, payload, malformed)) {
    if (!HandleFrame(worker, kind, payload)) {
      malformed = true;
      break;
    }
  }
  if (malformed) {
    // A worker that says what cannot be read is of no more use: it is stopped, and its run fails.
    worker.process->Signal(SIGKILL);
    worker.frames_open = false;
    worker.frames_in.clear();
    return;
  }
  worker.frames_in.erase(0, worker.frames_in.size() - rest.size());
}

void DatabaseImport::ReadOutput(Worker& worker) {
  char chunk[4096];
  ssize_t got = ::read(worker.process->output(), chunk, sizeof chunk);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (got <= 0) {
    worker.output_open = false;
    if (!worker.output_in.empty()) worker.output_lines.push_back(std::move(worker.output_in));
    worker.output_in.clear();
    return;
  }
  worker.output_in.append(chunk, static_cast<std::size_t>(got));
  for (std::size_t end; (end = worker.output_in.find('\n')) != std::string::npos;) {
    std::string line = worker.output_in.substr(0, end);
    worker.output_in.erase(0, end + 1);
    Print("corvane: worker " + std::to_string(worker.process->pid()) + ": " + line);
    worker.output_lines.push_back(std::move(line));
  }
}

void DatabaseImport::WorkerEnded(Worker& worker) {
  while (worker.output_open) ReadOutput(worker);
  std::string how = worker.process->Wait();
  if (worker.run < 0) return;
  RunState& run = runs_[static_cast<std::size_t>(worker.run)];
  worker.run = -1;
  std::string why = "the import of this run ended before it was done: its worker process " +
                    (how.empty() ? std::string("ended") : how);
  if (!run.last_call.empty()) why += " while calling " + run.last_call;
  for (const std::string& line : worker.output_lines) why += "\n" + line;
  RecordFailure(run, kExitCannotOpen, why);
}

void DatabaseImport::WriteRun(RunState& run) {
  if (run.frames.empty() || run.broken) {
    run.frames.clear();
    return;
  }
  if (!run.begun) {
    database_->BeginRun(run.file);
    run.begun = true;
  }
  TableSink& sink = database_->CurrentRun();
  std::string_view rest(run.frames);
  FrameKind kind;
  std::string_view payload;
  bool malformed = false;
  try {
    while (NextFrame(rest, kind, payload, malformed)) {
      if (!run.checker.Apply(kind, payload, sink)) {
        malformed = true;
        break;
      }
    }
  } catch (const std::runtime_error&) {
    malformed = true;
  }
  run.frames.clear();
  if (malformed) run.broken = true;
}

void DatabaseImport::WriteFinishedRuns() {
  while (head_ < runs_.size()) {
    RunState& run = runs_[head_];
    WriteRun(run);
    if (!run.finished) return;
    const bool imported = !run.broken && (run.exit_code == kExitSuccess || run.exit_code == kExitWithErrors);
    if (imported) {
      if (!run.begun) database_->BeginRun(run.file);
      database_->CommitRun(run.exit_code);
    } else {
      database_->AbandonRun();
      if (run.exit_code == kExitSuccess || run.exit_code == kExitWithErrors) {
        run.exit_code = kExitCannotOpen;
        run.lines.push_back("its worker sent what corvane cannot read");
        Print(ForRun(run, run.lines.back()));
      }
      std::string failure;
      for (const std::string& line : run.lines) failure += (failure.empty() ? "" : "\n") + line;
      if (std::optional<std::int64_t> kept = database_->RecordFailedRun(run.file, run.exit_code, failure))
        Print(ForRun(run, "not imported; " + shown_ + " keeps its earlier import of this file (run " +
                              std::to_string(*kept) + ")"));
      failed_.push_back(run.file.path);
    }
    run.frames.shrink_to_fit();
    output_->RunWritten();
    if (Seriousness(run.exit_code) > Seriousness(worst_)) worst_ = run.exit_code;
    ++head_;
  }
}

void DatabaseImport::ShowStatus(bool at_once) {
  if (!status_.shown()) return;
  ImportCounts counts;
  counts.runs_total = runs_.size();
  counts.runs_done = head_;
  for (const Worker& worker : workers_) counts.runs_under_way += worker.run >= 0 ? 1 : 0;
  counts.items_done = items_done_;
  counts.items_total = items_total_;
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  status_.Set(ProgressText(counts, seconds), at_once);
}

void DatabaseImport::StopWorkers() {
  for (Worker& worker : workers_) {
    worker.process->CloseTasks();
    worker.process->Signal(SIGTERM);
  }
  workers_.clear();
}

int DatabaseImport::Import(DatabaseOutput& output, const std::string& shown) {
  RunsDatabase& database = output.database();
  database_ = &database;
  output_ = &output;
  shown_ = shown;
  program_ = ThisProgram();
  window_ = std::max<std::size_t>(2, 2 * options_.jobs);
  for (std::size_t i = 0; i < options_.runs.size(); ++i)
    runs_.emplace_back().file = DescribeRunFile(options_.runs[i], options_.drawings[i]);
  workers_.reserve(options_.jobs);
  try {
    while (head_ < runs_.size()) {
      AssignTasks();
      std::vector<pollfd> polled;
      for (const Worker& worker : workers_) {
        polled.push_back({worker.frames_open ? worker.process->frames() : -1, POLLIN, 0});
        polled.push_back({worker.output_open ? worker.process->output() : -1, POLLIN, 0});
      }
      if (!polled.empty() && ::poll(polled.data(), polled.size(), kPollMilliseconds) < 0 && errno != EINTR) break;
      for (std::size_t i = 0; i < workers_.size(); ++i) {
        if (polled[2 * i].revents) ReadFrames(workers_[i]);
        if (polled[2 * i + 1].revents) ReadOutput(workers_[i]);
      }
      AssignTasks();  // before writing, so that no worker waits for the database
      for (std::size_t i = 0; i < workers_.size();) {
        if (workers_[i].frames_open) {
          ++i;
          continue;
        }
        WorkerEnded(workers_[i]);
        workers_.erase(workers_.begin() + static_cast<std::ptrdiff_t>(i));
      }
      WriteFinishedRuns();
      ShowStatus(false);
    }
  } catch (const SqliteError& error) {
    StopWorkers();
    DatabaseProblem problem = database.WriteProblem(error);
    status_.Clear();
    Print("corvane: " + problem.message);
    if (head_ > 0 || runs_.size() > 1)
      Print("corvane: " + std::to_string(head_) + " of " + std::to_string(runs_.size()) + " runs were written to " +
            shown + "; " + runs_[head_].file.path + " and the runs after it were not imported");
    return problem.status;
  }
  StopWorkers();
  ShowStatus(true);
  status_.Clear();
  return Summary();
}

int DatabaseImport::Summary() {
  if (!failed_.empty() && runs_.size() > 1) {
    std::string names;
    for (std::size_t i = 0; i < failed_.size() && i < 10; ++i) names += (i ? ", " : "") + failed_[i];
    if (failed_.size() > 10) names += " and " + std::to_string(failed_.size() - 10) + " more";
    Print("corvane: " + std::to_string(failed_.size()) + " of " + std::to_string(runs_.size()) +
          " runs could not be imported (recorded as failed in " + shown_ + "): " + names);
  }
  return worst_;
}

}  // namespace

int ImportIntoDatabase(const DatabaseImportOptions& options, const OutputTarget& target, std::ostream& errors) {
  if (std::string problem = RegistrationStoreProblem(); !problem.empty()) {
    errors << "corvane: " << problem << "\n";
    return kExitRegistration;
  }
  if (std::string problem = EnsureRegistered(); !problem.empty()) {
    errors << "corvane: " << problem << "\n";
    return kExitRegistration;
  }
  DatabaseOutput output(target);
  if (int status = output.Open(options.wait_seconds, errors); status != kExitSuccess) return status;
  DatabaseImport import(options, errors);
  return output.Finish(import.Import(output, target.Name()), errors);
}

}  // namespace corvane::cli
