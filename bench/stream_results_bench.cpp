// StreamResults on a generated large stream against the bare toolkit walk, measured in one run.
//
// The toolkit is served in-process from prepared records (bench/generated_stream.h). The baseline
// makes the same toolkit calls with the same arrays and the same loops and reads every value the
// way StreamResults reads it (threshold test, the names and units as text, the value text), but
// composes no key and touches no host object. Also timed: the host's calls alone, the same Adds
// with every text prepared beforehand (bench/prepared_adds.h), which StreamResults cannot go below.
// Printed: the time of each per call, the ratios to the walk, and how the time of StreamResults
// grows with four times the entries.
//
// With --callgrind (run under callgrind by bench/callgrind-adds, which prints the counts) it times
// nothing: it makes the Adds of the 200-component stream in four phases, each on a new set and
// each dumped on its own (CALLGRIND_DUMP_STATS_AT), so that the instructions of one Add can be
// read apart from everything else: the value Adds early-bound and then late-bound, the marker
// Adds (nearly all exact repeats) early-bound and then late-bound.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_host.h"
#include "bench/generated_stream.h"
#include "bench/prepared_adds.h"
#include "bench/stream_walk.h"
#include "com/com.h"
#include "outside/toolkit.h"
#include "reader/corvane_reader.h"
#include "reader/text.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define CORVANE_HAVE_CALLGRIND 1
#endif

namespace corvane::bench {
namespace {

const GeneratedStream* g_stream = nullptr;

// ---- The in-process toolkit ---------------------------------------------------------------------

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
  CopyRecords(names, g_stream->base_names, 4 * static_cast<std::size_t>(nw), n);
  std::copy(g_stream->base_values.begin(), g_stream->base_values.begin() + n, values);
  CopyRecords(texts, g_stream->base_texts, static_cast<std::size_t>(tw), n);
  CopyRecords(units, g_stream->base_units, static_cast<std::size_t>(uw), n);
  *count = g_stream->base_count();
  *status = 0;
}
void TKSPRP(char*, tk_width, tk_int* count, char* properties, tk_width pw, char* substreams, tk_width sw, char* phases,
            tk_width hw, char* components, tk_width cw, char* qualifiers1, tk_width q1w, char* qualifiers2,
            tk_width q2w, double* values, char* texts, tk_width tw, char* units, tk_width uw, tk_int* status) {
  const GeneratedStream& s = *g_stream;
  int n = std::min(*count, s.property_count());
  CopyRecords(properties, s.properties, static_cast<std::size_t>(pw), n);
  CopyRecords(substreams, s.substreams, static_cast<std::size_t>(sw), n);
  CopyRecords(phases, s.phases, static_cast<std::size_t>(hw), n);
  CopyRecords(components, s.components, static_cast<std::size_t>(cw), n);
  CopyRecords(qualifiers1, s.qualifiers1, static_cast<std::size_t>(q1w), n);
  CopyRecords(qualifiers2, s.qualifiers2, static_cast<std::size_t>(q2w), n);
  std::copy(s.values.begin(), s.values.begin() + n, values);
  CopyRecords(texts, s.texts, static_cast<std::size_t>(tw), n);
  CopyRecords(units, s.units, static_cast<std::size_t>(uw), n);
  *count = s.property_count();
  *status = 0;
}

outside::ToolkitTable MakeTable() {
  outside::ToolkitTable t;
  AddOpeningRoutines(t);
  t.TKSINF = &TKSINF;
  t.TKNSPR = &TKNSPR;
  t.TKSTRM = &TKSTRM;
  t.TKSPRP = &TKSPRP;
  return t;
}

com::Ref<IStreamResultSet> Results(IVQMapperReader* reader, const std::string& id) {
  com::Bstr text(id);
  BSTR ref = text.get();
  com::Ref<IStreamResultSet> set;
  if (FAILED(reader->StreamResults(&ref, set.out()))) return {};
  return set;
}

// ---- Timing -----------------------------------------------------------------------------------------

struct Workload {
  int components = 0;
  GeneratedStream stream;
  PreparedAdds prepared;
  int calls = 1;
  Timings timings;  // the fastest round of each: the one least disturbed by the rest of the machine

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
  TimeRounds(
      workloads, rounds, [](Workload& w) { g_stream = &w.stream; },
      [](Workload&) -> std::size_t { return BareWalk("S1").text_bytes; },
      [reader](Workload&) -> std::size_t { return Results(reader, "S1") ? 1 : 0; },
      [](Workload& w) -> std::size_t { return ReplayAdds(w.prepared) ? 1 : 0; });
}

// One table of the workloads, then the two ratios.
void Report(const std::vector<Workload>& workloads, const char* allocator) {
  std::printf("\n%s:\n", allocator);
  std::printf("%-10s %9s %9s %12s %12s %8s %14s %10s %10s\n", "components", "values", "entries", "walk us",
              "results us", "ratio", "entries/s", "host us", "host/walk");
  for (const Workload& w : workloads) {
    const Timings& t = w.timings;
    std::printf("%-10d %9d %9d %12.1f %12.1f %8.2f %14.0f %10.1f %10.2f\n", w.components, w.values(),
                w.stream.expected_entries, t.walk_us, t.results_us, t.results_us / t.walk_us,
                w.stream.expected_entries / (t.results_us * 1e-6), t.host_us, t.host_us / t.walk_us);
  }
  const Workload& small = workloads.front();
  const Workload& large = workloads.back();
  const Timings& s = small.timings;
  const Timings& l = large.timings;
  double values_ratio = static_cast<double>(large.values()) / small.values();
  double time_ratio = l.results_us / s.results_us;
  std::printf("ratio StreamResults / bare walk: %.2f (%d components), %.2f (%d components); target at most 1.5\n",
              s.results_us / s.walk_us, small.components, l.results_us / l.walk_us, large.components);
  std::printf("host calls alone / bare walk: %.2f (%d components), %.2f (%d components): StreamResults can go no "
              "lower than 1 + that\n",
              s.host_us / s.walk_us, small.components, l.host_us / l.walk_us, large.components);
  std::printf("growth: %.2f times the values cost %.2f times the time of StreamResults (%.2f per unit of growth); "
              "target at most 1.1\n",
              values_ratio, time_ratio, time_ratio / values_ratio);
}

// ---- Counting instructions -----------------------------------------------------------------------

// The Adds of one phase: texts and the binding they are made through.
struct PhaseAdd {
  BSTR name, value, units, component;
};

com::Ref<IStreamResultSet> NewSet() {
  com::Ref<IStreamResultSet> set;
  if (FAILED(CoCreateInstance(host::CLSID_StreamResultSet, nullptr, CLSCTX_INPROC_SERVER, IStreamResultSet::kIid,
                              set.out_void())))
    return {};
  return set;
}

// Runs `adds` on a new set through the binding `late_bound`, between a zeroing and a dump of the
// counts named `phase`, so that the dump holds these Adds and nothing else.
bool CountPhase(const char* phase, const std::vector<PhaseAdd>& adds, bool late_bound) {
  com::Ref<IStreamResultSet> set = NewSet();
  if (!set) return false;
  LateBoundAdd add_by_name(set.get());
  add_by_name(adds.front().name, adds.front().value, adds.front().units, adds.front().component);  // the lookup
  std::printf("phase %s: %zu Adds\n", phase, adds.size());
  std::fflush(stdout);
#ifdef CORVANE_HAVE_CALLGRIND
  CALLGRIND_ZERO_STATS;
#endif
  for (const PhaseAdd& a : adds) {
    if (late_bound)
      add_by_name(a.name, a.value, a.units, a.component);
    else
      set->Add(a.name, a.value, a.units, a.component, nullptr);
  }
#ifdef CORVANE_HAVE_CALLGRIND
  CALLGRIND_DUMP_STATS_AT(phase);
#endif
  return EntryCount(set.get()) > 0;
}

// The four phases of the 200-component stream (see the top of the file).
int CountInstructions() {
#ifndef CORVANE_HAVE_CALLGRIND
  std::fprintf(stderr, "stream_results_bench: built without valgrind/callgrind.h; --callgrind counts nothing\n");
  return 1;
#else
  if (!RUNNING_ON_VALGRIND) std::printf("not under callgrind: the phases run, nothing is counted\n");
  GeneratedStream stream = GenerateStream(200);
  PreparedAdds prepared = PrepareAdds(stream);
  std::vector<PhaseAdd> values, markers;
  for (const PreparedAdd& a : prepared.adds) {
    values.push_back({a.key.get(), a.value.get(), a.units.get(), a.component.get()});
    if (a.markers < 0) continue;
    const MarkerNames& names = prepared.markers[static_cast<std::size_t>(a.markers)];
    markers.push_back({names.ref_name.get(), a.component.get(), prepared.ref_units.get(), a.component.get()});
    markers.push_back({names.db_name.get(), nullptr, prepared.db_units.get(), a.component.get()});
  }
  BenchHost host;
  std::string problem;
  if (!host.Start(problem)) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  // One set made and dropped first, so that loading the host library is counted in no phase.
  if (!NewSet()) return 1;
  const bool ok = CountPhase("values-early", values, false) && CountPhase("values-late", values, true) &&
                  CountPhase("markers-early", markers, false) && CountPhase("markers-late", markers, true);
  return ok ? 0 : 1;
#endif
}

int Run() {
  const outside::ToolkitTable table = MakeTable();
  return RunWithReader("stream_results_bench: StreamResults against the bare toolkit walk", table,
                       [](IVQMapperReader* reader) {
                         std::vector<Workload> workloads(2);
                         workloads[0].components = 200;
                         workloads[1].components = 800;
                         for (Workload& w : workloads) {
                           w.stream = GenerateStream(w.components);
                           w.prepared = PrepareAdds(w.stream);
                           w.calls = std::max(1, 100000 / w.values());
                           if (!Check(reader, w)) return 1;
                         }
                         UnderBothAllocators([&](const char* allocator) {
                           for (Workload& w : workloads) w.timings = Timings{};
                           Time(reader, workloads, 15);
                           Report(workloads, allocator);
                         });
                         return 0;
                       });
}

}  // namespace
}  // namespace corvane::bench

int main(int argc, char** argv) {
  const bool count = argc > 1 && std::strcmp(argv[1], "--callgrind") == 0;
  return corvane::bench::BenchMain("stream_results_bench",
                                   count ? corvane::bench::CountInstructions : corvane::bench::Run);
}
