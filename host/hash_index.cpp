#include "host/detail_hash_index.h"

#include <cstring>

namespace host::detail {

namespace {

// The first table holds 512 ids, so that a set of a few hundred entries never grows. Tables
// grow four times at a step up to kQuadrupleUpTo slots (half a megabyte), which rehashes a third
// as often as doubling; larger ones double, so that a large set's table stays within twice its
// needs.
constexpr std::size_t kFirstSize = 1024;
constexpr std::size_t kQuadrupleUpTo = 64 * 1024;

// Every byte of an empty slot is 0xFF (kNone in both halves). Sixty-four bytes a step in
// sixteen-byte stores: the C library's memset clears a block of this size with a string
// instruction, which counts as one instruction a byte where instructions are counted.
template <class Slot>
void Clear(BlockOf<Slot>& table) {
  static_assert(HashIndex::kNone == 0xFFFFFFFFu && kFirstSize * sizeof(Slot) % 64 == 0);
  using Bytes16 = unsigned char __attribute__((vector_size(16)));
  const Bytes16 empty = ~Bytes16{};
  unsigned char* at = reinterpret_cast<unsigned char*>(table.get());
  unsigned char* const end = at + table.size() * sizeof(Slot);
  for (; at != end; at += 64) {
    std::memcpy(at, &empty, 16);
    std::memcpy(at + 16, &empty, 16);
    std::memcpy(at + 32, &empty, 16);
    std::memcpy(at + 48, &empty, 16);
  }
}

}  // namespace

void HashIndex::Grow() {
  const std::size_t size = slots_.size();
  BlockOf<Slot> grown(size == 0 ? kFirstSize : size < kQuadrupleUpTo ? size * 4 : size * 2);
  Clear(grown);
  Slot* const to = grown.get();
  const std::size_t mask = grown.size() - 1;
  const Slot* const from = slots_.get();
  for (const Slot* slot = from, *const end = from + slots_.size(); slot != end; ++slot) {
    if (slot->id != kNone) Place(to, mask, *slot);
  }
  slots_ = std::move(grown);
}

}  // namespace host::detail
