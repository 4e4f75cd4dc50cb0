// Storage for the UTF-16 texts of a result set, in chunks that never move: a text once placed
// keeps its address for the life of the storage, so growing never copies what is held.
//
// Chunks come from the block cache (detail_block_cache.h) and go back to it with the storage.
//
// Placing a text takes two steps: Reserve gives room at the end (allocating when there is too
// little), the caller writes into it, and Commit takes it. Room reserved and not committed is
// handed out again by the next Reserve, so an Add that turns out to add nothing costs no storage.
#pragma once

#include <cstddef>
#include <vector>

#include "host/detail_block_cache.h"

namespace host::detail {

class TextChunks {
 public:
  // Characters in one ordinary chunk: small enough to be served from the allocator's heap (not
  // mapped afresh for every set), large enough that a chunk holds hundreds of entries.
  static constexpr std::size_t kChunkChars = 16 * 1024;
  // A text longer than this gets a piece of its own, so a chunk is never left mostly empty.
  static constexpr std::size_t kOwnPieceChars = kChunkChars / 4;

  // Room for `length` characters in one piece. REQUIRES: nothing reserved is pending, or the
  // pending room is given up. Throws std::bad_alloc; what is committed is unchanged then.
  char16_t* Reserve(std::size_t length) {
    reserved_own_piece_ = false;
    return length <= left_ ? free_ : ReserveMore(length);
  }

  // Takes the `length` characters of the room Reserve gave last. REQUIRES: `length` is the length
  // given to that Reserve.
  void Commit(std::size_t length) noexcept {
    if (reserved_own_piece_) return CommitOwnPiece();
    free_ += length;
    left_ -= length;
  }

 private:
  char16_t* ReserveMore(std::size_t length);
  void CommitOwnPiece() noexcept;

  std::vector<BlockOf<char16_t>> chunks_;  // every piece with committed text
  char16_t* free_ = nullptr;               // the unused end of the last ordinary chunk
  std::size_t left_ = 0;                   // characters there
  BlockOf<char16_t> own_piece_;            // a long text's piece, reserved, not committed
  bool reserved_own_piece_ = false;        // the last Reserve gave own_piece_
};

}  // namespace host::detail
