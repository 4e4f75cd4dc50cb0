#include "tests/support/program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/host_env.h"

namespace corvane::testing {

namespace {
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace

ProgramResult RunCorvane(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
                         const ProgramSetup& setup) {
  return RunProgram("corvane", arguments, environment, setup);
}

ProgramResult RunProgram(const std::string& name, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment, const ProgramSetup& setup) {
  std::string program = (ProgramDir() / name).string();
  char out_path[] = "/tmp/corvane-out-XXXXXX";
  char err_path[] = "/tmp/corvane-err-XXXXXX";
  int out_fd = mkstemp(out_path), err_fd = mkstemp(err_path);
  if (!setup.out_file.empty()) {
    close(out_fd);
    out_fd = open(setup.out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  } else if (setup.out_to_closed_pipe) {
    int ends[2];
    if (pipe(ends) == 0) {
      close(ends[0]);
      close(out_fd);
      out_fd = ends[1];
    }
  }
  // A pseudo-terminal for standard error, read on a thread of its own while the program runs.
  int terminal = -1;
  std::string terminal_text;
  std::thread terminal_reader;
  if (setup.err_to_terminal) {
    terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal >= 0 && grantpt(terminal) == 0 && unlockpt(terminal) == 0) {
      close(err_fd);
      err_fd = open(ptsname(terminal), O_RDWR | O_NOCTTY);
      struct termios mode;
      if (tcgetattr(err_fd, &mode) == 0) {
        cfmakeraw(&mode);  // the text as written, no line ends translated
        tcsetattr(err_fd, TCSANOW, &mode);
      }
      terminal_reader = std::thread([&] {
        char chunk[4096];
        for (ssize_t got; (got = read(terminal, chunk, sizeof chunk)) > 0;)
          terminal_text.append(chunk, static_cast<std::size_t>(got));
      });
    }
  }
  std::string tmpdir;
  if (const HostEnvironment* env = HostEnvironment::Current(); env && !environment.count("TMPDIR"))
    tmpdir = env->ProgramTempFolder().string();
  ProgramResult result;
  pid_t child = fork();
  if (child == 0) {
    if (!tmpdir.empty()) setenv("TMPDIR", tmpdir.c_str(), 1);
    for (const auto& [name, value] : environment) {
      if (value.empty()) unsetenv(name.c_str()); else setenv(name.c_str(), value.c_str(), 1);
    }
    for (const std::string& name : setup.empty_variables) setenv(name.c_str(), "", 1);
    if (setup.file_size_limit >= 0) {
      struct rlimit limit;
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(setup.file_size_limit);
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The program sets up its own signal handling; start it from the defaults.
    signal(SIGPIPE, SIG_DFL);
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    std::vector<char*> argv{program.data()};
    std::vector<std::string> copies(arguments);
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  if (setup.while_running) setup.while_running(child);
  int status = 0;
  waitpid(child, &status, 0);
  close(out_fd);
  close(err_fd);
  if (terminal_reader.joinable()) {
    terminal_reader.join();  // the read ends with EIO once no one has the terminal open
    close(terminal);
  }
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.out = setup.out_file.empty() && !setup.out_to_closed_pipe ? Slurp(out_path) : std::string();
  result.err = setup.err_to_terminal ? terminal_text : Slurp(err_path);
  unlink(out_path);
  unlink(err_path);
  return result;
}

std::set<std::string> ExportedSymbols(const std::filesystem::path& library) {
  std::set<std::string> symbols;
  std::string command = "nm -D --defined-only '" + library.string() + "'";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char line[4096];
    while (fgets(line, sizeof line, pipe)) {
      std::string text(line);
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      std::size_t last = text.rfind(' ');
      if (last != std::string::npos) symbols.insert(text.substr(last + 1));
    }
    pclose(pipe);
  }
  return symbols;
}

}  // namespace corvane::testing
