// Reading a host result set back the way a host does, for tests.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "com/com.h"
#include "host/vqmapper.h"

namespace corvane::testing {

// name, value, units, component of one entry.
using ResultRow = std::array<std::string, 4>;

// Every entry of `items` in the set's order (by position, 1 to Count). A failing host call fails
// the current test and ends the list.
std::vector<ResultRow> RowsOf(IResultItems* items);

// Every entry of any result set (StreamResultSet, BlockResultSet, ComponentResultSet).
template <class Set>
std::vector<ResultRow> RowsOf(Set* set) {
  com::Ref<IResultItems> items;
  if (FAILED(set->get_Items(items.out())) || !items) return {};
  return RowsOf(items.get());
}

// The entry the host gives for a lookup by `name`, or none.
std::optional<ResultRow> LookUp(IResultItems* items, const std::string& name);

}  // namespace corvane::testing
