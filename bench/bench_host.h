// What the benchmarks that drive the reader share: a host's environment for one run (a private
// registration store and TEMP folder with the host library registered and the settings written),
// the opening routines of an in-process toolkit that reads nothing, a reader with its run open,
// and the timing of a call.
#pragma once

#include <dlfcn.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "com/com.h"
#include "outside/toolkit.h"
#include "reader/corvane_reader.h"

namespace corvane::bench {

namespace fs = std::filesystem;

// ---- The opening routines of an in-process toolkit: every status 0, blank texts, no items ----

namespace detail {
inline void TKOPEN(tk_int*, char*, tk_width, char*, tk_width, char*, tk_width, tk_int*, char*, tk_width, char*,
                   tk_width, tk_int* status) {
  *status = 0;
}
inline void TKCLFL(tk_int*, tk_int* status) { *status = 0; }
inline void TKINI2(char*, tk_width, tk_int*, tk_int*, tk_int*, char*, tk_width, tk_int*, char*, tk_width, double*,
                   tk_int* status, tk_int*) {
  *status = 0;
}
inline void TKCLOS(tk_int*, tk_int*, tk_int*, tk_int*) {}
inline void TKINFO(char* program, tk_width pw, char* name, tk_width nw, char* date, tk_width dw, char* input,
                   tk_width iw, tk_int* version, tk_int* date_time, tk_int* blocks, tk_int* streams, tk_int* flowsheets,
                   tk_int* all_components) {
  std::memset(program, ' ', static_cast<std::size_t>(pw));
  std::memset(name, ' ', static_cast<std::size_t>(nw));
  std::memset(date, ' ', static_cast<std::size_t>(dw));
  std::memset(input, ' ', static_cast<std::size_t>(iw));
  *version = 380;
  std::fill(date_time, date_time + 6, 0);
  *blocks = 0;
  *streams = 1;
  *flowsheets = 1;
  *all_components = 0;
}
inline void TKTITL(char* title, tk_width width) { std::memset(title, ' ', static_cast<std::size_t>(width)); }
inline void TKCOMP(tk_int* count, tk_int* extra) { *count = *extra = 0; }
}  // namespace detail

// `table` with the opening, run-information and closing routines above.
inline void AddOpeningRoutines(outside::ToolkitTable& table) {
  table.TKOPEN = &detail::TKOPEN;
  table.TKCLFL = &detail::TKCLFL;
  table.TKINI2 = &detail::TKINI2;
  table.TKCLOS = &detail::TKCLOS;
  table.TKINFO = &detail::TKINFO;
  table.TKTITL = &detail::TKTITL;
  table.TKCOMP = &detail::TKCOMP;
}

// Copies `count` records of `width` bytes from `from` to `out`.
inline void CopyRecords(char* out, const std::vector<char>& from, std::size_t width, int count) {
  if (count > 0) std::memcpy(out, from.data(), width * static_cast<std::size_t>(count));
}

// What a bare walk read: the values it found present and the bytes of the texts it made, which
// keep the reads from being optimised away.
struct WalkResult {
  int present = 0;
  std::size_t text_bytes = 0;
};

// ---- A host's environment ----

// A private registration store and TEMP folder for one run, removed at the end; the host library
// found beside the benchmark registered in it, and the host settings of `kRegistryKey` naming two
// setting files there.
class BenchHost {
 public:
  static constexpr const char* kRegistryKey = "Software\\Corvane\\Bench";

  BenchHost() = default;
  BenchHost(const BenchHost&) = delete;
  BenchHost& operator=(const BenchHost&) = delete;
  ~BenchHost() {
    if (folder_.empty()) return;
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // False, with the reason, when the environment cannot be made. The settings name `units` and
  // `properties`, or, when they are empty, two setting files of one line made here.
  bool Start(std::string& problem, const fs::path& units = {}, const fs::path& properties = {}) {
    std::string pattern = (fs::temp_directory_path() / "corvane-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      problem = "cannot make a temporary folder";
      return false;
    }
    folder_ = pattern;
    setenv("CORVANE_REGISTRY", (folder_ / "registry").c_str(), 1);
    setenv("TEMP", folder_.c_str(), 1);
    fs::path library = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib" / "VQMapperUtils.so";
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      problem = "cannot load " + library.string() + ": " + dlerror();
      return false;
    }
    auto entry = reinterpret_cast<HRESULT (*)()>(dlsym(handle, "DllRegisterServer"));
    if (!entry || FAILED(entry())) {
      problem = "cannot register " + library.string();
      return false;
    }
    for (const char* name : {"units.cfg", "properties.cfg"}) std::ofstream(folder_ / name) << "SI\n";
    const fs::path units_file = units.empty() ? folder_ / "units.cfg" : units;
    const fs::path properties_file = properties.empty() ? folder_ / "properties.cfg" : properties;
    if (!com::registry::SetValue(kRegistryKey, "UNITS", units_file.string()) ||
        !com::registry::SetValue(kRegistryKey, "PROPERTIES", properties_file.string())) {
      problem = "cannot write the settings";
      return false;
    }
    return true;
  }

  const fs::path& folder() const { return folder_; }

 private:
  fs::path folder_;
};

// A reader of this process with a run open through the toolkit table in use; null when the run
// cannot be opened.
inline com::Ref<IVQMapperReader> OpenReader(const BenchHost& host) {
  com::Ref<IVQMapperReader> reader = com::Ref<IVQMapperReader>::Adopt(new CorvaneReader());
  com::Bstr run((host.folder() / "run.sum.json").string()), registry(BenchHost::kRegistryKey);
  BSTR run_ref = run.get(), registry_ref = registry.get();
  VARIANT_BOOL opened = VARIANT_FALSE;
  if (FAILED(reader->OpenResultsFile(&run_ref, &registry_ref, &opened)) || opened != VARIANT_TRUE) return {};
  return reader;
}

// The number of entries a result set holds; -1 when it cannot be read.
template <class Set>
LONG EntryCount(Set* set) {
  com::Ref<IResultItems> items;
  LONG count = -1;
  if (SUCCEEDED(set->get_Items(items.out())) && items) items->get_Count(&count);
  return count;
}

// ---- Timing ----

using Clock = std::chrono::steady_clock;

// The mean time per call of `body` run `calls` times, in microseconds.
template <class Body>
double MeanMicros(int calls, Body&& body) {
  auto start = Clock::now();
  for (int c = 0; c < calls; ++c) body();
  std::chrono::duration<double, std::micro> spent = Clock::now() - start;
  return spent.count() / calls;
}

// The fastest time per call of each of the three calls a workload times, in microseconds.
struct Timings {
  double walk_us = 1e300, results_us = 1e300, host_us = 1e300;
};

// Rounds of every workload in turn, so that all of them see the same machine: `select(w)` makes w
// the one served, then its walk, its result call and its host calls alone (each answering a number
// that keeps it from being optimised away) are timed `w.calls` times each, side by side, and the
// fastest round of each is kept in `w.timings`.
template <class Workload, class Select, class Walk, class Results, class Host>
void TimeRounds(std::vector<Workload>& workloads, int rounds, Select select, Walk walk, Results results, Host host) {
  std::size_t sink = 0;
  for (int r = 0; r < rounds; ++r) {
    for (Workload& w : workloads) {
      select(w);
      Timings& t = w.timings;
      t.walk_us = std::min(t.walk_us, MeanMicros(w.calls, [&] { sink += walk(w); }));
      t.results_us = std::min(t.results_us, MeanMicros(w.calls, [&] { sink += results(w); }));
      t.host_us = std::min(t.host_us, MeanMicros(w.calls, [&] { sink += host(w); }));
    }
  }
  if (sink == 0) std::fprintf(stderr, "nothing was read\n");
}

// The header every benchmark prints: its name and what it measures, warnings for a build whose
// timings mean little, and the machine.
inline void PrintHeader(const char* title) {
  std::printf("%s\n", title);
#ifndef NDEBUG
  std::printf("WARNING: assertions are enabled; timings are not representative\n");
#endif
#if defined(__SANITIZE_ADDRESS__)
  std::printf("WARNING: built with the address sanitizer; timings are not representative\n");
#endif
  std::printf("machine: %u hardware threads\n", std::thread::hardware_concurrency());
}

// Runs a benchmark against a reader of this process with its run open through `table`: the
// header printed, the host's environment made, `body(reader)` run, the run closed and the toolkit
// binding given back. Answers body's exit status, or 1 when the environment or the run cannot be
// made.
template <class Body>
int RunWithReader(const char* title, const outside::ToolkitTable& table, Body&& body) {
  PrintHeader(title);
  BenchHost host;
  std::string problem;
  if (!host.Start(problem)) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  outside::Toolkit().UseTable(table);
  int status = 1;
  {
    com::Ref<IVQMapperReader> reader = OpenReader(host);
    if (!reader) {
      std::fprintf(stderr, "cannot open the run\n");
    } else {
      status = body(reader.get());
      VARIANT_BOOL closed = VARIANT_FALSE;
      reader->CloseResultsFile(&closed);
    }
  }
  outside::Toolkit().UseLibrary();
  return status;
}

// Runs `pass(label)` twice: first as a host process runs by default, where the allocator hands
// large freed buffers back to the system and every call faults its pages in again; then with the
// allocator keeping freed memory, which leaves the work of the calls alone.
template <class Pass>
void UnderBothAllocators(Pass&& pass) {
  pass("allocator returning freed memory to the system");
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
  pass("allocator keeping freed memory");
}

// The exit status of `run()`, or 1 after printing what it threw.
template <class Run>
int BenchMain(const char* name, Run&& run) {
  try {
    return run();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s: %s\n", name, failure.what());
    return 1;
  }
}

}  // namespace corvane::bench
