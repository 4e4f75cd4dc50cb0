// What corvane reads from its import workers (cli/frames.h), from arbitrary bytes: the frames split
// off a buffer and the table frames handed to a sink through their checker; rows written as frames
// read back as the same cells; and the number of a result's value text (cli/run_rows.h).
//
// Promises checked: NextFrame takes a whole frame or nothing, its payload lies inside the buffer,
// and a frame of an unknown kind or announcing more than kLargestFrame is malformed; the checker
// hands a sink only rows inside a begun table, each with one cell per column, every text inside
// the input; cells written read back equal; ValueNumber answers only finite numbers, the ones
// strtod reads from the whole text less its blanks.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cli/frames.h"
#include "cli/run_rows.h"
#include "fuzz/fuzz_common.h"

namespace {

using corvane::cli::FrameKind;
using corvane::cli::TableCell;
using corvane::fuzz::FuzzInput;

// Checks what the checker hands on.
class CheckingSink final : public corvane::cli::TableSink {
 public:
  CheckingSink(std::string_view input) : input_(input) {}
  void BeginTable(const corvane::cli::TableShape& table) override {
    FUZZ_CHECK(!table_);
    table_ = &table;
  }
  void Row(std::span<const TableCell> cells) override {
    FUZZ_CHECK(table_ && cells.size() == table_->columns.size());
    for (const TableCell& cell : cells) {
      if (cell.kind != TableCell::Kind::kText || cell.text.empty()) continue;
      FUZZ_CHECK(cell.text.data() >= input_.data() && cell.text.data() + cell.text.size() <= input_.data() + input_.size());
    }
  }
  void EndTable() override {
    FUZZ_CHECK(table_);
    table_ = nullptr;
  }

 private:
  std::string_view input_;
  const corvane::cli::TableShape* table_ = nullptr;
};

void SplitFrames(std::string_view bytes) {
  CheckingSink sink(bytes);
  corvane::cli::TableFrames checker;
  std::string_view rest = bytes;
  FrameKind kind;
  std::string_view payload;
  bool malformed = false;
  while (true) {
    const std::size_t before = rest.size();
    if (!corvane::cli::NextFrame(rest, kind, payload, malformed)) {
      FUZZ_CHECK(rest.size() == before);
      break;
    }
    FUZZ_CHECK(before - rest.size() == payload.size() + corvane::cli::kFrameHeader);
    FUZZ_CHECK(payload.data() >= bytes.data() && payload.data() + payload.size() <= bytes.data() + bytes.size());
    if (kind == FrameKind::kTableBegin || kind == FrameKind::kRow || kind == FrameKind::kTableEnd)
      (void)checker.Apply(kind, payload, sink);
  }
  if (malformed) {
    std::uint32_t size = 0;
    std::memcpy(&size, rest.data(), sizeof size);
    const auto code = static_cast<std::uint8_t>(rest[4]);
    FUZZ_CHECK(size > corvane::cli::kLargestFrame || code < static_cast<std::uint8_t>(FrameKind::kTask) ||
               code > static_cast<std::uint8_t>(FrameKind::kRunEnd));
  }
}

void RoundTrip(FuzzInput& input) {
  std::vector<TableCell> cells;
  std::vector<std::string> texts;
  const std::size_t count = input.Below(17);
  texts.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    switch (input.Byte() % 4) {
      case 0: cells.push_back(TableCell::Null()); break;
      case 1: texts.emplace_back(input.Text()); cells.push_back(TableCell::Text(texts.back())); break;
      case 2: cells.push_back(TableCell::Integer(input.Integral<std::int64_t>())); break;
      default: cells.push_back(TableCell::Real(input.Real()));
    }
  }
  corvane::cli::FrameWriter writer;
  writer.Begin(FrameKind::kRow).Cells(cells).End();
  std::string_view rest(writer.bytes());
  FrameKind kind;
  std::string_view payload;
  bool malformed = false;
  FUZZ_CHECK(corvane::cli::NextFrame(rest, kind, payload, malformed) && kind == FrameKind::kRow && rest.empty());
  corvane::cli::FrameReader reader(payload);
  std::vector<TableCell> read(16);
  const std::size_t got = reader.Cells(read);
  FUZZ_CHECK(reader.ok() && got == cells.size());
  for (std::size_t i = 0; i < got; ++i) {
    FUZZ_CHECK(read[i].kind == cells[i].kind && read[i].text == cells[i].text && read[i].integer == cells[i].integer);
    FUZZ_CHECK(std::memcmp(&read[i].real, &cells[i].real, sizeof(double)) == 0);
  }
}

void Number(std::string_view text) {
  std::optional<double> number = corvane::cli::ValueNumber(text);
  std::string trimmed(text);
  while (!trimmed.empty() && trimmed.front() == ' ') trimmed.erase(0, 1);
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  if (!number) return;
  FUZZ_CHECK(std::isfinite(*number) && !trimmed.empty() && trimmed.find('\0') == std::string::npos);
  char* end = nullptr;
  const double read = std::strtod(trimmed.c_str(), &end);
  FUZZ_CHECK(end == trimmed.c_str() + trimmed.size() && read == *number);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  switch (input.Byte() % 3) {
    case 0: SplitFrames(input.Rest()); break;
    case 1: RoundTrip(input); break;
    default: Number(input.Rest());
  }
  return 0;
}
