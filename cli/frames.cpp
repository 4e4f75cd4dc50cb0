#include "cli/frames.h"

#include <array>
#include <cstring>

namespace corvane::cli {

FrameWriter& FrameWriter::Begin(FrameKind kind) {
  begun_ = bytes_.size();
  bytes_.append(4, '\0');
  return Byte(static_cast<std::uint8_t>(kind));
}

FrameWriter& FrameWriter::Byte(std::uint8_t value) {
  bytes_.push_back(static_cast<char>(value));
  return *this;
}

FrameWriter& FrameWriter::Int32(std::int32_t value) {
  Raw(&value, sizeof value);
  return *this;
}

FrameWriter& FrameWriter::Int64(std::int64_t value) {
  Raw(&value, sizeof value);
  return *this;
}

FrameWriter& FrameWriter::Real(double value) {
  Raw(&value, sizeof value);
  return *this;
}

FrameWriter& FrameWriter::Text(std::string_view text) {
  std::uint32_t size = static_cast<std::uint32_t>(text.size());
  Raw(&size, sizeof size);
  bytes_.append(text);
  return *this;
}

FrameWriter& FrameWriter::Cells(std::span<const TableCell> cells) {
  Byte(static_cast<std::uint8_t>(cells.size()));
  for (const TableCell& cell : cells) {
    Byte(static_cast<std::uint8_t>(cell.kind));
    switch (cell.kind) {
      case TableCell::Kind::kNull: break;
      case TableCell::Kind::kText: Text(cell.text); break;
      case TableCell::Kind::kInteger: Int64(cell.integer); break;
      case TableCell::Kind::kReal: Real(cell.real); break;
    }
  }
  return *this;
}

void FrameWriter::End() {
  std::uint32_t size = static_cast<std::uint32_t>(bytes_.size() - begun_ - kFrameHeader);
  std::memcpy(bytes_.data() + begun_, &size, sizeof size);
}

bool FrameReader::Take(void* out, std::size_t size) {
  if (!ok_ || rest_.size() < size) {
    ok_ = false;
    std::memset(out, 0, size);
    return false;
  }
  std::memcpy(out, rest_.data(), size);
  rest_.remove_prefix(size);
  return true;
}

std::uint8_t FrameReader::Byte() {
  std::uint8_t value;
  Take(&value, sizeof value);
  return value;
}

std::int32_t FrameReader::Int32() {
  std::int32_t value;
  Take(&value, sizeof value);
  return value;
}

std::int64_t FrameReader::Int64() {
  std::int64_t value;
  Take(&value, sizeof value);
  return value;
}

double FrameReader::Real() {
  double value;
  Take(&value, sizeof value);
  return value;
}

std::string_view FrameReader::Text() {
  std::uint32_t size = 0;
  if (!Take(&size, sizeof size)) return {};
  if (rest_.size() < size) {
    ok_ = false;
    return {};
  }
  std::string_view text = rest_.substr(0, size);
  rest_.remove_prefix(size);
  return text;
}

std::size_t FrameReader::Cells(std::span<TableCell> cells) {
  std::size_t count = Byte();
  if (count > cells.size()) {
    ok_ = false;
    return 0;
  }
  for (std::size_t i = 0; i < count && ok_; ++i) {
    switch (static_cast<TableCell::Kind>(Byte())) {
      case TableCell::Kind::kNull: cells[i] = TableCell::Null(); break;
      case TableCell::Kind::kText: cells[i] = TableCell::Text(Text()); break;
      case TableCell::Kind::kInteger: cells[i] = TableCell::Integer(Int64()); break;
      case TableCell::Kind::kReal: cells[i] = TableCell::Real(Real()); break;
      default: ok_ = false;
    }
  }
  return ok_ ? count : 0;
}

bool NextFrame(std::string_view& buffer, FrameKind& kind, std::string_view& payload, bool& malformed) {
  malformed = false;
  if (buffer.size() < kFrameHeader) return false;
  std::uint32_t size = 0;
  std::memcpy(&size, buffer.data(), sizeof size);
  std::uint8_t code = static_cast<std::uint8_t>(buffer[4]);
  if (size > kLargestFrame || code < static_cast<std::uint8_t>(FrameKind::kTask) ||
      code > static_cast<std::uint8_t>(FrameKind::kRunEnd)) {
    malformed = true;
    return false;
  }
  if (buffer.size() - kFrameHeader < size) return false;
  kind = static_cast<FrameKind>(code);
  payload = buffer.substr(kFrameHeader, size);
  buffer.remove_prefix(kFrameHeader + size);
  return true;
}

bool TableFrames::Apply(FrameKind kind, std::string_view payload, TableSink& sink) {
  FrameReader reader(payload);
  switch (kind) {
    case FrameKind::kTableBegin: {
      std::uint8_t table = reader.Byte();
      if (!reader.ok() || table >= kTableCount || table_) return false;
      table_ = &Tables()[table];
      sink.BeginTable(*table_);
      return true;
    }
    case FrameKind::kRow: {
      std::array<TableCell, 16> cells;
      std::size_t count = reader.Cells(cells);
      if (!reader.ok() || !table_ || count != table_->columns.size()) return false;
      sink.Row({cells.data(), count});
      return true;
    }
    case FrameKind::kTableEnd:
      if (!payload.empty() || !table_) return false;
      table_ = nullptr;
      sink.EndTable();
      return true;
    default: return false;
  }
}

void FrameSink::BeginTable(const TableShape& table) {
  out_.Begin(FrameKind::kTableBegin).Byte(static_cast<std::uint8_t>(table.id)).End();
}

void FrameSink::Row(std::span<const TableCell> cells) {
  out_.Begin(FrameKind::kRow).Cells(cells).End();
  if (out_.bytes().size() >= spill_at_) spill_();
}

void FrameSink::EndTable() { out_.Begin(FrameKind::kTableEnd).End(); }

}  // namespace corvane::cli
