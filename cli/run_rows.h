// The tables of one run's document (cli/tables.h) as rows of the runs database
// (cli/database_schema.h): every row keyed by the run, each listed item numbered, results and
// connectivity keyed by their item, `value_num` added to each result.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/sqlite.h"
#include "cli/tables.h"

namespace corvane::cli {

// The number a result's value text holds, when the whole text, blanks around it aside, is one
// finite number in decimal.
std::optional<double> ValueNumber(std::string_view text);

// What the run's own table held: its texts and scale factor, for the runs row.
struct RunTexts {
  std::optional<std::string> name, date, description;
  std::optional<double> scale_factor;
};

// Inserts the rows of one run into `db` with the prepared statements it keeps; the transaction
// is the caller's. Throws SqliteError (a write the database refused), and std::runtime_error for
// a results or connectivity row whose item the items table did not list.
class RunRows final : public TableSink {
 public:
  explicit RunRows(const SqliteConnection& db);

  // Starts the rows of run `run`, numbering its items from `first_item`.
  void Start(std::int64_t run, std::int64_t first_item);
  const RunTexts& texts() const { return texts_; }
  // The number of result rows written since Start.
  std::int64_t result_rows() const { return result_rows_; }

  void BeginTable(const TableShape& table) override;
  void Row(std::span<const TableCell> cells) override;
  void EndTable() override {}

 private:
  struct Item {
    std::uint8_t section;
    std::string id;
    std::int64_t item;
  };
  // The item of the row whose section is `section`, ID `id` and position `position`, found by
  // walking forward through the listed items from the last one found.
  std::int64_t ItemOf(std::string_view section, std::string_view id, std::int64_t position, std::size_t& cursor);
  void ItemRow(std::span<const TableCell> cells);
  void ResultRow(std::span<const TableCell> cells);
  void ConnectivityRow(std::span<const TableCell> cells);

  std::int64_t run_ = 0;
  std::int64_t next_item_ = 0;
  std::int64_t result_rows_ = 0;
  RunTexts texts_;
  std::array<std::int64_t, 3> section_positions_{};
  std::vector<Item> items_;
  static constexpr std::size_t kNoItem = static_cast<std::size_t>(-1);
  std::size_t result_cursor_ = kNoItem, connectivity_cursor_ = kNoItem;
  TableId table_ = TableId::kRun;
  // One INSERT per table of the database, prepared once.
  std::array<std::unique_ptr<SqliteStatement>, kTableCount> inserts_;
};

}  // namespace corvane::cli
