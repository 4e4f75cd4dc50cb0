// The frames an import and its worker processes exchange over pipes (cli/import_worker.h).
//
// A frame is its payload's size (4 bytes), its kind (1 byte) and the payload. Numbers are in the
// machine's own byte order: both ends are the same program on the same machine. A text is its
// size (4 bytes) and its bytes.
//
//   kTask        corvane to worker: run path, drawing path (empty: none)
//   kLine        a line the worker's import printed (a message, a reason), without its line end
//   kCall        a reader call about to be made: call, item ID
//   kItems       items done, items total of the run (8 bytes each)
//   kTableBegin  the index of a table of cli/tables.h (1 byte)
//   kRow         a row: its cell count (1 byte), then each cell's kind (1 byte) and value
//   kTableEnd    (nothing)
//   kRunEnd      the run's exit status (4 bytes): the last frame of a run
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "cli/tables.h"

namespace corvane::cli {

enum class FrameKind : std::uint8_t { kTask = 1, kLine, kCall, kItems, kTableBegin, kRow, kTableEnd, kRunEnd };

inline constexpr std::size_t kFrameHeader = 5;
// The largest payload a frame may have: a frame announcing more is malformed.
inline constexpr std::uint32_t kLargestFrame = 1u << 30;

// Appends frames to a buffer.
class FrameWriter {
 public:
  FrameWriter& Begin(FrameKind kind);
  FrameWriter& Byte(std::uint8_t value);
  FrameWriter& Int32(std::int32_t value);
  FrameWriter& Int64(std::int64_t value);
  FrameWriter& Real(double value);
  FrameWriter& Text(std::string_view text);
  FrameWriter& Cells(std::span<const TableCell> cells);
  // Ends the frame begun last (writes its size).
  void End();

  std::string& bytes() { return bytes_; }

 private:
  void Raw(const void* data, std::size_t size) { bytes_.append(static_cast<const char*>(data), size); }
  std::string bytes_;
  std::size_t begun_ = 0;
};

// Reads the fields of one payload in order; a read past its end sets `ok()` false and answers zero
// or an empty text.
class FrameReader {
 public:
  explicit FrameReader(std::string_view payload) : rest_(payload) {}
  std::uint8_t Byte();
  std::int32_t Int32();
  std::int64_t Int64();
  double Real();
  std::string_view Text();
  // The cells of a row into `cells` (at most cells.size()); answers how many.
  std::size_t Cells(std::span<TableCell> cells);
  // Every field read was there, and nothing is left over.
  bool ok() const { return ok_ && rest_.empty(); }

 private:
  bool Take(void* out, std::size_t size);
  std::string_view rest_;
  bool ok_ = true;
};

// Splits the first complete frame off `buffer`. False when no whole frame is there yet;
// `malformed` is set for a frame of an unknown kind or a size beyond kLargestFrame.
bool NextFrame(std::string_view& buffer, FrameKind& kind, std::string_view& payload, bool& malformed);

// Hands the table frames (kTableBegin, kRow, kTableEnd) of one run to a sink, checking them: a
// row comes inside a table and has one cell per column of it.
class TableFrames {
 public:
  // False for a frame that is not well formed; the sink is then not called.
  bool Apply(FrameKind kind, std::string_view payload, TableSink& sink);

 private:
  const TableShape* table_ = nullptr;
};

// A sink that writes every table as frames to `out`, and calls `spill` whenever the buffer holds
// more than `spill_at` bytes (to send them on).
class FrameSink final : public TableSink {
 public:
  FrameSink(FrameWriter& out, std::size_t spill_at, std::function<void()> spill)
      : out_(out), spill_at_(spill_at), spill_(std::move(spill)) {}
  void BeginTable(const TableShape& table) override;
  void Row(std::span<const TableCell> cells) override;
  void EndTable() override;

 private:
  FrameWriter& out_;
  std::size_t spill_at_;
  std::function<void()> spill_;
};

}  // namespace corvane::cli
