#include "cli/worker_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace corvane::cli {

namespace {

constexpr int kFrameDescriptor = 3;

void CloseIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Our environment without TEMP.
std::vector<std::string> WorkerEnvironment() {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable) {
    if (std::strncmp(*variable, "TEMP=", 5) != 0) variables.emplace_back(*variable);
  }
  return variables;
}

}  // namespace

std::string ThisProgram() {
  char path[4096];
  ssize_t size = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (size <= 0) return {};
  return std::string(path, static_cast<std::size_t>(size));
}

WorkerProcess::WorkerProcess(const std::string& program, const std::vector<std::string>& arguments) {
  int tasks[2] = {-1, -1}, frames[2] = {-1, -1}, output[2] = {-1, -1};
  if (::pipe2(tasks, O_CLOEXEC) != 0 || ::pipe2(frames, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
    problem_ = std::string("cannot make the pipes of a worker: ") + std::strerror(errno);
    for (int fd : {tasks[0], tasks[1], frames[0], frames[1], output[0], output[1]})
      if (fd >= 0) ::close(fd);
    return;
  }
  // Everything the child needs is made before the fork: after it, the child only moves
  // descriptors and starts the program.
  std::vector<std::string> strings{program};
  strings.insert(strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables = WorkerEnvironment();
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  const pid_t parent = ::getpid();

  // No signal handler of ours may run in the child: it would remove the files we are writing.
  sigset_t all, previous;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &previous);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);
    ::dup2(tasks[0], 0);
    ::dup2(output[1], 1);
    ::dup2(output[1], 2);
    if (frames[1] == kFrameDescriptor) {
      ::fcntl(kFrameDescriptor, F_SETFD, 0);  // dup2 onto itself would keep close-on-exec
    } else {
      ::dup2(frames[1], kFrameDescriptor);
    }
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    ::execve(program.c_str(), argv.data(), envp.data());
    const char* failed = "corvane: cannot start a worker: ";
    (void)!::write(2, failed, std::strlen(failed));
    const char* why = std::strerror(errno);
    (void)!::write(2, why, std::strlen(why));
    (void)!::write(2, "\n", 1);
    ::_exit(127);
  }
  int fork_error = errno;
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  ::close(tasks[0]);
  ::close(frames[1]);
  ::close(output[1]);
  tasks_ = tasks[1];
  frames_ = frames[0];
  output_ = output[0];
  if (pid < 0) {
    problem_ = std::string("cannot start a worker: ") + std::strerror(fork_error);
    CloseTasks();
    CloseFrames();
    CloseOutput();
    return;
  }
  pid_ = pid;
}

WorkerProcess::~WorkerProcess() {
  CloseTasks();
  CloseFrames();
  CloseOutput();
  if (pid_ > 0 && !waited_) Wait();
}

bool WorkerProcess::Send(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = ::write(tasks_, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

void WorkerProcess::CloseTasks() { CloseIfOpen(tasks_); }
void WorkerProcess::CloseFrames() { CloseIfOpen(frames_); }
void WorkerProcess::CloseOutput() { CloseIfOpen(output_); }

std::string WorkerProcess::Wait() {
  if (pid_ <= 0 || waited_) return {};
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  waited_ = true;
  if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? std::string() : "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status))
    return "was ended by signal " + std::to_string(WTERMSIG(status)) + " (" + ::strsignal(WTERMSIG(status)) + ")";
  return "ended";
}

void WorkerProcess::Signal(int signal_number) const {
  if (pid_ > 0 && !waited_) ::kill(pid_, signal_number);
}

}  // namespace corvane::cli
