// Value text of reals: ValueText against the C library's "%.15G" with blank trimming.
//
// For each workload it first checks that both give byte-identical text for every value (and stops
// with status 1 on the first difference, printing it), then times both over several repetitions
// and prints the best rate of each in entries per second and the ratio. Usage:
//   value_text_bench [repetitions]
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "reader/text.h"

namespace {

constexpr std::size_t kValues = 1'000'000;
constexpr std::uint64_t kSeed = 20240611;
constexpr int kDefaultRepetitions = 5;
constexpr double kTargetRatio = 5.0;

// The baseline: the C library's formatter, then the same trimming.
std::string PrintfText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15G", value);
  return std::string(corvane::TrimBlanks(text));
}

std::string CpuName() {
  std::ifstream info("/proc/cpuinfo");
  std::string line;
  while (std::getline(info, line)) {
    if (line.rfind("model name", 0) == 0) {
      const auto colon = line.find(':');
      if (colon != std::string::npos) return line.substr(colon + 2);
    }
  }
  return "unknown CPU";
}

void PrintHeader() {
  std::printf("value_text_bench: %s, %u hardware threads\n", CpuName().c_str(),
              std::thread::hardware_concurrency());
#if defined(__clang__)
  std::printf("compiler: clang %s", __clang_version__);
#elif defined(__GNUC__)
  std::printf("compiler: g++ %s", __VERSION__);
#endif
#if defined(__OPTIMIZE__)
  std::printf(", optimised");
#else
  std::printf(", NOT optimised");
#endif
#if defined(NDEBUG)
  std::printf(", assertions off\n");
#else
  std::printf(", assertions on\n");
#endif
#if !defined(__OPTIMIZE__) || !defined(NDEBUG)
  std::printf("WARNING: not an optimised release build; timings are not representative\n");
#endif
}

// Random bit patterns, tiny and huge magnitudes, subnormals, integers small and large, both
// signs, negative zero and the missing-value threshold.
std::vector<double> MixedValues(std::mt19937_64& random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> kind(0, 9);
  std::vector<double> values;
  values.reserve(kValues);
  while (values.size() < kValues) {
    double value = 0.0;
    switch (kind(random)) {
      case 0: {  // any finite bit pattern
        const std::uint64_t bits = random();
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        break;
      }
      case 1: value = std::pow(10.0, -320.0 + 315.0 * unit(random)); break;  // tiny, subnormals too
      case 2: value = std::pow(10.0, 5.0 + 303.0 * unit(random)); break;     // huge
      case 3: value = std::ldexp(static_cast<double>(random() >> 12), -1074); break;  // subnormal
      case 4: value = static_cast<double>(static_cast<std::int32_t>(random())); break;
      case 5: value = static_cast<double>(static_cast<std::int64_t>(random()) >> (random() % 64)); break;
      case 6: value = 1e35; break;
      case 7: value = (random() & 1) ? -0.0 : 0.0; break;
      default: value = (unit(random) - 0.5) * std::pow(10.0, -6.0 + 16.0 * unit(random)); break;
    }
    if (random() & 1) value = -value;
    values.push_back(value);
  }
  return values;
}

// What result values look like: a few significant digits at moderate magnitudes.
std::vector<double> ResultValues(std::mt19937_64& random) {
  std::uniform_int_distribution<int> digits(1, 999999);
  std::uniform_int_distribution<int> scale(-8, 8);
  std::vector<double> values;
  values.reserve(kValues);
  while (values.size() < kValues) {
    double value = digits(random) * std::pow(10.0, scale(random));
    if (random() % 4 == 0) value = -value;
    values.push_back(value);
  }
  return values;
}

// Every value must give the same text both ways; prints the first that does not.
bool SameText(const char* workload, const std::vector<double>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string expected = PrintfText(values[i]);
    const std::string actual = corvane::ValueText(values[i]);
    if (expected != actual) {
      std::printf("MISMATCH in %s at entry %zu: value %a (%.17g): \"%%.15G\" gives \"%s\", ValueText gives \"%s\"\n",
                  workload, i, values[i], values[i], expected.c_str(), actual.c_str());
      return false;
    }
  }
  return true;
}

// The best rate, in entries per second, of `repetitions` passes of `text` over `values`.
template <class Text>
double BestRate(const std::vector<double>& values, int repetitions, Text text) {
  double best = 0.0;
  std::size_t sink = 0;
  for (int r = 0; r < repetitions; ++r) {
    const auto start = std::chrono::steady_clock::now();
    for (double value : values) sink += text(value).size();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    best = std::max(best, static_cast<double>(values.size()) / elapsed.count());
  }
  if (sink == 0) std::printf("(no text written)\n");  // keeps the work observable
  return best;
}

bool RunWorkload(const char* workload, const std::vector<double>& values, int repetitions) {
  if (!SameText(workload, values)) return false;
  const double baseline = BestRate(values, repetitions, PrintfText);
  const double ours = BestRate(values, repetitions, [](double v) { return corvane::ValueText(v); });
  const double ratio = ours / baseline;
  std::printf("%-8s %zu values, identical text; %%.15G: %7.2f M entries/s; ValueText: %7.2f M entries/s; "
              "ratio %.2f%s\n",
              workload, values.size(), baseline / 1e6, ours / 1e6, ratio,
              ratio < kTargetRatio ? " (below the target of 5)" : "");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int repetitions = kDefaultRepetitions;
  if (argc > 1) {
    repetitions = std::atoi(argv[1]);
    if (repetitions < 1) {
      std::fprintf(stderr, "usage: %s [repetitions >= 1]\n", argv[0]);
      return 2;
    }
  }
  std::setlocale(LC_ALL, "C");  // the baseline's decimal point
  PrintHeader();
  std::printf("seed %" PRIu64 ", best of %d repetitions\n", kSeed, repetitions);

  std::mt19937_64 random(kSeed);
  const std::vector<double> mixed = MixedValues(random);
  const std::vector<double> results = ResultValues(random);
  if (!RunWorkload("mixed", mixed, repetitions)) return 1;
  if (!RunWorkload("results", results, repetitions)) return 1;
  return 0;
}
