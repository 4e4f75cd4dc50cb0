// The import of a large synthetic plant (make-plant) against its floor, measured in one run.
//
// The whole import is `corvane import` run as a child, as a user runs it: its wall and processor
// time and its peak resident memory. Then the same plant is imported in this process through
// IVQMapperReader, call kind by call kind, each against its floor, what no reader could go below:
//  - open: OpenResultsFile against reading the file and simdjson's parse of the same bytes;
//  - stream, block and component results, the ID lists, connectivity and graphics: each call
//    against the outside library's work (for streams, the ID lists and connectivity the bare walks
//    of bench/stream_walk.h and bench/id_walks.h; for the other kinds the time spent inside the
//    toolkit's or graphics library's routines during the call, bench/timed_routines.h) plus the
//    host's calls alone: for result sets the very Adds the
//    reader made, recorded and replayed (bench/recorded_adds.h), for lists and graphic infos the
//    calls that rebuild the objects the reader answered;
//  - the JSON and SQLite writers on a document of the plant's first stream results;
//  - the whole import against the sum of its floors (the parse, the floors of every call, and
//    writing the output's bytes in large writes), and the import of four times the plant.
// Every figure is checked first: the child's output must hold what the reader answered here.
// Each call is timed `--rounds` times and the fastest kept, so a loaded machine disturbs little;
// the child import is run `--import-rounds` times at each of several spots spread through the run
// (between the kinds of calls measured here, and between the rounds of four times the plant), and
// the fastest of all kept.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_host.h"
#include "bench/child_program.h"
#include "bench/id_walks.h"
#include "bench/output_counts.h"
#include "bench/recorded_adds.h"
#include "bench/stream_walk.h"
#include "bench/timed_routines.h"
#include "cli/import_context.h"
#include "cli/json_text.h"
#include "cli/output_file.h"
#include "cli/output_target.h"
#include "cli/runs_database.h"
#include "cli/tables.h"
#include "com/com.h"
#include "outside/graphics.h"
#include "outside/toolkit.h"
#include "reader/corvane_reader.h"

extern "C" HRESULT __wrap_CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid,
                                           void** object) {
  return corvane::bench::RecordingCoCreateInstance(clsid, outer, context, riid, object);
}

namespace corvane::bench {
namespace {

constexpr double kOpenTarget = 2.0;
constexpr double kCallTarget = 1.25;
constexpr double kImportTarget = 2.0;
constexpr double kEntriesPerSecondTarget = 2e6;
constexpr double kGrowthTarget = 4.4;
constexpr double kMemoryFactor = 3.0;
constexpr long long kMemoryAllowance = 32LL << 20;
constexpr long long kWriterRows = 1000000;  // result rows of the writers' document

struct Options {
  std::string plant;  // a plant's prefix; empty: one is made
  std::string work;   // where plants and outputs go; empty: a new temporary folder
  int rounds = 3;
  int import_rounds = 1;
  bool growth = true;
  bool keep = false;
};

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Runs of a short call go on after `rounds` until this much time is spent, so that the fastest
// of them is not one disturbed run.
constexpr double kShortestSpell = 0.5e-3;

// The fastest of `rounds` runs of `body` (more for a short one), in seconds.
template <class Body>
double Fastest(int rounds, Body&& body) {
  double best = 1e300, spent = 0;
  for (int r = 0; r < rounds || spent < kShortestSpell; ++r) {
    const auto start = Clock::now();
    body();
    const double seconds = Seconds(start);
    best = std::min(best, seconds);
    spent += seconds;
  }
  return best;
}

// The fastest of `rounds` runs of each of `bodies`, run in turn in every round, so that a spell of
// load on the machine weighs on all of them alike.
template <std::size_t N>
std::array<double, N> FastestInTurn(int rounds, const std::array<std::function<void()>, N>& bodies) {
  std::array<double, N> best;
  best.fill(1e300);
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t k = 0; k < N; ++k) {
      const auto start = Clock::now();
      bodies[k]();
      best[k] = std::min(best[k], Seconds(start));
    }
  }
  return best;
}

// The fastest of `rounds` runs of `body` (more for a short one) by the time spent in the timed
// outside routines.
template <class Body>
double FastestOutside(int rounds, Body&& body) {
  double best = 1e300;
  const auto start = Clock::now();
  for (int r = 0; r < rounds || Seconds(start) < kShortestSpell; ++r) {
    OutsideTime() = 0;
    body();
    best = std::min(best, static_cast<double>(OutsideTime()) * 1e-9);
  }
  return best;
}

std::string MiB(long long bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
  return text;
}

// ---- The plant and the child import ------------------------------------------------------------------

struct Plant {
  std::string summary, drawing;
  long long summary_bytes = 0;
};

fs::path BinaryFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

bool MakePlant(const fs::path& prefix, const std::vector<std::string>& parameters, Plant& plant) {
  std::vector<std::string> arguments = {"-o", prefix.string()};
  arguments.insert(arguments.end(), parameters.begin(), parameters.end());
  const ChildRun made = RunChild((BinaryFolder() / "make-plant").string(), arguments, prefix.string() + ".log");
  if (made.status != 0) {
    std::fprintf(stderr, "make-plant failed (%s.log)\n", prefix.c_str());
    return false;
  }
  plant.summary = prefix.string() + ".sum.json";
  plant.drawing = prefix.string() + ".drawing.json";
  plant.summary_bytes = static_cast<long long>(fs::file_size(plant.summary));
  return true;
}

// An environment variable set while this is alive, and then put back as it was.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The fastest of `rounds` runs of `corvane import` of `plant` into `output` (and the highest peak
// of them); status -1 when one did not succeed. The program gets a registration store of its own
// beside the output, so it registers and uses the libraries built with it, whatever the user's
// store names (this process keeps its own).
ChildRun ImportInChild(const Plant& plant, const std::string& output, int rounds) {
  const ScopedVariable registry("CORVANE_REGISTRY", output + ".registry");
  ChildRun best;
  best.wall_seconds = 1e300;
  for (int r = 0; r < rounds; ++r) {
    const ChildRun run = RunChild((BinaryFolder() / "corvane").string(),
                                  {"import", plant.summary, "--drawing", plant.drawing, "-o", output}, output + ".log");
    if (run.status != 0) {
      std::fprintf(stderr, "corvane import failed with status %d (%s.log)\n", run.status, output.c_str());
      best.status = -1;
      return best;
    }
    const long long peak = std::max(best.peak_bytes, run.peak_bytes);
    if (run.wall_seconds < best.wall_seconds) best = run;
    best.peak_bytes = peak;
  }
  return best;
}

// The time of writing `path`'s bytes anew beside it in writes of 1 MiB, flushed to disk, as a
// program that holds its output whole would write it.
double LargeWrites(const std::string& path, int rounds) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string copy = path + ".copy";
  const double seconds = Fastest(rounds, [&] {
    cli::TemporaryFile file(copy);
    for (std::size_t at = 0; at < bytes.size(); at += 1 << 20)
      file.Write(std::string_view(bytes).substr(at, std::min<std::size_t>(1 << 20, bytes.size() - at)));
    file.Commit(0644);
  });
  fs::remove(copy);
  return seconds;
}

// The whole import of the plant, timed at spots spread through the run (before the reader is
// measured in this process, between its kinds of calls, after them and between the rounds of
// four times the plant): `rounds` runs at each spot, and after them the writing of the output's
// bytes in large writes, one of the import's floors. The fastest of every spot is kept for both,
// so that a spell of load on the machine weighs on the import and on its floors alike.
class WholeImport {
 public:
  WholeImport(const Plant& plant, std::string output, int rounds)
      : plant_(plant), output_(std::move(output)), rounds_(rounds) {
    best_.wall_seconds = 1e300;
  }

  // One spot; false when an import failed.
  bool Spot() {
    const ChildRun run = ImportInChild(plant_, output_, rounds_);
    if (run.status != 0) return false;
    const long long peak = std::max(best_.peak_bytes, run.peak_bytes);
    if (run.wall_seconds < best_.wall_seconds) best_ = run;
    best_.peak_bytes = peak;
    write_floor_ = std::min(write_floor_, LargeWrites(output_, 1));
    ++spots_;
    return true;
  }

  const std::string& output() const { return output_; }
  const ChildRun& best() const { return best_; }
  double write_floor() const { return write_floor_; }
  int runs() const { return spots_ * rounds_; }

 private:
  const Plant& plant_;
  std::string output_;
  int rounds_;
  ChildRun best_;
  double write_floor_ = 1e300;
  int spots_ = 0;
};

// ---- The reader in this process ------------------------------------------------------------------

// What one kind of call took, summed over its calls, each the fastest of its rounds.
struct Kind {
  const char* name;
  long long calls = 0, entries = 0;
  double call = 0, outside = 0, host = 0;
  double walk = -1;  // streams: the bare walk

  double floor() const { return (walk >= 0 ? walk : outside) + host; }
};

class InProcess {
 public:
  InProcess(const Plant& plant, int rounds) : plant_(plant), rounds_(rounds) {}

  bool Start() {
    const fs::path lib = BinaryFolder().parent_path() / "lib";
    setenv("CORVANE_SUMACCESS", (lib / "sumaccess.so").c_str(), 1);
    setenv("CORVANE_BKPREAD", (lib / "VQBkpRead.so").c_str(), 1);
    toolkit_ = dlopen((lib / "sumaccess.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    graphics_ = dlopen((lib / "VQBkpRead.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    std::string missing;
    if (!toolkit_ || !graphics_ || !TimedToolkit(toolkit_, timed_toolkit_, missing) ||
        !TimedGraphics(graphics_, timed_graphics_, missing)) {
      std::fprintf(stderr, "cannot load the outside libraries from %s %s\n", lib.c_str(), missing.c_str());
      return false;
    }
    const fs::path share = BinaryFolder().parent_path() / "share" / "corvane";
    std::string problem;
    if (!host_.Start(problem, share / "units.cfg", share / "properties.cfg")) {
      std::fprintf(stderr, "%s\n", problem.c_str());
      return false;
    }
    reader_ = com::Ref<IVQMapperReader>::Adopt(new CorvaneReader());
    return true;
  }

  // OpenResultsFile of the plant, `rounds` times (closing in between), and the run left open.
  double Open() {
    double best = 1e300;
    for (int r = 0; r < rounds_; ++r) {
      if (r > 0) Close();
      com::Bstr run(plant_.summary), registry(BenchHost::kRegistryKey);
      BSTR run_ref = run.get(), registry_ref = registry.get();
      VARIANT_BOOL opened = VARIANT_FALSE;
      const auto start = Clock::now();
      if (FAILED(reader_->OpenResultsFile(&run_ref, &registry_ref, &opened)) || opened != VARIANT_TRUE) return -1;
      best = std::min(best, Seconds(start));
    }
    return best;
  }
  void Close() {
    VARIANT_BOOL closed = VARIANT_FALSE;
    reader_->CloseResultsFile(&closed);
  }

  IVQMapperReader* reader() const { return reader_.get(); }
  int rounds() const { return rounds_; }

  // Runs `call` with the toolkit and graphics library served by the timed routines (`rounds`
  // times when given, otherwise rounds()).
  template <class Call>
  double OutsideOf(Call&& call, int rounds = 0) {
    outside::Toolkit().UseTable(timed_toolkit_);
    outside::Graphics().UseTable(timed_graphics_);
    const double seconds = FastestOutside(rounds > 0 ? rounds : rounds_, call);
    outside::Toolkit().UseLibrary();
    outside::Graphics().UseLibrary();
    return seconds;
  }

 private:
  const Plant& plant_;
  int rounds_;
  BenchHost host_;
  void* toolkit_ = nullptr;
  void* graphics_ = nullptr;
  outside::ToolkitTable timed_toolkit_;
  outside::GraphicsTable timed_graphics_;
  com::Ref<IVQMapperReader> reader_;
};

// ---- What the run lists -------------------------------------------------------------------------------

struct Listed {
  std::vector<std::string> streams, components;
  struct Block {
    std::string id, sub_id, type;
  };
  std::vector<Block> blocks;
};

template <class List, class Member>
std::string ListText(List* list, Member member, LONG position) {
  com::Bstr text;
  return SUCCEEDED((list->*member)(position, text.out())) ? text.utf8() : std::string();
}

bool ListRun(IVQMapperReader* reader, Listed& listed) {
  com::Ref<IStreamIDList> streams;
  com::Ref<IBlockIDList> blocks;
  com::Ref<IComponentIDList> components;
  LONG n = 0;
  if (FAILED(reader->StreamIDs(streams.out())) || FAILED(streams->get_Count(&n))) return false;
  for (LONG i = 1; i <= n; ++i) listed.streams.push_back(ListText(streams.get(), &IStreamIDList::Item, i));
  if (FAILED(reader->BlockIDS(blocks.out())) || FAILED(blocks->get_Count(&n))) return false;
  for (LONG i = 1; i <= n; ++i)
    listed.blocks.push_back({ListText(blocks.get(), &IBlockIDList::ID, i), ListText(blocks.get(), &IBlockIDList::SubID, i),
                             ListText(blocks.get(), &IBlockIDList::BlockType, i)});
  if (FAILED(reader->ComponentIDs(components.out())) || FAILED(components->get_Count(&n))) return false;
  for (LONG i = 1; i <= n; ++i) listed.components.push_back(ListText(components.get(), &IComponentIDList::ID, i));
  return true;
}

// ---- Result sets ---------------------------------------------------------------------------------------

// The rows of two sets' items are the same, in the same order.
bool SameRows(IResultItems* a, IResultItems* b) {
  LONG n = 0, m = 0;
  if (FAILED(a->get_Count(&n)) || FAILED(b->get_Count(&m)) || n != m) return false;
  for (LONG i = 1; i <= n; ++i) {
    com::Variant index = com::Variant::Int32(i);
    com::Ref<IStreamResultItem> x, y;
    if (FAILED(a->Item(*index.get(), x.out())) || FAILED(b->Item(*index.get(), y.out()))) return false;
    HRESULT (STDMETHODCALLTYPE IStreamResultItem::*const texts[])(BSTR*) = {
        &IStreamResultItem::get_Name, &IStreamResultItem::get_Value, &IStreamResultItem::get_Units,
        &IStreamResultItem::get_Component};
    for (auto text : texts) {
      com::Bstr p, q;
      (x.get()->*text)(p.out());
      (y.get()->*text)(q.out());
      if (com::BstrView(p.get()) != com::BstrView(q.get())) return false;
    }
  }
  return true;
}

// One kind of result call, item by item: `call(i)` answers the reader's set for item i. Checks
// that the recorded Adds replayed give the same rows, then times the call, its outside work (or
// `walk(i)` when given) and the replay.
template <class Set, class Call>
bool MeasureResults(InProcess& in, Kind& kind, std::size_t items, Call&& call,
                    std::function<std::size_t(std::size_t)> walk = {}) {
  const int rounds = in.rounds();
  for (std::size_t i = 0; i < items; ++i) {
    TheRecording().Start();
    com::Ref<Set> set = call(i);
    TheRecording().Stop();
    if (!set || TheRecording().sets().size() != 1) {
      std::fprintf(stderr, "%s of item %zu: no set was recorded (%s)\n", kind.name, i + 1,
                   com::TakeErrorDescription().c_str());
      return false;
    }
    const RecordedSet& recorded = TheRecording().sets().front();
    com::Ref<IResultItems> answered = ItemsOf(set.get());
    LONG entries = 0;
    com::Ref<IResultItems> replayed = Replay(recorded);
    if (!answered || !replayed || FAILED(answered->get_Count(&entries)) || !SameRows(answered.get(), replayed.get())) {
      std::fprintf(stderr, "%s of item %zu: the replayed Adds do not give the reader's rows\n", kind.name, i + 1);
      return false;
    }
    kind.entries += entries;
    ++kind.calls;
    kind.host += Fastest(rounds, [&] { Replay(recorded); });
    kind.call += Fastest(rounds, [&] { call(i); });
    kind.outside += in.OutsideOf([&] { call(i); });
    if (walk) {
      std::size_t sink = 0;
      kind.walk = std::max(kind.walk, 0.0) + Fastest(rounds, [&] { sink += walk(i); });
      if (sink == 0) std::fprintf(stderr, "%s: the walk read nothing\n", kind.name);
    }
  }
  return true;
}

// The set the reader's `method` answers for the item `id` (stream or component results).
template <class Set>
com::Ref<Set> ItemSet(IVQMapperReader* reader, HRESULT (STDMETHODCALLTYPE IVQMapperReader::*method)(BSTR*, Set**),
                      const std::string& id) {
  com::Bstr text(id);
  BSTR ref = text.get();
  com::Ref<Set> set;
  (reader->*method)(&ref, set.out());
  return set;
}
com::Ref<IStreamResultSet> StreamSet(IVQMapperReader* reader, const std::string& id) {
  return ItemSet(reader, &IVQMapperReader::StreamResults, id);
}
com::Ref<IComponentResultSet> ComponentSet(IVQMapperReader* reader, const std::string& id) {
  return ItemSet(reader, &IVQMapperReader::ComponentResults, id);
}
com::Ref<IBlockResultSet> BlockSet(IVQMapperReader* reader, const Listed::Block& block) {
  com::Bstr id(block.id), sub_id(block.sub_id), type(block.type);
  BSTR id_ref = id.get(), sub_ref = sub_id.get(), type_ref = type.get();
  com::Ref<IBlockResultSet> set;
  reader->BlockResults(&id_ref, &sub_ref, &type_ref, set.out());
  return set;
}

// ---- Lists, connectivity and graphics: the host's calls rebuilt from the answers ---------------------------

// The host calls that rebuild one answered object, made again on a new object of its class.
using Rebuild = std::function<void()>;

template <class I>
com::Ref<I> NewObject(const CLSID& clsid) {
  com::Ref<I> object;
  __real_CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, I::kIid, object.out_void());
  return object;
}

// The ID lists of the run: StreamIDs, BlockIDS, ComponentIDs and SheetConnections.
constexpr int kListRounds = 50;
void MeasureInventory(InProcess& in, Kind& kind) {
  IVQMapperReader* reader = in.reader();
  auto call = [reader] {
    com::Ref<IStreamIDList> streams;
    com::Ref<IBlockIDList> blocks;
    com::Ref<IComponentIDList> components;
    com::Ref<ISheetConnectionList> sheets;
    reader->StreamIDs(streams.out());
    reader->BlockIDS(blocks.out());
    reader->ComponentIDs(components.out());
    reader->SheetConnections(sheets.out());
  };
  // What the lists answered, as BSTRs, for the rebuilding Adds.
  std::vector<com::Bstr> texts;
  auto held = [&texts](com::Bstr text) {
    texts.push_back(std::move(text));
    return texts.back().get();
  };
  struct BlockRow {
    BSTR id, sub_id, type, key;
  };
  struct SheetRow {
    BSTR from, to;
    LONG direction;
  };
  std::vector<BSTR> stream_rows;
  std::vector<BlockRow> block_rows;
  std::vector<std::array<BSTR, 2>> component_rows;
  std::vector<SheetRow> sheet_rows;
  {
    com::Ref<IStreamIDList> streams;
    com::Ref<IBlockIDList> blocks;
    com::Ref<IComponentIDList> components;
    com::Ref<ISheetConnectionList> sheets;
    reader->StreamIDs(streams.out());
    reader->BlockIDS(blocks.out());
    reader->ComponentIDs(components.out());
    reader->SheetConnections(sheets.out());
    LONG n = 0;
    texts.reserve(1 << 20);
    streams->get_Count(&n);
    for (LONG i = 1; i <= n; ++i) {
      com::Bstr t;
      streams->Item(i, t.out());
      stream_rows.push_back(held(std::move(t)));
    }
    blocks->get_Count(&n);
    for (LONG i = 1; i <= n; ++i) {
      com::Bstr a, b, c, d;
      blocks->ID(i, a.out());
      blocks->SubID(i, b.out());
      blocks->BlockType(i, c.out());
      blocks->Key(i, d.out());
      block_rows.push_back({held(std::move(a)), held(std::move(b)), held(std::move(c)), held(std::move(d))});
    }
    components->get_Count(&n);
    for (LONG i = 1; i <= n; ++i) {
      com::Bstr a, b;
      components->ID(i, a.out());
      components->Alias(i, b.out());
      component_rows.push_back({held(std::move(a)), held(std::move(b))});
    }
    sheets->get_Count(&n);
    for (LONG i = 1; i <= n; ++i) {
      com::Bstr a, b;
      LONG d = 0;
      sheets->FromID(i, a.out());
      sheets->ToID(i, b.out());
      sheets->Direction(i, &d);
      sheet_rows.push_back({held(std::move(a)), held(std::move(b)), d});
    }
  }
  auto rebuild = [&] {
    LONG position = 0;
    auto streams = NewObject<IStreamIDList>(host::CLSID_StreamIDList);
    for (BSTR id : stream_rows) streams->Add(id, &position);
    auto blocks = NewObject<IBlockIDList>(host::CLSID_BlockIDList);
    for (const BlockRow& b : block_rows) blocks->Add(b.id, b.sub_id, b.type, b.key, &position);
    auto components = NewObject<IComponentIDList>(host::CLSID_ComponentIDList);
    for (const auto& c : component_rows) components->Add(c[0], c[1], &position);
    auto sheets = NewObject<ISheetConnectionList>(host::CLSID_SheetConnectionList);
    for (const SheetRow& s : sheet_rows) sheets->Add(s.from, s.to, s.direction, &position);
  };
  kind.calls = 4;
  kind.entries = static_cast<long long>(stream_rows.size() + block_rows.size() + component_rows.size() + sheet_rows.size());
  // One call of a fraction of a millisecond: the fastest of many more rounds, so that one quiet
  // round is among them, the call, the walk and the host's calls in turn.
  const int rounds = std::max(in.rounds(), kListRounds);
  const RunCounts counts = CountsOfRun();
  std::size_t sink = 0;
  const auto fastest = FastestInTurn<3>(rounds, {call, [&] { sink += BareListWalk(counts).text_bytes; }, rebuild});
  if (sink == 0) std::fprintf(stderr, "%s: the walk read nothing\n", kind.name);
  kind.call = fastest[0];
  kind.walk = fastest[1];
  kind.host = fastest[2];
  kind.outside = in.OutsideOf(call, rounds);
}

// The flowsheet an item lies in, as `corvane import` asks for it.
std::string OwnFlowsheet(const std::string& id) {
  const std::size_t last = id.rfind('.');
  return last == std::string::npos ? std::string("Main") : id.substr(0, last);
}

// Connectivity of every listed block in its own flowsheet.
bool MeasureConnectivity(InProcess& in, const Listed& listed, Kind& kind) {
  IVQMapperReader* reader = in.reader();
  std::size_t sink = 0;
  for (const Listed::Block& block : listed.blocks) {
    com::Bstr id(block.id), type(block.type), sheet(OwnFlowsheet(block.id));
    BSTR id_ref = id.get(), type_ref = type.get(), sheet_ref = sheet.get();
    auto call = [&] {
      com::Ref<IConnectionList> list;
      reader->Connectivity(&id_ref, &type_ref, &sheet_ref, list.out());
      return list;
    };
    com::Ref<IConnectionList> answer = call();
    struct Row {
      com::Bstr stream, type, port;
      VARIANT_BOOL inlet = VARIANT_FALSE;
    };
    std::vector<Row> rows;
    LONG n = 0;
    if (answer && SUCCEEDED(answer->get_Count(&n))) {
      rows.resize(static_cast<std::size_t>(n));
      for (LONG i = 1; i <= n; ++i) {
        Row& r = rows[static_cast<std::size_t>(i - 1)];
        answer->StreamID(i, r.stream.out());
        answer->StreamType(i, r.type.out());
        answer->Inlet(i, &r.inlet);
        answer->Port(i, r.port.out());
      }
    }
    auto rebuild = [&] {
      if (!answer) return;
      auto list = NewObject<IConnectionList>(host::CLSID_ConnectionList);
      list->put_BlockID(id.get());
      LONG position = 0;
      for (const Row& r : rows) list->Add(r.stream.get(), r.type.get(), r.inlet, r.port.get(), &position);
    };
    ++kind.calls;
    kind.entries += n;
    kind.call += Fastest(in.rounds(), call);
    kind.outside += in.OutsideOf(call);
    kind.host += Fastest(in.rounds(), rebuild);
    if (block.type != "HIERARCHY")  // a hierarchy block's connections are the reader's own records
      kind.walk = std::max(kind.walk, 0.0) + Fastest(in.rounds(), [&] { sink += BareConnectivityWalk(block.id).text_bytes; });
  }
  kind.walk = std::max(kind.walk, 0.0);
  if (sink == 0) std::fprintf(stderr, "%s: the walk read nothing\n", kind.name);
  return kind.calls == static_cast<long long>(listed.blocks.size());
}

// The drawing: OpenGraphicsFile and FlowsheetIDs, then BlockGraphic and StreamGraphic of every
// listed item in its own flowsheet, and CloseGraphicsFile.
bool MeasureGraphics(InProcess& in, const Listed& listed, const std::string& drawing, Kind& kind) {
  IVQMapperReader* reader = in.reader();
  com::Bstr file(drawing);
  auto open = [&] {
    BSTR file_ref = file.get();
    SHORT status = 0, closed = 0;
    reader->CloseGraphicsFile(&closed);
    reader->OpenGraphicsFile(&file_ref, &status);
    com::Ref<IFlowsheetIDList> sheets;
    reader->FlowsheetIDs(sheets.out());
    return status;
  };
  if (open() != 0) {
    std::fprintf(stderr, "the drawing %s cannot be loaded\n", drawing.c_str());
    return false;
  }
  kind.calls += 2;
  kind.call += Fastest(in.rounds(), open);
  kind.outside += in.OutsideOf(open);
  open();
  for (const Listed::Block& block : listed.blocks) {
    com::Bstr id(block.id), type(block.type), sheet(OwnFlowsheet(block.id));
    BSTR id_ref = id.get(), type_ref = type.get(), sheet_ref = sheet.get();
    auto call = [&] {
      com::Ref<IBlockGraphicInfo> info;
      reader->BlockGraphic(&id_ref, &type_ref, &sheet_ref, info.out());
      return info;
    };
    com::Ref<IBlockGraphicInfo> a = call();
    if (!a) continue;
    com::Bstr icon;
    FLOAT x = 0, y = 0, scale = 0, angle = 0, dx = 0, dy = 0;
    VARIANT_BOOL flag = VARIANT_FALSE;
    a->get_IconName(icon.out());
    a->get_X(&x), a->get_Y(&y), a->get_Scale(&scale), a->get_Angle(&angle);
    a->get_OrientationFlag(&flag), a->get_OffsetX(&dx), a->get_OffsetY(&dy);
    auto rebuild = [&] {
      auto info = NewObject<IBlockGraphicInfo>(host::CLSID_BlockGraphicInfo);
      info->put_ID(id.get()), info->put_X(x), info->put_Y(y), info->put_Scale(scale), info->put_Angle(angle);
      info->put_OrientationFlag(flag), info->put_IconName(icon.get()), info->put_OffsetX(dx), info->put_OffsetY(dy);
    };
    ++kind.calls;
    ++kind.entries;
    kind.call += Fastest(in.rounds(), call);
    kind.outside += in.OutsideOf(call);
    kind.host += Fastest(in.rounds(), rebuild);
  }
  for (const std::string& stream : listed.streams) {
    com::Bstr id(stream), sheet(OwnFlowsheet(stream));
    BSTR id_ref = id.get(), sheet_ref = sheet.get();
    auto call = [&] {
      com::Ref<IStreamGraphicInfo> info;
      reader->StreamGraphic(&id_ref, &sheet_ref, info.out());
      return info;
    };
    com::Ref<IStreamGraphicInfo> a = call();
    if (!a) continue;
    FLOAT x = 0, y = 0;
    LONG n = 0;
    a->get_X(&x), a->get_Y(&y), a->get_PointCount(&n);
    std::vector<std::array<FLOAT, 2>> points(static_cast<std::size_t>(n));
    for (LONG i = 1; i <= n; ++i) a->PointX(i, &points[i - 1][0]), a->PointY(i, &points[i - 1][1]);
    auto rebuild = [&] {
      auto info = NewObject<IStreamGraphicInfo>(host::CLSID_StreamGraphicInfo);
      info->put_ID(id.get()), info->put_X(x), info->put_Y(y);
      LONG position = 0;
      for (const auto& p : points) info->AddPoint(p[0], p[1], &position);
    };
    ++kind.calls;
    ++kind.entries;
    kind.call += Fastest(in.rounds(), call);
    kind.outside += in.OutsideOf(call);
    kind.host += Fastest(in.rounds(), rebuild);
  }
  SHORT closed = 0;
  reader->CloseGraphicsFile(&closed);
  return true;
}

// ---- The writers --------------------------------------------------------------------------------------------

struct Writers {
  long long rows = 0, table_rows = 0;
  std::uint64_t json_bytes = 0;
  double json = 0, sqlite = 0;
};

// The JSON and SQLite writers on a document of the plant's first streams, up to kWriterRows result
// rows, each written to a file in `work`, the fastest of `rounds`: the JSON text as `corvane
// import` writes it while it imports, and the same document as the runs database's writer takes
// a run (cli/runs_database.h), the rows of its tables in one transaction.
bool MeasureWriters(IVQMapperReader* reader, const Listed& listed, const fs::path& work, int rounds, Writers& w) {
  std::vector<std::pair<std::string, cli::ResultRows>> items;
  for (const std::string& id : listed.streams) {
    if (w.rows >= kWriterRows) break;
    com::Ref<IStreamResultSet> set = StreamSet(reader, id);
    items.emplace_back(id, cli::ResultRows());
    if (!set || FAILED(items.back().second.Read(set.get()))) return false;
    w.rows += static_cast<long long>(items.back().second.size());
  }
  auto document = [&](cli::JsonSink& out) {
    out.BeginObject();
    out.Key("streams");
    out.BeginArray(cli::JsonSink::Layout::kLines);
    for (const auto& [id, rows] : items) {
      out.BeginObject();
      out.Key("id");
      out.String(id);
      out.Key("results");
      rows.Write(out);
      out.EndObject();
    }
    out.EndArray();
    out.Key("messages");
    out.BeginArray(cli::JsonSink::Layout::kLines);
    out.EndArray();
    out.Key("errors");
    out.BeginArray(cli::JsonSink::Layout::kLines);
    out.EndArray();
    out.EndObject();
  };
  const std::string json_path = (work / "writer.json").string();
  cli::OutputTarget target;
  if (!cli::ResolveOutput(json_path, false, target).empty()) return false;
  bool ok = true;
  w.json = Fastest(rounds, [&] {
    cli::OutputStream output(target);
    cli::JsonTextWriter writer([&output](std::string_view piece) { return output.Write(piece); });
    document(writer);
    ok = ok && writer.Finish("\n") && output.Finish().ok();
  });
  w.json_bytes = static_cast<std::uint64_t>(fs::file_size(json_path));
  fs::remove(json_path);

  cli::JsonTreeSink tree;
  document(tree);
  w.table_rows = w.rows + static_cast<long long>(items.size());  // the results and items tables
  const fs::path database_path = work / "writer.sqlite";
  int run = 0;
  w.sqlite = Fastest(rounds, [&] {
    fs::remove(database_path);
    cli::DatabaseProblem problem;
    std::unique_ptr<cli::RunsDatabase> database =
        cli::RunsDatabase::Open(database_path.string(), database_path.string(), 0, problem);
    if (!database) {
      ok = false;
      return;
    }
    cli::RunFile file;
    file.path = file.resolved_path = "/bench/run" + std::to_string(++run) + ".sum.json";
    cli::WriteTables(tree.value(), database->BeginRun(file));
    database->CommitRun(0);
    ok = ok && database->Close().empty();
  });
  fs::remove(database_path);
  return ok;
}

// ---- The report ---------------------------------------------------------------------------------------------

const char* Verdict(bool met) { return met ? "met" : "NOT MET"; }

void PrintKinds(const std::vector<Kind>& kinds) {
  std::printf("\n%-18s %7s %10s %10s %10s %10s %10s %7s %7s\n", "kind of call", "calls", "entries", "call ms",
              "walk ms", "host ms", "floor ms", "ratio", "target");
  for (const Kind& k : kinds) {
    std::printf("%-18s %7lld %10lld %10.3f %10.3f %10.3f %10.3f %7.2f %7.2f %s\n", k.name, k.calls, k.entries,
                k.call * 1e3, (k.walk >= 0 ? k.walk : k.outside) * 1e3, k.host * 1e3, k.floor() * 1e3,
                k.call / k.floor(), kCallTarget, Verdict(k.call / k.floor() <= kCallTarget));
  }
  std::printf("walk: the bare walk (the toolkit's calls with the reader's arrays, every record read as text)\n"
              "for stream results, the ID lists and connectivity; for the other kinds the time inside the\n"
              "toolkit's and graphics library's routines during the calls. host: the host's calls alone, replayed.\n");
  for (const Kind& k : kinds)
    if (k.walk >= 0)
      std::printf("(%s: time inside the toolkit's routines %.3f ms, the bare walk %.3f ms)\n", k.name,
                  k.outside * 1e3, k.walk * 1e3);
}

int Run(const Options& options) {
  PrintHeader("import_bench: the import of a large synthetic plant against its floor");
  {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3) std::printf("load average: %.1f %.1f %.1f\n", load[0], load[1], load[2]);
  }
  fs::path work = options.work;
  bool made_work = false;
  if (work.empty()) {
    std::string pattern = (fs::temp_directory_path() / "corvane-import-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    work = pattern;
    made_work = true;
  }
  struct Cleanup {
    fs::path folder;
    bool remove;
    ~Cleanup() {
      std::error_code ignored;
      if (remove) fs::remove_all(folder, ignored);
    }
  } cleanup{work, made_work && !options.keep};

  Plant plant;
  if (!options.plant.empty()) {
    plant.summary = options.plant + ".sum.json";
    plant.drawing = options.plant + ".drawing.json";
    plant.summary_bytes = static_cast<long long>(fs::file_size(plant.summary));
  } else if (!MakePlant(work / "plant", {}, plant)) {
    return 1;
  }
  std::printf("plant: %s, %s\n", plant.summary.c_str(), MiB(plant.summary_bytes).c_str());

  // The whole import, as a user runs it.
  WholeImport whole(plant, (work / "plant.json").string(), options.import_rounds);
  if (!whole.Spot()) return 1;
  const std::string& output = whole.output();
  OutputCounts counts;
  std::string problem;
  if (!CountOutput(output, counts, problem)) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  if (counts.errors != 0) {
    std::fprintf(stderr, "the import reported %lld errors (%s)\n", counts.errors, output.c_str());
    return 1;
  }

  // The same plant in this process, kind by kind.
  InProcess in(plant, options.rounds);
  if (!in.Start()) return 1;
  const double open = in.Open();
  if (open < 0) {
    std::fprintf(stderr, "OpenResultsFile failed (%s)\n", com::TakeErrorDescription().c_str());
    return 1;
  }
  double read = 0, parse_new = 0, parse_again = 0;
  {
    simdjson::padded_string text;
    bool loaded = false;
    read = Fastest(options.rounds, [&] { loaded = !simdjson::padded_string::load(plant.summary).get(text); });
    if (!loaded) {
      std::fprintf(stderr, "cannot read %s\n", plant.summary.c_str());
      return 1;
    }
    parse_new = Fastest(options.rounds, [&] {
      simdjson::dom::parser parser;
      simdjson::dom::element root;
      if (parser.parse(text).get(root)) std::fprintf(stderr, "simdjson cannot parse the plant\n");
    });
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    bool parsed = !parser.parse(text).get(root);
    parse_again = Fastest(options.rounds, [&] { parsed = parsed && !parser.parse(text).get(root); });
    if (!parsed) {
      std::fprintf(stderr, "simdjson cannot parse %s\n", plant.summary.c_str());
      return 1;
    }
  }
  const double parse_floor = read + parse_new;
  if (!whole.Spot()) return 1;

  Listed listed;
  IVQMapperReader* reader = in.reader();
  if (!ListRun(reader, listed)) {
    std::fprintf(stderr, "the ID lists cannot be read\n");
    return 1;
  }
  std::vector<Kind> kinds = {{"stream results"}, {"block results"}, {"component results"},
                             {"inventory"},      {"connectivity"},  {"graphics"}};
  bool ok = MeasureResults<IStreamResultSet>(
      in, kinds[0], listed.streams.size(), [&](std::size_t i) { return StreamSet(reader, listed.streams[i]); },
      [&](std::size_t i) { return BareWalk(listed.streams[i]).text_bytes; });
  ok = ok && whole.Spot();
  ok = ok && MeasureResults<IBlockResultSet>(in, kinds[1], listed.blocks.size(),
                                             [&](std::size_t i) { return BlockSet(reader, listed.blocks[i]); });
  ok = ok && MeasureResults<IComponentResultSet>(in, kinds[2], listed.components.size(), [&](std::size_t i) {
         return ComponentSet(reader, listed.components[i]);
       });
  if (ok) MeasureInventory(in, kinds[3]);
  ok = ok && MeasureConnectivity(in, listed, kinds[4]) && MeasureGraphics(in, listed, plant.drawing, kinds[5]);
  if (!ok) return 1;
  // The child's output holds what the reader answered here.
  if (counts.stream_rows != kinds[0].entries || counts.block_rows != kinds[1].entries ||
      counts.component_rows != kinds[2].entries || counts.connections != kinds[4].entries ||
      counts.drawn_blocks + counts.drawn_streams != kinds[5].entries) {
    std::fprintf(stderr,
                 "the output holds %lld stream, %lld block, %lld component rows, %lld connections and %lld drawn "
                 "items; the reader answered %lld, %lld, %lld, %lld and %lld here\n",
                 counts.stream_rows, counts.block_rows, counts.component_rows, counts.connections,
                 counts.drawn_blocks + counts.drawn_streams, kinds[0].entries, kinds[1].entries, kinds[2].entries,
                 kinds[4].entries, kinds[5].entries);
    return 1;
  }
  Writers writers;
  if (!MeasureWriters(reader, listed, work, options.rounds, writers)) {
    std::fprintf(stderr, "the writers failed\n");
    return 1;
  }
  in.Close();
  if (!whole.Spot()) return 1;

  // Four times the plant, its rounds and the plant's in turn.
  ChildRun grown;
  long long grown_bytes = 0;
  if (options.growth) {
    Plant big;
    if (!MakePlant(work / "plant4",
                   {"--streams", "8000", "--blocks", "1600", "--columns", "120", "--hierarchies", "16"}, big))
      return 1;
    grown_bytes = big.summary_bytes;
    grown.wall_seconds = 1e300;
    for (int r = 0; r < options.import_rounds; ++r) {
      const ChildRun run = ImportInChild(big, (work / "plant4.json").string(), 1);
      if (run.status != 0) return 1;
      const long long peak = std::max(grown.peak_bytes, run.peak_bytes);
      if (run.wall_seconds < grown.wall_seconds) grown = run;
      grown.peak_bytes = peak;
      if (!whole.Spot()) return 1;
    }
    fs::remove(work / "plant4.json");
    fs::remove(big.summary);
  }

  // The report.
  const long long entries = counts.result_rows();
  std::printf("\nplant: %lld result entries (streams %lld, blocks %lld, components %lld), %lld connections, %lld "
              "drawn items; output %s\n",
              entries, counts.stream_rows, counts.block_rows, counts.component_rows, counts.connections,
              counts.drawn_blocks + counts.drawn_streams, MiB(static_cast<long long>(counts.bytes)).c_str());
  std::printf("\nopen: OpenResultsFile %.3f s; floor %.3f s = reading the file %.3f s + simdjson's DOM parse with a "
              "new parser %.3f s (%.3f s with one that parsed it before)\n",
              open, parse_floor, read, parse_new, parse_again);
  std::printf("ratio open / floor: %.2f; target at most %.2f: %s\n", open / parse_floor, kOpenTarget,
              Verdict(open / parse_floor <= kOpenTarget));
  PrintKinds(kinds);
  std::printf("\nwriters, on the first %lld stream result rows: JSON %.1f MB/s, %.0f rows/s; SQLite (the runs "
              "database) %.0f rows/s (%lld table rows)\n",
              writers.rows, static_cast<double>(writers.json_bytes) / writers.json * 1e-6,
              static_cast<double>(writers.rows) / writers.json, static_cast<double>(writers.table_rows) / writers.sqlite,
              writers.table_rows);

  const ChildRun& best = whole.best();
  const double write_floor = whole.write_floor();
  double floors = parse_floor + write_floor;
  for (const Kind& k : kinds) floors += k.floor();
  std::printf("\nwhole corvane import (the fastest of %d runs spread through this one): %.2f s wall (%.2f s of "
              "processor), %.0f entries/s; target at least %.0f: %s\n",
              whole.runs(), best.wall_seconds, best.cpu_seconds, static_cast<double>(entries) / best.wall_seconds,
              kEntriesPerSecondTarget, Verdict(static_cast<double>(entries) / best.wall_seconds >= kEntriesPerSecondTarget));
  std::printf("sum of its floors: %.2f s (parse %.2f, calls %.2f, writing the output's bytes in large writes %.2f)\n",
              floors, parse_floor, floors - parse_floor - write_floor, write_floor);
  std::printf("ratio import / floors: %.2f; target at most %.2f: %s\n", best.wall_seconds / floors, kImportTarget,
              Verdict(best.wall_seconds / floors <= kImportTarget));
  const long long allowed = static_cast<long long>(kMemoryFactor * static_cast<double>(plant.summary_bytes)) + kMemoryAllowance;
  std::printf("peak resident memory: %s = %.2f x the summary file; target at most %.0f x the file + 32 MiB = %s: %s\n",
              MiB(best.peak_bytes).c_str(), static_cast<double>(best.peak_bytes) / static_cast<double>(plant.summary_bytes),
              kMemoryFactor, MiB(allowed).c_str(), Verdict(best.peak_bytes <= allowed));
  if (options.growth) {
    const double growth = grown.wall_seconds / best.wall_seconds;
    const long long grown_allowed =
        static_cast<long long>(kMemoryFactor * static_cast<double>(grown_bytes)) + kMemoryAllowance;
    std::printf("four times the plant (%s): %.2f s wall (%.2f s of processor), %.2f times the time; target at most "
                "%.1f: %s\n",
                MiB(grown_bytes).c_str(), grown.wall_seconds, grown.cpu_seconds, growth, kGrowthTarget,
                Verdict(growth <= kGrowthTarget));
    std::printf("  its peak resident memory: %s = %.2f x its file; target at most %s: %s\n", MiB(grown.peak_bytes).c_str(),
                static_cast<double>(grown.peak_bytes) / static_cast<double>(grown_bytes), MiB(grown_allowed).c_str(),
                Verdict(grown.peak_bytes <= grown_allowed));
  }
  return 0;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string number;
    if (a == "--plant" && value(options.plant)) continue;
    if (a == "--work" && value(options.work)) continue;
    if (a == "--rounds" && value(number) && (options.rounds = std::atoi(number.c_str())) > 0) continue;
    if (a == "--import-rounds" && value(number) && (options.import_rounds = std::atoi(number.c_str())) > 0) continue;
    if (a == "--no-growth") {
      options.growth = false;
      continue;
    }
    if (a == "--keep") {
      options.keep = true;
      continue;
    }
    std::fprintf(stderr,
                 "usage: import_bench [--plant PREFIX] [--work DIR] [--rounds N] [--import-rounds N] [--no-growth] "
                 "[--keep]\n");
    return false;
  }
  return true;
}

}  // namespace
}  // namespace corvane::bench

int main(int argc, char** argv) {
  corvane::bench::Options options;
  if (!corvane::bench::ParseOptions(argc, argv, options)) return 2;
  return corvane::bench::BenchMain("import_bench", [&] { return corvane::bench::Run(options); });
}
