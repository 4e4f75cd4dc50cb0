// BlockResults on generated blocks against the bare toolkit walk and the host's calls alone,
// measured in one run: a column block, a crude column with tray and packing sections, strippers and
// pumparounds, a heat exchanger with long curves of many properties, and a flash with equilibrium
// results of many components.
//
// The toolkit is served in-process from prepared records (bench/generated_column.h,
// bench/generated_petrofrac.h, bench/generated_models.h); the routines of no model served are the
// real toolkit's with no run
// read, which answer no items. The walk makes the same toolkit calls with the same arrays and the
// same loops and reads every value the way BlockResults reads it (the typed values, the threshold
// test, the names, units and component IDs as text, the value texts), but composes no key and
// touches no host object. The host's calls alone are the same Adds, every text prepared beforehand,
// made late-bound on a new BlockResultSet as BlockResults makes them. Printed: the time of each per
// call, the ratio of BlockResults to walk + host calls (what it cannot go below), and how the time
// of BlockResults grows with four times the stages, sections, curve points or equilibrium positions.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bench_host.h"
#include "bench/generated_column.h"
#include "bench/generated_models.h"
#include "bench/model_routines.h"
#include "bench/petrofrac_routines.h"
#include "com/ascii.h"
#include "outside/buffer.h"
#include "reader/host_objects.h"
#include "reader/text.h"

namespace corvane::bench {
namespace {

constexpr double kTargetRatio = 1.25;
constexpr double kTargetGrowth = 4.4;

const GeneratedColumn* g_block = nullptr;

std::string Field(const char* text, tk_width width) {
  return std::string(TrimBlanks(std::string_view(text, static_cast<std::size_t>(width))));
}

// ---- The in-process toolkit ---------------------------------------------------------------------

void PutText(char* field, tk_width width, const std::string& text) {
  std::memset(field, ' ', static_cast<std::size_t>(width));
  std::memcpy(field, text.data(), std::min<std::size_t>(text.size(), static_cast<std::size_t>(width)));
}

const GeneratedProfile* ProfileOf(const tk_int* column, const char* property, tk_width width) {
  if (*column < 1 || *column > g_block->columns) return nullptr;
  const std::size_t c = static_cast<std::size_t>(*column - 1);
  auto found = g_block->profile_index[c].find(Field(property, width));
  return found == g_block->profile_index[c].end() ? nullptr : &g_block->profiles[c][found->second];
}

// Only the column block has a generic list.
bool IsColumn(const char* block, tk_width width) { return g_block && Field(block, width) == g_block->id; }

void TKNRES(char* block, tk_width bw, tk_int* entries, tk_int* fields, tk_int* status) {
  const bool column = IsColumn(block, bw);
  *entries = column ? g_block->entries : 0;
  *fields = column ? g_block->fields_per_entry : 0;
  *status = 0;
}
void TKBRES(char* block, tk_width bw, tk_int* count, tk_int* fields, char* names, tk_width nw, char* components,
            tk_width cw, tk_int* types, tk_int* integers, char* texts, tk_width tw, double* reals, char* value_texts,
            tk_width vw, char* units, tk_width uw) {
  if (!IsColumn(block, bw)) {
    *count = *fields = 0;
    return;
  }
  const GeneratedColumn& g = *g_block;
  const int n = std::min(*count, g.entries);
  CopyRecords(names, g.names, static_cast<std::size_t>(nw), n);
  const std::size_t width = static_cast<std::size_t>(cw);
  for (int j = 0; j < std::min(*fields, g.fields_per_entry); ++j)
    std::memcpy(components + static_cast<std::size_t>(j) * static_cast<std::size_t>(*count) * width,
                g.component_fields.data() + static_cast<std::size_t>(j * g.entries) * width,
                static_cast<std::size_t>(n) * width);
  std::copy(g.type_codes.begin(), g.type_codes.begin() + n, types);
  std::copy(g.integers.begin(), g.integers.begin() + n, integers);
  CopyRecords(texts, g.texts, static_cast<std::size_t>(tw), n);
  std::copy(g.reals.begin(), g.reals.begin() + n, reals);
  CopyRecords(value_texts, g.value_texts, static_cast<std::size_t>(vw), n);
  CopyRecords(units, g.units, static_cast<std::size_t>(uw), n);
  *count = g.entries;
  *fields = g.fields_per_entry;
}
void TKNCOL(char*, tk_width, tk_int* columns) { *columns = g_block->columns; }
void TKPROF(char*, tk_width, tk_int* column, tk_int* stages, tk_int* components, tk_int* properties) {
  const bool known = *column >= 1 && *column <= g_block->columns;
  *stages = known ? g_block->stages : 0;
  *components = known ? static_cast<tk_int>(g_block->components.size()) : 0;
  *properties = known ? static_cast<tk_int>(g_block->profiles[static_cast<std::size_t>(*column - 1)].size()) : 0;
}
void TKPROP(char*, tk_width, tk_int* column, tk_int* count, tk_int* types, char* names, tk_width nw, tk_int* status) {
  const auto& profiles = g_block->profiles[static_cast<std::size_t>(*column - 1)];
  const int n = std::min(*count, static_cast<tk_int>(profiles.size()));
  for (int p = 0; p < n; ++p) {
    const GeneratedProfile& profile = profiles[static_cast<std::size_t>(p)];
    types[p] = profile.per_component ? 2 : 1;
    PutText(names + static_cast<std::size_t>(p) * static_cast<std::size_t>(nw), nw, profile.property);
  }
  *count = static_cast<tk_int>(profiles.size());
  *status = 0;
}
void TKPRO1(char*, tk_width, char* property, tk_width pw, tk_int* column, tk_int* stages, double* values, char* basis,
            tk_width bw, char* units, tk_width uw, tk_int* status) {
  const GeneratedProfile* profile = ProfileOf(column, property, pw);
  if (!profile || profile->per_component) {
    *status = 16;
    return;
  }
  std::copy(profile->values.begin(), profile->values.begin() + std::min(*stages, g_block->stages), values);
  PutText(basis, bw, profile->basis);
  PutText(units, uw, profile->units);
  *stages = g_block->stages;
  *status = 0;
}
void TKPRO2(char*, tk_width, char* property, tk_width pw, tk_int* column, tk_int* components, char* ids, tk_width iw,
            tk_int* stages, double* table, char* basis, tk_width bw, char* units, tk_width uw, tk_int* status) {
  const GeneratedProfile* profile = ProfileOf(column, property, pw);
  if (!profile || !profile->per_component) {
    *status = 16;
    return;
  }
  const int named = static_cast<int>(g_block->components.size());
  const int width = *components, k_max = std::min(width, named), rows = std::min(*stages, g_block->stages);
  for (int k = 0; k < k_max; ++k) PutText(ids + static_cast<std::size_t>(k) * static_cast<std::size_t>(iw), iw,
                                          g_block->components[static_cast<std::size_t>(k)]);
  for (int i = 0; i < rows; ++i)
    std::copy_n(profile->values.begin() + static_cast<std::ptrdiff_t>(i) * named, k_max,
                table + static_cast<std::ptrdiff_t>(i) * width);
  PutText(basis, bw, profile->basis);
  PutText(units, uw, profile->units);
  *components = named;
  *stages = g_block->stages;
  *status = 0;
}
void TKPRFR(char*, tk_width, char*, tk_width, tk_int*, char*, tk_width, tk_int*, tk_int* stages, double* values, char*,
            tk_width, char* units, tk_width uw, tk_int* status) {
  for (int i = 0; i < *stages; ++i)
    if (values[i] < kMissingReal) values[i] /= kSecondsPerHour;
  PutText(units, uw, "kg/sec");
  *status = 0;
}

// The routines of the block served from the generated column; every other routine is the real
// toolkit's with no summary file read, which answers no items (the block has no curves, sections
// or other model results).
outside::ToolkitTable MakeTable() {
  outside::ToolkitTable t;
#define CORVANE_BENCH_REAL_ROUTINE(name, symbol) t.name = &::name;
  CORVANE_TOOLKIT_ROUTINES(CORVANE_BENCH_REAL_ROUTINE)
#undef CORVANE_BENCH_REAL_ROUTINE
  AddOpeningRoutines(t);
  t.TKNRES = &TKNRES;
  t.TKBRES = &TKBRES;
  t.TKNCOL = &TKNCOL;
  t.TKPROF = &TKPROF;
  t.TKPROP = &TKPROP;
  t.TKPRO1 = &TKPRO1;
  t.TKPRO2 = &TKPRO2;
  t.TKPRFR = &TKPRFR;
  AddModelRoutines(t);
  AddPetrofracRoutines(t);
  return t;
}

// ---- The baseline: the same calls and loops, no keys, no host objects -----------------------------

void WalkGenericList(Record<256>& id, WalkResult& result) {
  outside::ToolkitBinding& toolkit = outside::Toolkit();
  LONG n = 0, m = 0, status = 0;
  toolkit.TKNRES(id.data(), 256, &n, &m, &status);
  const ListSize size(n, "TKBRES entry", 10);
  LONG fields = std::max<LONG>(m, 1);
  RecordArray<12> names = BlankRecords<12>(size.entries());
  RecordArray<8> components = BlankRecords<8>(size.entries(fields));
  Array1<LONG> types(size.entries(), 0), integers(size.entries(), 0);
  RecordArray<8> texts = BlankRecords<8>(size.entries());
  Array1<DOUBLE> reals(size.entries(), 0.0);
  RecordArray<12> value_texts = BlankRecords<12>(size.entries());
  RecordArray<16> units = BlankRecords<16>(size.entries());
  toolkit.TKBRES(id.data(), 256, &n, &fields, FirstByte(names), 12, FirstByte(components), 8, FirstElement(types),
                 FirstElement(integers), FirstByte(texts), 8, FirstElement(reals), FirstByte(value_texts), 12,
                 FirstByte(units), 16);
  std::string value;
  for (int i = 1; i <= size.Rows(n); ++i) {
    FormatTypedValue(types(i), integers(i), reals(i), NameFromBytes(texts(i).view()), value, kMissingReal);
    if (value.empty()) continue;
    ++result.present;
    result.text_bytes += value.size() + NameFromBytes(names(i).view()).size() +
                         NameFromBytes(units(i).view()).size() + NameFromBytes(components(i).view()).size();
  }
}

void WalkProfiles(Record<256>& id, const std::string& type, WalkResult& result) {
  outside::ToolkitBinding& toolkit = outside::Toolkit();
  LONG columns = 0;
  toolkit.TKNCOL(id.data(), 256, &columns);
  for (LONG c = 1; c <= columns; ++c) {
    LONG column = c, stages = 0, components = 0, properties = 0, status = 0;
    toolkit.TKPROF(id.data(), 256, &column, &stages, &components, &properties);
    const ListSize list(properties, "TKPROP property", 6);
    Array1<LONG> types(list.entries(), 0);
    RecordArray<12> names = BlankRecords<12>(list.entries());
    LONG count = properties;
    toolkit.TKPROP(id.data(), 256, &column, &count, FirstElement(types), FirstByte(names), 12, &status);
    for (int p = 1; p <= list.Rows(count); ++p) {
      Record<12> property = names(p);
      auto basis = Record<12>::Blank();
      auto units = Record<16>::Blank();
      if (types(p) == 1) {
        Array1<DOUBLE> values(stages, 0.0);
        LONG n = stages;
        toolkit.TKPRO1(id.data(), 256, property.data(), 12, &column, &n, FirstElement(values), basis.data(), 12,
                       units.data(), 16, &status);
        result.text_bytes += NameFromBytes(property.view()).size() + NameFromBytes(units.view()).size();
        auto read = [&] {
          for (int i = 1; i <= n; ++i) {
            if (values(i) >= kMissingReal) continue;
            ++result.present;
            result.text_bytes += ValueText(values(i)).size();
          }
        };
        read();
        if (NameFromBytes(basis.view()) != "MASS-FLOW") continue;
        std::array<Str16, 4> path = {ToStr16("BLOCK"), ToStr16(type), ToStr16(com::FromCodePage(id.view())),
                                     ToStr16("RAD_PR2S")};
        std::array<Str16, 1> second = {ToStr16("")};
        LONG path_count = 4, list_count = 1;
        toolkit.TKPRFR(id.data(), 256, reinterpret_cast<char*>(path[0].s16), 16, &path_count,
                       reinterpret_cast<char*>(second[0].s16), 16, &list_count, &n, FirstElement(values), basis.data(),
                       12, units.data(), 16, &status);
        result.text_bytes += NameFromBytes(units.view()).size();
        read();
      } else if (types(p) == 2) {
        RecordArray<8> ids = BlankRecords<8>(components);
        Array1<DOUBLE> table(static_cast<long long>(components) * stages, 0.0);
        LONG k_count = components, n = stages;
        toolkit.TKPRO2(id.data(), 256, property.data(), 12, &column, &k_count, FirstByte(ids), 8, &n,
                       FirstElement(table), basis.data(), 12, units.data(), 16, &status);
        result.text_bytes += NameFromBytes(property.view()).size() + NameFromBytes(units.view()).size();
        for (int k = 1; k <= k_count; ++k) {
          result.text_bytes += NameFromBytes(ids(k).view()).size();
          for (int i = 1; i <= n; ++i) {
            const DOUBLE v = table(static_cast<long long>(i - 1) * components + k);
            if (v >= kMissingReal) continue;
            ++result.present;
            result.text_bytes += ValueText(v).size();
          }
        }
      }
    }
  }
}

WalkResult BareWalk(const GeneratedColumn& block) {
  WalkResult result;
  auto id = Record<256>::FromText(block.id);
  WalkGenericList(id, result);
  WalkProfiles(id, block.type, result);
  WalkCurves(id, result);
  return result;
}
WalkResult BareWalk(const GeneratedPetrofrac& block) {
  WalkResult result;
  auto id = Record<256>::FromText(block.id);
  WalkGenericList(id, result);
  WalkProfiles(id, block.type, result);
  WalkSections(id, block.column.columns, result);
  LONG internal_streams = 0;
  outside::Toolkit().TKNICS(id.data(), 256, &internal_streams);
  WalkStrippers(id, block.column.columns, result);
  WalkCurves(id, result);
  return result;
}
WalkResult BareWalk(const GeneratedExchanger& block) {
  WalkResult result;
  auto id = Record<256>::FromText(block.id);
  WalkGenericList(id, result);
  WalkExchanger(id, result);
  WalkCurves(id, result);
  return result;
}
WalkResult BareWalk(const GeneratedEquilibrium& block) {
  WalkResult result;
  auto id = Record<256>::FromText(block.id);
  WalkGenericList(id, result);
  WalkCurves(id, result);
  WalkEquilibrium(id, block.run_components, result);
  return result;
}

// The present values each block's walk must read.
int PresentValues(const GeneratedColumn& block) { return block.values; }
int PresentValues(const GeneratedPetrofrac& block) { return block.values; }
int PresentValues(const GeneratedExchanger& block) { return block.values; }
int PresentValues(const GeneratedEquilibrium& block) { return block.values_present; }

// Makes `block` the one the in-process toolkit serves.
void Serve(const GeneratedColumn& block) {
  g_block = &block;
  g_petrofrac = nullptr;
}
void Serve(const GeneratedPetrofrac& block) {
  g_block = &block.column;
  g_petrofrac = &block;
}
void Serve(const GeneratedExchanger& block) { g_exchanger = &block; }
void Serve(const GeneratedEquilibrium& block) { g_equilibrium = &block; }

// ---- The host's calls alone ------------------------------------------------------------------------

// The Adds with their texts as BSTRs, each distinct text converted once and shared, as the reader
// shares the names it repeats (the replay reads no more memory than BlockResults does).
struct PreparedAdds {
  std::unordered_map<std::string, com::Bstr> texts;
  struct Add {
    std::array<BSTR, 4> texts;
    int arguments;
  };
  std::vector<Add> adds;
};

template <class Block>
PreparedAdds Prepare(const Block& block) {
  PreparedAdds prepared;
  prepared.adds.reserve(block.adds.size());
  auto held = [&](const std::string& text) {
    auto [at, added] = prepared.texts.try_emplace(text);
    if (added) at->second = com::Bstr(text);
    return at->second.get();
  };
  for (const ExpectedAdd& add : block.adds)
    prepared.adds.push_back(
        {{held(add.texts[0]), held(add.texts[1]), held(add.texts[2]), held(add.texts[3])}, add.arguments});
  return prepared;
}

template <class Block>
com::Ref<IBlockResultSet> NewSet(const Block& block) {
  com::Ref<IBlockResultSet> set;
  if (FAILED(CoCreateInstance(host::CLSID_BlockResultSet, nullptr, CLSCTX_INPROC_SERVER, IBlockResultSet::kIid,
                              set.out_void())))
    return {};
  com::Bstr id(block.id), sub_id("1"), type(block.type);
  set->put_ID(id.get());
  set->put_SubID(sub_id.get());
  set->put_BlockType(type.get());
  return set;
}

template <class Block>
com::Ref<IBlockResultSet> ReplayAdds(const Block& block, const PreparedAdds& prepared) {
  com::Ref<IBlockResultSet> set = NewSet(block);
  if (!set) return {};
  LateBoundAdd add(set.get());
  for (const PreparedAdds::Add& a : prepared.adds) {
    if (a.arguments == 2)
      add(a.texts[0], a.texts[1]);
    else if (a.arguments == 3)
      add(a.texts[0], a.texts[1], a.texts[2]);
    else
      add(a.texts[0], a.texts[1], a.texts[2], a.texts[3]);
  }
  return set;
}

// ---- BlockResults ------------------------------------------------------------------------------------

template <class Block>
com::Ref<IBlockResultSet> Results(IVQMapperReader* reader, const Block& block) {
  com::Bstr id(block.id), sub_id("1"), type(block.type);
  BSTR id_ref = id.get(), sub_ref = sub_id.get(), type_ref = type.get();
  com::Ref<IBlockResultSet> set;
  if (FAILED(reader->BlockResults(&id_ref, &sub_ref, &type_ref, set.out()))) return {};
  return set;
}

// The rows of a set in its order.
std::vector<std::array<std::string, 4>> RowsOf(IBlockResultSet* set) {
  std::vector<std::array<std::string, 4>> rows;
  com::Ref<IResultItems> items;
  LONG count = 0;
  if (FAILED(set->get_Items(items.out())) || !items || FAILED(items->get_Count(&count))) return rows;
  for (LONG i = 1; i <= count; ++i) {
    com::Variant index = com::Variant::Int32(i);
    com::Ref<IStreamResultItem> item;
    if (FAILED(items->Item(*index.get(), item.out())) || !item) break;
    std::array<com::Bstr, 4> texts;
    item->get_Name(texts[0].out());
    item->get_Value(texts[1].out());
    item->get_Units(texts[2].out());
    item->get_Component(texts[3].out());
    rows.push_back({texts[0].utf8(), texts[1].utf8(), texts[2].utf8(), texts[3].utf8()});
  }
  return rows;
}

// ---- Timing -------------------------------------------------------------------------------------------

// One block of a model at one size (its stages, curve points or equilibrium positions).
template <class Block>
struct Workload {
  int size = 0;
  Block block;
  PreparedAdds prepared;
  int calls = 1;
  Timings timings;  // the fastest round of each: the one least disturbed by the rest of the machine
};

// Checks the answer before anything is timed: the walk reads every present value, BlockResults
// holds exactly the entries the block must give, and the same rows as the replayed Adds.
template <class Block>
bool Check(IVQMapperReader* reader, Workload<Block>& w) {
  Serve(w.block);
  const WalkResult walked = BareWalk(w.block);
  if (walked.present != PresentValues(w.block)) {
    std::fprintf(stderr, "the walk of %s read %d values, expected %d\n", w.block.id.c_str(), walked.present,
                 PresentValues(w.block));
    return false;
  }
  com::Ref<IBlockResultSet> set = Results(reader, w.block);
  const LONG held = set ? EntryCount(set.get()) : -1;
  if (held != w.block.expected_entries) {
    std::fprintf(stderr, "BlockResults of %s held %ld entries, expected %d (%s)\n", w.block.id.c_str(),
                 static_cast<long>(held), w.block.expected_entries, com::TakeErrorDescription().c_str());
    return false;
  }
  com::Ref<IBlockResultSet> replayed = ReplayAdds(w.block, w.prepared);
  if (!replayed || RowsOf(replayed.get()) != RowsOf(set.get())) {
    std::fprintf(stderr, "the replayed Adds do not give the rows of BlockResults of %s\n", w.block.id.c_str());
    return false;
  }
  return true;
}

template <class Block>
void Time(IVQMapperReader* reader, std::vector<Workload<Block>>& workloads, int rounds) {
  using W = Workload<Block>;
  TimeRounds(
      workloads, rounds, [](W& w) { Serve(w.block); },
      [](W& w) -> std::size_t { return BareWalk(w.block).text_bytes; },
      [reader](W& w) -> std::size_t { return Results(reader, w.block) ? 1 : 0; },
      [](W& w) -> std::size_t { return ReplayAdds(w.block, w.prepared) ? 1 : 0; });
}

// `sizes` names what a workload's size counts ("stages", "points", "positions").
template <class Block>
void Report(const std::vector<Workload<Block>>& workloads, const char* model, const char* sizes) {
  std::printf("%s:\n", model);
  std::printf("%-9s %8s %9s %10s %11s %11s %11s %13s %12s\n", sizes, "adds", "entries", "walk us", "host us",
              "results us", "w+h us", "results/(w+h)", "adds/s");
  for (const Workload<Block>& w : workloads) {
    const Timings& t = w.timings;
    const double floor = t.walk_us + t.host_us;
    std::printf("%-9d %8zu %9d %10.1f %11.1f %11.1f %11.1f %13.3f %12.0f\n", w.size, w.block.adds.size(),
                w.block.expected_entries, t.walk_us, t.host_us, t.results_us, floor, t.results_us / floor,
                static_cast<double>(w.block.adds.size()) / (t.results_us * 1e-6));
  }
  const Timings& small = workloads.front().timings;
  const Timings& large = workloads.back().timings;
  const int small_size = workloads.front().size, large_size = workloads.back().size;
  std::printf("ratio BlockResults / (walk + host calls): %.3f (%d %s), %.3f (%d %s); target at most %.2f\n",
              small.results_us / (small.walk_us + small.host_us), small_size, sizes,
              large.results_us / (large.walk_us + large.host_us), large_size, sizes, kTargetRatio);
  std::printf("growth: %.1f times the %s cost %.2f times the time of BlockResults; target at most %.1f\n",
              static_cast<double>(large_size) / small_size, sizes, large.results_us / small.results_us, kTargetGrowth);
  std::printf("        and %.2f times the time of walk + host calls (host calls alone %.2f times), in the same run\n",
              (large.walk_us + large.host_us) / (small.walk_us + small.host_us), large.host_us / small.host_us);
}

// Generates the workloads of one model at `sizes`, prepares their Adds and checks each answer.
template <class Block, class Generate>
bool Prepared(IVQMapperReader* reader, std::vector<Workload<Block>>& workloads, std::initializer_list<int> sizes,
              Generate&& generate) {
  for (int size : sizes) {
    Workload<Block>& w = workloads.emplace_back();
    w.size = size;
    w.block = generate(size);
    w.prepared = Prepare(w.block);
    w.calls = std::max(1, 2000000 / static_cast<int>(w.block.adds.size()));
    if (!Check(reader, w)) return false;
  }
  return true;
}

// The run's components: the equilibrium arrays are sized by them, the flash fills some or all.
constexpr int kRunComponents = 2000;

int Run() {
  const outside::ToolkitTable table = MakeTable();
  // The run is opened with the component count of the flash's run.
  const GeneratedEquilibrium run_components = GenerateEquilibrium(kRunComponents, 0);
  Serve(run_components);
  return RunWithReader(
      "block_results_bench: BlockResults of a column, a crude column, an exchanger and a flash against the bare "
      "toolkit walk and the host calls",
      table, [](IVQMapperReader* reader) {
        std::printf("column: 3 columns, 50 components, 20 properties (10 scalar, 5 of them mass-flow; 10 per "
                    "component)\n");
        const PetrofracShape crude;
        std::printf("crude column: a main column and %d strippers of %d stages, %d properties; per column %d "
                    "(and 4 times as many) sections of %d points, %d profile variables and %d results; strippers of "
                    "%d results, %d pumparounds on the main column and one on each stripper, of %d results\n",
                    crude.columns - 1, crude.stages, crude.properties, crude.sections, crude.points, crude.variables,
                    crude.results, crude.stripper_results, crude.pumparounds, crude.pumparound_results);
        std::printf("exchanger: a hot and a cold curve, 6 curve properties each (2 of a component), every 25th "
                    "point flagged; six lists of 5 to 10 entries\n");
        std::printf("flash: equilibrium positions in a run of %d components, X2 and RK2 missing\n", kRunComponents);
        std::vector<Workload<GeneratedColumn>> columns;
        std::vector<Workload<GeneratedPetrofrac>> crudes;
        std::vector<Workload<GeneratedExchanger>> exchangers;
        std::vector<Workload<GeneratedEquilibrium>> flashes;
        if (!Prepared(reader, columns, {100, 400}, [](int stages) { return GenerateColumn(3, stages, 50, 20); }) ||
            !Prepared(reader, crudes, {crude.sections, 4 * crude.sections},
                      [&crude](int sections) {
                        PetrofracShape shape = crude;
                        shape.sections = sections;
                        return GeneratePetrofrac(shape);
                      }) ||
            !Prepared(reader, exchangers, {500, 2000}, [](int points) { return GenerateExchanger(points); }) ||
            !Prepared(reader, flashes, {500, 2000},
                      [](int positions) { return GenerateEquilibrium(kRunComponents, positions); }))
          return 1;
        UnderBothAllocators([&](const char* allocator) {
          for (auto& w : columns) w.timings = Timings{};
          for (auto& w : crudes) w.timings = Timings{};
          for (auto& w : exchangers) w.timings = Timings{};
          for (auto& w : flashes) w.timings = Timings{};
          Time(reader, columns, 7);
          Time(reader, crudes, 7);
          Time(reader, exchangers, 7);
          Time(reader, flashes, 7);
          std::printf("\n%s:\n", allocator);
          Report(columns, "column", "stages");
          Report(crudes, "crude column", "sections");
          Report(exchangers, "exchanger", "points");
          Report(flashes, "flash", "positions");
        });
        return 0;
      });
}

}  // namespace
}  // namespace corvane::bench

int main() { return corvane::bench::BenchMain("block_results_bench", corvane::bench::Run); }
