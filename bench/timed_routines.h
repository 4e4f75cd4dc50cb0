// Tables of the toolkit's and the graphics library's routines that time every call they forward:
// handed to the reader's binding (UseTable), they tell how much of a reader call is spent inside
// the outside library, apart from the reader's own work and the host's.
//
// Each routine of the table calls the routine of the same name in an already loaded library and
// adds the time of that call alone to OutsideTime(); the clock is read just around the call, so
// what the binding does to reach the routine is not counted.
#pragma once

#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <type_traits>

#include "outside/graphics.h"
#include "outside/toolkit.h"

namespace corvane::bench {

// The time spent inside the timed routines since it was last reset, in nanoseconds.
inline std::uint64_t& OutsideTime() {
  static std::uint64_t nanoseconds = 0;
  return nanoseconds;
}

namespace detail {

// The timed form of one routine of type Fn; Tag tells routines of the same type apart.
template <class Tag, class Fn>
struct TimedRoutine;

template <class Tag, class R, class... Args>
struct TimedRoutine<Tag, R (*)(Args...)> {
  static inline R (*real)(Args...) = nullptr;

  static R Call(Args... args) {
    const auto start = std::chrono::steady_clock::now();
    struct Lap {
      std::chrono::steady_clock::time_point start;
      ~Lap() {
        OutsideTime() += static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
      }
    } lap{start};
    return real(args...);
  }
};

#define CORVANE_BENCH_TIMED_TAG(name, symbol) struct name##Timed {};
CORVANE_TOOLKIT_ROUTINES(CORVANE_BENCH_TIMED_TAG)
CORVANE_GRAPHICS_ROUTINES(CORVANE_BENCH_TIMED_TAG)
#undef CORVANE_BENCH_TIMED_TAG

// Points the timed form of every routine of `Table` at the routine `library` exports; false, with
// the name of the first routine missing in `missing`, when one is not there.
#define CORVANE_BENCH_TIMED_ROUTINE(name, symbol)                                                     \
  {                                                                                                 \
    using Timed = TimedRoutine<name##Timed, decltype(&::name)>;                                     \
    Timed::real = reinterpret_cast<decltype(&::name)>(dlsym(library, symbol));                      \
    if (!Timed::real && missing.empty()) missing = symbol;                                          \
    table.name = &Timed::Call;                                                                      \
  }

}  // namespace detail

// The timed routines of the loaded toolkit `library` (a dlopen handle the caller keeps open).
inline bool TimedToolkit(void* library, outside::ToolkitTable& table, std::string& missing) {
  using namespace detail;
  CORVANE_TOOLKIT_ROUTINES(CORVANE_BENCH_TIMED_ROUTINE)
  return missing.empty();
}

// The timed routines of the loaded graphics `library` (a dlopen handle the caller keeps open).
inline bool TimedGraphics(void* library, outside::GraphicsTable& table, std::string& missing) {
  using namespace detail;
  CORVANE_GRAPHICS_ROUTINES(CORVANE_BENCH_TIMED_ROUTINE)
  return missing.empty();
}

#undef CORVANE_BENCH_TIMED_ROUTINE

}  // namespace corvane::bench
