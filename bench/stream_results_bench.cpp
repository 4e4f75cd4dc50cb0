// StreamResults on a generated large stream against the bare toolkit walk, measured in one run.
//
// The toolkit is served in-process from prepared records (bench/generated_stream.h). The baseline
// makes the same toolkit calls with the same arrays and the same loops and reads every value the
// way StreamResults reads it (threshold test, the names and units as text, the value text), but
// composes no key and touches no host object. Also timed: the host's calls alone, the same Adds
// with every text prepared beforehand (bench/prepared_adds.h), which StreamResults cannot go below.
// Printed: the time of each per call, the ratios to the walk, and how the time of StreamResults
// grows with four times the entries.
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

#include "bench/generated_stream.h"
#include "bench/prepared_adds.h"
#include "com/com.h"
#include "outside/toolkit.h"
#include "reader/corvane_reader.h"
#include "reader/text.h"

namespace corvane::bench {
namespace {

namespace fs = std::filesystem;

const GeneratedStream* g_stream = nullptr;

// ---- The in-process toolkit ---------------------------------------------------------------------

void Copy(char* out, const std::vector<char>& from, std::size_t width, int count) {
  std::memcpy(out, from.data(), width * static_cast<std::size_t>(count));
}

void TKOPEN(tk_int*, char*, tk_width, char*, tk_width, char*, tk_width, tk_int*, char*, tk_width, char*, tk_width,
            tk_int* status) {
  *status = 0;
}
void TKCLFL(tk_int*, tk_int* status) { *status = 0; }
void TKINI2(char*, tk_width, tk_int*, tk_int*, tk_int*, char*, tk_width, tk_int*, char*, tk_width, double*,
            tk_int* status, tk_int*) {
  *status = 0;
}
void TKCLOS(tk_int*, tk_int*, tk_int*, tk_int*) {}
void TKINFO(char* program, tk_width pw, char* name, tk_width nw, char* date, tk_width dw, char* input, tk_width iw,
            tk_int* version, tk_int* date_time, tk_int* blocks, tk_int* streams, tk_int* flowsheets,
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
void TKTITL(char* title, tk_width width) { std::memset(title, ' ', static_cast<std::size_t>(width)); }
void TKCOMP(tk_int* count, tk_int* extra) { *count = *extra = 0; }

void TKSINF(char*, tk_width, char* first, tk_width fw, char* second, tk_width sw, tk_int* integer, tk_int* count,
            tk_int* status) {
  std::memset(first, ' ', static_cast<std::size_t>(fw));
  std::memset(second, ' ', static_cast<std::size_t>(sw));
  *integer = 0;
  *count = g_stream->base_count();
  *status = 0;
}
void TKNSPR(char*, tk_width, tk_int* count, tk_int* status) {
  *count = g_stream->property_count();
  *status = 0;
}
void TKSTRM(char*, tk_width, tk_int* count, char* names, tk_width nw, double* values, char* texts, tk_width tw,
            char* units, tk_width uw, tk_int* status) {
  int n = std::min(*count, g_stream->base_count());
  Copy(names, g_stream->base_names, 4 * static_cast<std::size_t>(nw), n);
  std::copy(g_stream->base_values.begin(), g_stream->base_values.begin() + n, values);
  Copy(texts, g_stream->base_texts, static_cast<std::size_t>(tw), n);
  Copy(units, g_stream->base_units, static_cast<std::size_t>(uw), n);
  *count = g_stream->base_count();
  *status = 0;
}
void TKSPRP(char*, tk_width, tk_int* count, char* properties, tk_width pw, char* substreams, tk_width sw, char* phases,
            tk_width hw, char* components, tk_width cw, char* qualifiers1, tk_width q1w, char* qualifiers2,
            tk_width q2w, double* values, char* texts, tk_width tw, char* units, tk_width uw, tk_int* status) {
  const GeneratedStream& s = *g_stream;
  int n = std::min(*count, s.property_count());
  Copy(properties, s.properties, static_cast<std::size_t>(pw), n);
  Copy(substreams, s.substreams, static_cast<std::size_t>(sw), n);
  Copy(phases, s.phases, static_cast<std::size_t>(hw), n);
  Copy(components, s.components, static_cast<std::size_t>(cw), n);
  Copy(qualifiers1, s.qualifiers1, static_cast<std::size_t>(q1w), n);
  Copy(qualifiers2, s.qualifiers2, static_cast<std::size_t>(q2w), n);
  std::copy(s.values.begin(), s.values.begin() + n, values);
  Copy(texts, s.texts, static_cast<std::size_t>(tw), n);
  Copy(units, s.units, static_cast<std::size_t>(uw), n);
  *count = s.property_count();
  *status = 0;
}

outside::ToolkitTable MakeTable() {
  outside::ToolkitTable t;
  t.TKOPEN = &TKOPEN;
  t.TKCLFL = &TKCLFL;
  t.TKINI2 = &TKINI2;
  t.TKCLOS = &TKCLOS;
  t.TKINFO = &TKINFO;
  t.TKTITL = &TKTITL;
  t.TKCOMP = &TKCOMP;
  t.TKSINF = &TKSINF;
  t.TKNSPR = &TKNSPR;
  t.TKSTRM = &TKSTRM;
  t.TKSPRP = &TKSPRP;
  return t;
}

// ---- The baseline: the same calls and loops, no keys, no host objects -----------------------------

struct WalkResult {
  int present = 0;
  std::size_t text_bytes = 0;  // keeps the reads from being optimised away
};

WalkResult BareWalk(const std::string& stream_id) {
  outside::ToolkitBinding& toolkit = outside::Toolkit();
  WalkResult result;
  auto id = Record<256>::FromText(stream_id);
  auto first = Record<256>::Blank(), second = Record<256>::Blank();
  LONG integer = 0, n = 0, m = 0, status = 0;
  toolkit.TKSINF(id.data(), 256, first.data(), 256, second.data(), 256, &integer, &n, &status);
  toolkit.TKNSPR(id.data(), 256, &m, &status);
  if (n > 0) {
    const long long sized = ListSize(n, "TKSTRM value").entries();
    RecordArray<16> names = BlankRecords<16>(4LL * sized);
    Array1<DOUBLE> values(sized, 0.0);
    RecordArray<12> texts = BlankRecords<12>(sized);
    RecordArray<16> units = BlankRecords<16>(sized);
    toolkit.TKSTRM(id.data(), 256, &n, FirstByte(names), 16, FirstElement(values), FirstByte(texts), 12,
                   FirstByte(units), 16, &status);
    for (int i = 1; i <= CheckCount16(n, "TKSTRM value"); ++i) {
      if (values(i) >= kMissingValue) continue;
      ++result.present;
      for (int k = 1; k <= 4; ++k) result.text_bytes += NameFromBytes(names(4LL * (i - 1) + k).view()).size();
      result.text_bytes += ValueText(values(i)).size() + NameFromBytes(units(i).view()).size();
    }
  }
  if (m > 0) {
    const long long sized = ListSize(m, "TKSPRP value", 10).entries();
    RecordArray<12> properties = BlankRecords<12>(sized);
    RecordArray<8> substreams = BlankRecords<8>(sized), phases = BlankRecords<8>(sized),
                   components = BlankRecords<8>(sized);
    RecordArray<4> qualifiers1 = BlankRecords<4>(sized), qualifiers2 = BlankRecords<4>(sized);
    Array1<DOUBLE> values(sized, 0.0);
    RecordArray<12> texts = BlankRecords<12>(sized);
    RecordArray<16> units = BlankRecords<16>(sized);
    toolkit.TKSPRP(id.data(), 256, &m, FirstByte(properties), 12, FirstByte(substreams), 8,
                   FirstByte(phases), 8, FirstByte(components), 8, FirstByte(qualifiers1), 4,
                   FirstByte(qualifiers2), 4, FirstElement(values), FirstByte(texts), 12, FirstByte(units), 16,
                   &status);
    for (int i = 1; i <= CheckCount16(m, "TKSPRP value"); ++i) {
      if (values(i) >= kMissingValue) continue;
      ++result.present;
      result.text_bytes += NameFromBytes(properties(i).view()).size() + NameFromBytes(substreams(i).view()).size() +
                           NameFromBytes(qualifiers2(i).view()).size() + NameFromBytes(qualifiers1(i).view()).size() +
                           NameFromBytes(phases(i).view()).size() + NameFromBytes(components(i).view()).size() +
                           ValueText(values(i)).size() + NameFromBytes(units(i).view()).size();
    }
  }
  return result;
}

// ---- Setting up a host's environment ---------------------------------------------------------------

fs::path OwnFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

bool RegisterHostLibrary(std::string& problem) {
  fs::path library = OwnFolder().parent_path() / "lib" / "VQMapperUtils.so";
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
  return true;
}

com::Ref<IStreamResultSet> Results(IVQMapperReader* reader, const std::string& id) {
  com::Bstr text(id);
  BSTR ref = text.get();
  com::Ref<IStreamResultSet> set;
  if (FAILED(reader->StreamResults(&ref, set.out()))) return {};
  return set;
}

LONG EntryCount(IStreamResultSet* set) {
  com::Ref<IResultItems> items;
  LONG count = -1;
  if (SUCCEEDED(set->get_Items(items.out())) && items) items->get_Count(&count);
  return count;
}

// ---- Timing -----------------------------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

// The mean time per call of `body` run `calls` times, in microseconds.
template <class Body>
double MeanMicros(int calls, Body&& body) {
  auto start = Clock::now();
  for (int c = 0; c < calls; ++c) body();
  std::chrono::duration<double, std::micro> spent = Clock::now() - start;
  return spent.count() / calls;
}

struct Workload {
  int components = 0;
  GeneratedStream stream;
  PreparedAdds prepared;
  int calls = 1;
  // The fastest round of each: the one least disturbed by the rest of the machine.
  double walk_us = 1e300, results_us = 1e300, host_us = 1e300;

  int values() const { return stream.base_count() + stream.property_count(); }
};

// Checks the answer before anything is timed: the walk reads every present value, and the set
// holds exactly the entries the stream must give.
bool Check(IVQMapperReader* reader, Workload& w) {
  g_stream = &w.stream;
  WalkResult walked = BareWalk("S1");
  if (walked.present != w.stream.present_values) {
    std::fprintf(stderr, "walk read %d values, expected %d\n", walked.present, w.stream.present_values);
    return false;
  }
  com::Ref<IStreamResultSet> set = Results(reader, "S1");
  LONG held = set ? EntryCount(set.get()) : -1;
  if (held != w.stream.expected_entries) {
    std::fprintf(stderr, "StreamResults held %ld entries, expected %d (%s)\n", static_cast<long>(held),
                 w.stream.expected_entries, com::TakeErrorDescription().c_str());
    return false;
  }
  com::Ref<IStreamResultSet> replayed = ReplayAdds(w.prepared);
  LONG replayed_entries = replayed ? EntryCount(replayed.get()) : -1;
  if (replayed_entries != w.prepared.entries_without_merges) {
    std::fprintf(stderr, "the replayed Adds left %ld entries, expected %d\n", static_cast<long>(replayed_entries),
                 w.prepared.entries_without_merges);
    return false;
  }
  return true;
}

// Rounds of every workload in turn, walk and StreamResults side by side, so that all of them see
// the same machine.
void Time(IVQMapperReader* reader, std::vector<Workload>& workloads, int rounds) {
  std::size_t sink = 0;
  for (int r = 0; r < rounds; ++r) {
    for (Workload& w : workloads) {
      g_stream = &w.stream;
      w.walk_us = std::min(w.walk_us, MeanMicros(w.calls, [&] { sink += BareWalk("S1").text_bytes; }));
      w.results_us = std::min(w.results_us, MeanMicros(w.calls, [&] { sink += Results(reader, "S1") ? 1 : 0; }));
      w.host_us = std::min(w.host_us, MeanMicros(w.calls, [&] { sink += ReplayAdds(w.prepared) ? 1 : 0; }));
    }
  }
  if (sink == 0) std::fprintf(stderr, "nothing was read\n");
}

// One table of the workloads, then the two ratios.
void Report(const std::vector<Workload>& workloads, const char* allocator) {
  std::printf("\n%s:\n", allocator);
  std::printf("%-10s %9s %9s %12s %12s %8s %14s %10s %10s\n", "components", "values", "entries", "walk us",
              "results us", "ratio", "entries/s", "host us", "host/walk");
  for (const Workload& w : workloads) {
    std::printf("%-10d %9d %9d %12.1f %12.1f %8.2f %14.0f %10.1f %10.2f\n", w.components, w.values(),
                w.stream.expected_entries, w.walk_us, w.results_us, w.results_us / w.walk_us,
                w.stream.expected_entries / (w.results_us * 1e-6), w.host_us, w.host_us / w.walk_us);
  }
  const Workload& small = workloads.front();
  const Workload& large = workloads.back();
  double values_ratio = static_cast<double>(large.values()) / small.values();
  double time_ratio = large.results_us / small.results_us;
  std::printf("ratio StreamResults / bare walk: %.2f (%d components), %.2f (%d components); target at most 1.5\n",
              small.results_us / small.walk_us, small.components, large.results_us / large.walk_us,
              large.components);
  std::printf("host calls alone / bare walk: %.2f (%d components), %.2f (%d components): StreamResults can go no "
              "lower than 1 + that\n",
              small.host_us / small.walk_us, small.components, large.host_us / large.walk_us, large.components);
  std::printf("growth: %.2f times the values cost %.2f times the time of StreamResults (%.2f per unit of growth); "
              "target at most 1.1\n",
              values_ratio, time_ratio, time_ratio / values_ratio);
}

int Run() {
  std::printf("stream_results_bench: StreamResults against the bare toolkit walk\n");
#ifndef NDEBUG
  std::printf("WARNING: assertions are enabled; timings are not representative\n");
#endif
#if defined(__SANITIZE_ADDRESS__)
  std::printf("WARNING: built with the address sanitizer; timings are not representative\n");
#endif
  std::printf("machine: %u hardware threads\n", std::thread::hardware_concurrency());

  // A private registration store and TEMP, removed at the end.
  std::string pattern = (fs::temp_directory_path() / "corvane-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::fprintf(stderr, "cannot make a temporary folder\n");
    return 1;
  }
  fs::path folder = pattern;
  setenv("CORVANE_REGISTRY", (folder / "registry").c_str(), 1);
  setenv("TEMP", folder.c_str(), 1);
  struct Cleanup {
    fs::path folder;
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } cleanup{folder};

  std::string problem;
  if (!RegisterHostLibrary(problem)) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  for (const char* name : {"units.cfg", "properties.cfg"}) std::ofstream(folder / name) << "SI\n";
  const std::string key = "Software\\Corvane\\Bench";
  if (!com::registry::SetValue(key, "UNITS", (folder / "units.cfg").string()) ||
      !com::registry::SetValue(key, "PROPERTIES", (folder / "properties.cfg").string())) {
    std::fprintf(stderr, "cannot write the settings\n");
    return 1;
  }

  outside::ToolkitTable table = MakeTable();
  outside::Toolkit().UseTable(table);
  int status = 1;
  {
    com::Ref<IVQMapperReader> reader = com::Ref<IVQMapperReader>::Adopt(new CorvaneReader());
    com::Bstr run((folder / "run.sum.json").string()), registry(key);
    BSTR run_ref = run.get(), registry_ref = registry.get();
    VARIANT_BOOL opened = VARIANT_FALSE;
    if (FAILED(reader->OpenResultsFile(&run_ref, &registry_ref, &opened)) || opened != VARIANT_TRUE) {
      std::fprintf(stderr, "cannot open the run\n");
    } else {
      std::vector<Workload> workloads(2);
      workloads[0].components = 200;
      workloads[1].components = 800;
      bool checked = true;
      for (Workload& w : workloads) {
        w.stream = GenerateStream(w.components);
        w.prepared = PrepareAdds(w.stream);
        w.calls = std::max(1, 100000 / w.values());
        checked = checked && Check(reader.get(), w);
      }
      if (checked) {
        // First as a host process runs by default, where the allocator hands large freed buffers
        // back to the system and every call faults its pages in again; then with the allocator
        // keeping freed memory, which leaves the work of the calls alone.
        Time(reader.get(), workloads, 15);
        Report(workloads, "allocator returning freed memory to the system");
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
        for (Workload& w : workloads) w.walk_us = w.results_us = w.host_us = 1e300;
        Time(reader.get(), workloads, 15);
        Report(workloads, "allocator keeping freed memory");
        status = 0;
      }
    }
    VARIANT_BOOL closed = VARIANT_FALSE;
    reader->CloseResultsFile(&closed);
  }
  outside::Toolkit().UseLibrary();
  return status;
}

}  // namespace
}  // namespace corvane::bench

int main() {
  try {
    return corvane::bench::Run();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "stream_results_bench: %s\n", failure.what());
    return 1;
  }
}
