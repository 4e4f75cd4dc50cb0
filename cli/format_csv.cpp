#include <string>
#include <utility>
#include <vector>

#include "cli/formats.h"
#include "cli/tables.h"

namespace corvane::cli {

namespace {

// A text field, quoted when it holds a separator, a quote or a line break, and when it is empty
// (an empty unquoted field is NULL).
void AppendText(std::string& out, std::string_view text) {
  if (!text.empty() && text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out.push_back('"');
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

void AppendCell(std::string& out, const TableCell& cell) {
  switch (cell.kind) {
    case TableCell::Kind::kNull: return;
    case TableCell::Kind::kText: return AppendText(out, cell.text);
    case TableCell::Kind::kInteger: out += std::to_string(cell.integer); return;
    case TableCell::Kind::kReal: out += NumberText(cell.real); return;
  }
}

// Each table becomes the text of one CSV file: a header of the column names, then the rows.
class CsvSink final : public TableSink {
 public:
  void BeginTable(const TableShape& table) override {
    files_.emplace_back(std::string(table.name) + ".csv", std::string());
    std::string& text = files_.back().second;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      if (i) text.push_back(',');
      text += table.columns[i].name;
    }
    text += "\r\n";
  }
  void Row(std::span<const TableCell> cells) override {
    std::string& text = files_.back().second;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i) text.push_back(',');
      AppendCell(text, cells[i]);
    }
    text += "\r\n";
  }
  void EndTable() override {}
  std::vector<FolderFile> Take() { return std::move(files_); }

 private:
  std::vector<FolderFile> files_;
};

}  // namespace

std::vector<FolderFile> DocumentAsCsv(const Json& document) {
  CsvSink sink;
  WriteTables(document, sink);
  return sink.Take();
}

std::vector<std::string> CsvFileNames() {
  std::vector<std::string> names;
  for (const TableShape& table : Tables()) names.push_back(std::string(table.name) + ".csv");
  return names;
}

}  // namespace corvane::cli
