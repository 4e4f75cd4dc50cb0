// Handing the toolkit record arrays and looping over what it returned, for the inventory and for
// the connectivity of blocks. The helpers keep no state.
#pragma once

#include <cstddef>
#include <string_view>

#include "outside/buffer.h"

namespace corvane::inventory {

// The first byte of record 1, where the toolkit writes the array. Raises IndexOutOfRange for an
// empty array, so an unsized array is never handed out.
template <std::size_t W>
char* FirstByte(RecordArray<W>& records) {
  static_assert(sizeof(Record<W>) == W, "records lie back to back");
  return records(1).data();
}

// Returns `count` when the loop `for i = 1 to count` over an array of `size` elements stays inside
// it and a 16-bit counter reaches it. Raises IndexOutOfRange when the toolkit returned more than
// was sized (before any element is read) and CounterOverflow above 32767.
inline int LoopCount(long long count, long long size, std::string_view what) {
  if (count > size) FailIndex(count, size);
  return count < 0 ? 0 : CheckCount16(static_cast<int>(count), what);
}

}  // namespace corvane::inventory
