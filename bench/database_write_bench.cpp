// Writing runs into the runs database, as the writer of `corvane import` does it: the table frames
// a worker sends, checked and applied to the database with its indexes, one transaction per run.
//
// A generated run (blocks with stage-profile keys, streams with per-component keys; numbers and a
// few texts) is turned into frames once. Each round then writes it as a new run into one growing
// database in the temporary folder; the answer is checked after the first round (every result row
// there, values and value_num as written). Printed: result rows per second of the database write
// (best and median round) against the baseline of handing the same frames to a sink that keeps
// nothing, and whether the write keeps 500,000 rows per second. Usage:
//   database_write_bench [rounds] [result rows per run]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_host.h"
#include "cli/frames.h"
#include "cli/runs_database.h"
#include "cli/tables.h"

namespace {

namespace fs = std::filesystem;
using corvane::cli::Json;

constexpr int kDefaultRounds = 5;
constexpr long kDefaultRows = 1'000'000;
constexpr std::uint64_t kSeed = 20250101;
constexpr double kTargetRowsPerSecond = 500'000;
constexpr long kResultsPerItem = 400;

// A value as the reader writes one: a number of up to 7 significant digits, now and then a text.
std::string ValueText(std::mt19937_64& random) {
  std::uniform_int_distribution<int> kind(0, 49);
  if (kind(random) == 0) return "LIQUID";
  std::uniform_real_distribution<double> mantissa(1, 10);
  std::uniform_int_distribution<int> exponent(-6, 7);
  char text[32];
  std::snprintf(text, sizeof text, "%.7G", mantissa(random) * std::pow(10.0, exponent(random)));
  return text;
}

// A run document with about `rows` result entries, half on blocks and half on streams.
Json GeneratedRun(long rows) {
  std::mt19937_64 random(kSeed);
  Json document = Json::MakeObject();
  Json run = Json::MakeObject();
  run.Set("name", "BENCH");
  run.Set("date", "01-JAN-2025 00:00:00");
  run.Set("description", "generated");
  run.Set("scale_factor", 1.0);
  document.Set("run", std::move(run));
  const char* components[] = {"H2", "CO", "CO2", "CH4", "H2O", "MEOH", "N2", "DME"};
  const long items = std::max(2L, rows / kResultsPerItem);
  Json streams = Json::MakeArray(), blocks = Json::MakeArray();
  for (long i = 0; i < items; ++i) {
    const bool block = i % 2 == 0;
    Json item = Json::MakeObject();
    item.Set("id", (block ? "B" : "S") + std::to_string(i));
    if (block) {
      item.Set("sub_id", "1");
      item.Set("type", "RADFRAC");
    }
    Json& results = item.Set("results", Json::MakeArray());
    for (long r = 0; r < kResultsPerItem; ++r) {
      Json entry = Json::MakeArray();
      const char* component = r % 4 == 0 ? components[r / 4 % 8] : "";
      entry.Append(block ? "STAGE(" + std::to_string(r / 8 + 1) + ").TEMP"
                         : "MOLEFRAC_MIXED_" + std::to_string(r / 32));
      entry.Append(ValueText(random));
      entry.Append(block ? "K" : "");
      entry.Append(component);
      results.Append(std::move(entry));
    }
    (block ? blocks : streams).Append(std::move(item));
  }
  document.Set("streams", std::move(streams));
  document.Set("blocks", std::move(blocks));
  return document;
}

// Keeps nothing: the baseline of handing the rows on.
class NoSink final : public corvane::cli::TableSink {
 public:
  void BeginTable(const corvane::cli::TableShape&) override {}
  void Row(std::span<const corvane::cli::TableCell> cells) override { cells_ += cells.size(); }
  void EndTable() override {}
  std::size_t cells_ = 0;
};

// Applies every frame of `frames` to `sink`; false for a frame that is not well formed.
bool Apply(const std::string& frames, corvane::cli::TableSink& sink) {
  corvane::cli::TableFrames checker;
  std::string_view rest(frames);
  corvane::cli::FrameKind kind;
  std::string_view payload;
  bool malformed = false;
  while (corvane::cli::NextFrame(rest, kind, payload, malformed))
    if (!checker.Apply(kind, payload, sink)) return false;
  return !malformed && rest.empty();
}

double Seconds(corvane::bench::Clock::time_point since) {
  return std::chrono::duration<double>(corvane::bench::Clock::now() - since).count();
}

// Whether the first run's rows read back as written.
bool CheckRun(const corvane::cli::RunsDatabase& database, const Json& document, long expected_rows) {
  using corvane::cli::SqliteStatement;
  SqliteStatement count(database.connection(), "SELECT count(*), count(value_num) FROM results JOIN items USING (item) WHERE run = 1");
  count.Step();
  if (count.ColumnInteger(0) != expected_rows) {
    std::fprintf(stderr, "the database holds %lld result rows of run 1, not %ld\n",
                 static_cast<long long>(count.ColumnInteger(0)), expected_rows);
    return false;
  }
  const Json& first = document.Find("blocks")->array()[0];
  const Json& entry = first.Find("results")->array()[5];
  SqliteStatement row(database.connection(),
                      "SELECT name, value, value_num, units, component FROM result_values WHERE run = 1 AND "
                      "section = 'blocks' AND id = ?1 AND seq = 6");
  row.Text(1, *first.Find("id")->AsString());
  if (!row.Step() || row.ColumnText(0) != *entry.array()[0].AsString() ||
      row.ColumnText(1) != *entry.array()[1].AsString() ||
      (corvane::cli::ValueNumber(*entry.array()[1].AsString()).has_value() == row.IsNull(2))) {
    std::fprintf(stderr, "a result row does not read back as written\n");
    return false;
  }
  return true;
}

int Bench(int rounds, long rows) {
  corvane::bench::PrintHeader(
      "database_write_bench: the writer of corvane import, table frames into the runs database with its indexes");
  Json document = GeneratedRun(rows);
  long result_rows = 0;
  for (const char* section : {"blocks", "streams"})
    for (const Json& item : document.Find(section)->array()) result_rows += static_cast<long>(item.Find("results")->array().size());
  corvane::cli::FrameWriter frames;
  corvane::cli::FrameSink to_frames(frames, static_cast<std::size_t>(-1), [] {});
  corvane::cli::WriteTables(document, to_frames);
  std::printf("run: %ld result rows in %zu items, %.1f MB of frames\n", result_rows,
              document.Find("blocks")->array().size() + document.Find("streams")->array().size(),
              static_cast<double>(frames.bytes().size()) / 1e6);

  fs::path folder = fs::temp_directory_path() / ("corvane-database-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  fs::path path = folder / "runs.db";
  corvane::cli::DatabaseProblem problem;
  std::unique_ptr<corvane::cli::RunsDatabase> database = corvane::cli::RunsDatabase::Open(path.string(), path.string(), 0, problem);
  if (!database) {
    std::fprintf(stderr, "%s\n", problem.message.c_str());
    return 1;
  }
  std::vector<double> write_rates, baseline_rates;
  int status = 0;
  for (int round = 0; round < rounds && status == 0; ++round) {
    corvane::cli::RunFile file;
    file.path = file.resolved_path = "/bench/run" + std::to_string(round) + ".sum.json";
    auto start = corvane::bench::Clock::now();
    NoSink none;
    if (!Apply(frames.bytes(), none)) return 1;
    baseline_rates.push_back(static_cast<double>(result_rows) / Seconds(start));
    start = corvane::bench::Clock::now();
    if (!Apply(frames.bytes(), database->BeginRun(file))) return 1;
    database->CommitRun(0);
    write_rates.push_back(static_cast<double>(result_rows) / Seconds(start));
    if (round == 0 && !CheckRun(*database, document, result_rows)) status = 1;
  }
  if (std::string problem = database->Close(); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    status = 1;
  }
  std::printf("database: %.1f MB after %d runs\n", static_cast<double>(fs::file_size(path)) / 1e6, rounds);
  fs::remove_all(folder);
  if (status != 0) return status;
  auto report = [](const char* what, std::vector<double> rates) {
    std::sort(rates.begin(), rates.end());
    std::printf("%-44s best %10.0f rows/s, median %10.0f rows/s\n", what, rates.back(), rates[rates.size() / 2]);
    return rates[rates.size() / 2];
  };
  double write = report("frames written into the database:", write_rates);
  double baseline = report("baseline, frames handed to a sink keeping none:", baseline_rates);
  std::printf("the database write takes %.1f times the baseline; median %s the %.0f rows/s it must keep\n",
              baseline / write, write >= kTargetRowsPerSecond ? "keeps" : "DOES NOT keep", kTargetRowsPerSecond);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : kDefaultRounds;
  long rows = argc > 2 ? std::atol(argv[2]) : kDefaultRows;
  if (rounds < 1 || rows < 1) {
    std::fprintf(stderr, "usage: database_write_bench [rounds] [result rows per run]\n");
    return 2;
  }
  return corvane::bench::BenchMain("database_write_bench", [&] { return Bench(rounds, rows); });
}
