// A worker process of a parallel import: this program started again as `corvane import-worker`,
// with three pipes to it.
//
// The worker's standard input is its task pipe, descriptor 3 its frame pipe (cli/frames.h), and
// its standard output and standard error go to one pipe of their own, for what it prints outside
// the frames (a crash report, say). Its environment is ours without TEMP: each worker's toolkit
// log goes to a private folder of its own (cli/private_folder.h), so that concurrent imports never
// share a log. It gets SIGTERM when the process that started it ends.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace corvane::cli {

class WorkerProcess {
 public:
  // Starts `program` with `arguments` (argv[1] onwards). `ok()` tells whether it could be, with
  // `problem()` saying why not.
  WorkerProcess(const std::string& program, const std::vector<std::string>& arguments);
  // Closes the pipes and waits for the process (it ends when its task pipe closes).
  ~WorkerProcess();
  WorkerProcess(const WorkerProcess&) = delete;
  WorkerProcess& operator=(const WorkerProcess&) = delete;

  bool ok() const { return pid_ > 0; }
  const std::string& problem() const { return problem_; }
  pid_t pid() const { return pid_; }
  int tasks() const { return tasks_; }    // write end
  int frames() const { return frames_; }  // read end
  int output() const { return output_; }  // read end: its standard output and error

  // Writes all of `bytes` to the task pipe; false when the worker is gone.
  bool Send(const std::string& bytes);
  // Closes the task pipe: the worker ends after its current task.
  void CloseTasks();
  void CloseFrames();
  void CloseOutput();
  // Waits for the process to end and describes how it ended: empty for exit status 0, else "exited
  // with status N" or "was ended by signal N (name)".
  std::string Wait();
  // Sends `signal_number` to the process, if it runs.
  void Signal(int signal_number) const;

 private:
  pid_t pid_ = -1;
  bool waited_ = false;
  int tasks_ = -1, frames_ = -1, output_ = -1;
  std::string problem_;
};

// The path of the program running now (to start it again as a worker).
std::string ThisProgram();

}  // namespace corvane::cli
