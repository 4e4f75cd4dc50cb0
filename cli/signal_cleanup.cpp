#include "cli/signal_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace corvane::cli {

namespace {

constexpr int kSlots = 64;
constexpr std::size_t kPathRoom = 4096;

// One registered path. `state` is 0 (free), 1 (being filled) or 2 (registered); the handler
// reads only registered slots, and a slot's path is written before it is marked registered.
struct Slot {
  std::atomic<int> state{0};
  bool folder = false;
  std::atomic<unsigned long> order{0};
  char path[kPathRoom];
};

Slot slots[kSlots];
std::atomic<unsigned long> next_order{1};

void RemoveRegistered() {
  // Newest first: repeatedly take the registered slot of the highest order not yet removed.
  bool removed[kSlots] = {};
  for (;;) {
    int newest = -1;
    unsigned long newest_order = 0;
    for (int i = 0; i < kSlots; ++i) {
      if (removed[i] || slots[i].state.load() != 2) continue;
      unsigned long order = slots[i].order.load();
      if (order > newest_order) {
        newest_order = order;
        newest = i;
      }
    }
    if (newest < 0) return;
    removed[newest] = true;
    if (slots[newest].folder) {
      ::rmdir(slots[newest].path);
    } else {
      ::unlink(slots[newest].path);
    }
  }
}

void OnStop(int signal_number) {
  RemoveRegistered();
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

}  // namespace

void InstallSignalHandling() {
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnStop;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

RemovedOnSignal::RemovedOnSignal(const std::string& path, bool folder) {
  if (path.size() >= kPathRoom) return;
  for (int i = 0; i < kSlots; ++i) {
    int expected = 0;
    if (!slots[i].state.compare_exchange_strong(expected, 1)) continue;
    std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
    slots[i].folder = folder;
    slots[i].order.store(next_order.fetch_add(1));
    slots[i].state.store(2);
    slot_ = i;
    return;
  }
}

SignalsHeld::SignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGINT);
  sigaddset(&held, SIGTERM);
  ::sigprocmask(SIG_BLOCK, &held, &previous_);
}

SignalsHeld::~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

RemovedOnSignal::~RemovedOnSignal() { Release(); }

RemovedOnSignal& RemovedOnSignal::operator=(RemovedOnSignal&& other) noexcept {
  if (this != &other) {
    Release();
    slot_ = other.slot_;
    other.slot_ = -1;
  }
  return *this;
}

void RemovedOnSignal::Release() {
  if (slot_ < 0) return;
  slots[slot_].state.store(0);
  slot_ = -1;
}

}  // namespace corvane::cli
