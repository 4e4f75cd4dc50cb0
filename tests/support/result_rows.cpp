#include "tests/support/result_rows.h"

#include <gtest/gtest.h>

namespace corvane::testing {

namespace {

bool ReadRow(IStreamResultItem* item, ResultRow& row) {
  com::Bstr text;
  if (FAILED(item->get_Name(text.out()))) return false;
  row[0] = text.utf8();
  if (FAILED(item->get_Value(text.out()))) return false;
  row[1] = text.utf8();
  if (FAILED(item->get_Units(text.out()))) return false;
  row[2] = text.utf8();
  if (FAILED(item->get_Component(text.out()))) return false;
  row[3] = text.utf8();
  return true;
}

}  // namespace

std::vector<ResultRow> RowsOf(IResultItems* items) {
  std::vector<ResultRow> rows;
  LONG count = 0;
  if (FAILED(items->get_Count(&count))) {
    ADD_FAILURE() << "Items.Count failed";
    return rows;
  }
  for (LONG position = 1; position <= count; ++position) {
    com::Ref<IStreamResultItem> item;
    com::Variant index = com::Variant::Int32(position);
    ResultRow row;
    if (FAILED(items->Item(*index.get(), item.out())) || !item || !ReadRow(item.get(), row)) {
      ADD_FAILURE() << "Items.Item(" << position << ") failed";
      return rows;
    }
    rows.push_back(row);
  }
  return rows;
}

std::optional<ResultRow> LookUp(IResultItems* items, const std::string& name) {
  com::Ref<IStreamResultItem> item;
  com::Variant key = com::Variant::Text(name);
  if (FAILED(items->Item(*key.get(), item.out())) || !item) return std::nullopt;
  ResultRow row;
  if (!ReadRow(item.get(), row)) return std::nullopt;
  return row;
}

}  // namespace corvane::testing
