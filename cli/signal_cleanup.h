// What the program removes when SIGINT or SIGTERM stops it: the temporary files of an output
// being written and the private folder of an import. The handler removes every registered path,
// newest first (so a folder registered before its files is removed after them), then ends the
// program by the same signal, as it would have ended without a handler.
#pragma once

#include <signal.h>

#include <string>

namespace corvane::cli {

// Installs the handlers for SIGINT and SIGTERM, and ignores SIGPIPE and SIGXFSZ so that a write
// to a closed pipe or beyond the file-size limit fails with EPIPE or EFBIG, which the writer
// reports, instead of ending the program on the spot. Call once, first thing in main.
void InstallSignalHandling();

// Registers `path` for removal while it is alive; a folder is removed with rmdir (it must be
// empty by then: register its files after it). At most 64 paths are registered at once and each
// must be shorter than 4096 bytes; beyond that a path is simply not removed on a signal.
class RemovedOnSignal {
 public:
  RemovedOnSignal() = default;
  RemovedOnSignal(const std::string& path, bool folder);
  ~RemovedOnSignal();
  RemovedOnSignal(RemovedOnSignal&& other) noexcept : slot_(other.slot_) { other.slot_ = -1; }
  RemovedOnSignal& operator=(RemovedOnSignal&& other) noexcept;
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

  // No longer removed on a signal (the path was committed or removed).
  void Release();

 private:
  int slot_ = -1;
};

// Holds SIGINT and SIGTERM back while it is alive, so that a path can be created and registered
// with nothing in between: a signal that comes meanwhile is handled once this goes.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace corvane::cli
