#include "cli/run_rows.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace corvane::cli {

namespace {

constexpr std::string_view kSections[] = {"components", "streams", "blocks"};
constexpr std::uint8_t kBlocksSection = 2;

// The section's index, or none for a text that names no section.
std::optional<std::uint8_t> SectionIndex(std::string_view section) {
  for (std::uint8_t i = 0; i < std::size(kSections); ++i)
    if (kSections[i] == section) return i;
  return std::nullopt;
}

std::string_view TextOf(const TableCell& cell) { return cell.kind == TableCell::Kind::kText ? cell.text : std::string_view(); }

std::optional<std::string> OptionalText(const TableCell& cell) {
  if (cell.kind != TableCell::Kind::kText) return std::nullopt;
  return std::string(cell.text);
}

// "INSERT INTO <table> (run, <its columns>) VALUES (?1, ...)" for a table kept by run as it is.
std::string InsertByRun(const TableShape& table) {
  std::string columns = "run", values = "?1";
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    columns += ", " + std::string(table.columns[i].name);
    values += ", ?" + std::to_string(i + 2);
  }
  return "INSERT INTO " + std::string(table.name) + " (" + columns + ") VALUES (" + values + ")";
}

}  // namespace

std::optional<double> ValueNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

RunRows::RunRows(const SqliteConnection& db) {
  for (const TableShape& table : Tables()) {
    std::string sql;
    switch (table.id) {
      case TableId::kRun: continue;
      case TableId::kItems:
        sql = "INSERT INTO items (item, run, section, position, id, sub_id, type, alias, result_count, "
              "connection_count) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";
        break;
      case TableId::kResults:
        sql = "INSERT INTO results (item, seq, name, value, value_num, units, component) "
              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";
        break;
      case TableId::kConnectivity:
        sql = "INSERT INTO connectivity (item, position, stream, type, inlet, port) VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
        break;
      default: sql = InsertByRun(table);
    }
    inserts_[static_cast<std::size_t>(table.id)] = std::make_unique<SqliteStatement>(db, sql);
  }
}

void RunRows::Start(std::int64_t run, std::int64_t first_item) {
  run_ = run;
  next_item_ = first_item;
  result_rows_ = 0;
  texts_ = {};
  section_positions_ = {};
  items_.clear();
  result_cursor_ = connectivity_cursor_ = kNoItem;
}

void RunRows::BeginTable(const TableShape& table) { table_ = table.id; }

void RunRows::Row(std::span<const TableCell> cells) {
  switch (table_) {
    case TableId::kRun:
      texts_.name = OptionalText(cells[0]);
      texts_.date = OptionalText(cells[1]);
      texts_.description = OptionalText(cells[2]);
      if (cells[3].kind == TableCell::Kind::kReal) texts_.scale_factor = cells[3].real;
      if (cells[3].kind == TableCell::Kind::kInteger) texts_.scale_factor = static_cast<double>(cells[3].integer);
      return;
    case TableId::kItems: return ItemRow(cells);
    case TableId::kResults: return ResultRow(cells);
    case TableId::kConnectivity: return ConnectivityRow(cells);
    default: {
      SqliteStatement& insert = *inserts_[static_cast<std::size_t>(table_)];
      insert.Integer(1, run_);
      for (std::size_t i = 0; i < cells.size(); ++i) insert.Cell(static_cast<int>(i + 2), cells[i]);
      insert.Run();
    }
  }
}

void RunRows::ItemRow(std::span<const TableCell> cells) {
  std::optional<std::uint8_t> section = SectionIndex(TextOf(cells[0]));
  if (!section) throw std::runtime_error("an item of no section");
  const std::int64_t item = next_item_++;
  SqliteStatement& insert = *inserts_[static_cast<std::size_t>(TableId::kItems)];
  insert.Integer(1, item).Integer(2, run_).Text(3, kSections[*section]).Integer(4, ++section_positions_[*section]);
  for (int i = 1; i < 7; ++i) insert.Cell(i + 4, cells[static_cast<std::size_t>(i)]);
  insert.Run();
  items_.push_back({*section, std::string(TextOf(cells[1])), item});
}

std::int64_t RunRows::ItemOf(std::string_view section_name, std::string_view id, std::int64_t position,
                             std::size_t& cursor) {
  std::optional<std::uint8_t> section = SectionIndex(section_name);
  auto matches = [&](std::size_t i) { return section && items_[i].section == *section && items_[i].id == id; };
  // The rows of one item follow each other; its first row (position 1) starts the next item.
  if (position != 1 && cursor != kNoItem && matches(cursor)) return items_[cursor].item;
  for (std::size_t i = cursor == kNoItem ? 0 : cursor + 1; i < items_.size(); ++i) {
    if (matches(i)) {
      cursor = i;
      return items_[i].item;
    }
  }
  throw std::runtime_error("a row of an item the items table does not list");
}

void RunRows::ResultRow(std::span<const TableCell> cells) {
  const std::int64_t seq = cells[2].integer;
  const std::int64_t item = ItemOf(TextOf(cells[0]), TextOf(cells[1]), seq, result_cursor_);
  SqliteStatement& insert = *inserts_[static_cast<std::size_t>(TableId::kResults)];
  insert.Integer(1, item).Integer(2, seq).Cell(3, cells[3]).Cell(4, cells[4]);
  if (std::optional<double> number = ValueNumber(TextOf(cells[4]))) {
    insert.Real(5, *number);
  } else {
    insert.Null(5);
  }
  insert.Cell(6, cells[5]).Cell(7, cells[6]);
  insert.Run();
  ++result_rows_;
}

void RunRows::ConnectivityRow(std::span<const TableCell> cells) {
  const std::int64_t position = cells[1].integer;
  const std::int64_t item = ItemOf(kSections[kBlocksSection], TextOf(cells[0]), position, connectivity_cursor_);
  SqliteStatement& insert = *inserts_[static_cast<std::size_t>(TableId::kConnectivity)];
  insert.Integer(1, item).Integer(2, position);
  for (int i = 2; i < 6; ++i) insert.Cell(i + 1, cells[static_cast<std::size_t>(i)]);
  insert.Run();
}

}  // namespace corvane::cli
