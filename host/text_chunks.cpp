#include "host/detail_text_chunks.h"

#include <utility>

namespace host::detail {

char16_t* TextChunks::ReserveMore(std::size_t length) {
  // Room in chunks_ first, so that Commit cannot fail.
  if (chunks_.size() == chunks_.capacity()) chunks_.reserve(chunks_.empty() ? 8 : 2 * chunks_.size());
  if (length > kOwnPieceChars) {
    if (own_piece_.size() < length) {
      own_piece_ = BlockOf<char16_t>();
      own_piece_ = BlockOf<char16_t>(length);
    }
    reserved_own_piece_ = true;
    return own_piece_.get();
  }
  BlockOf<char16_t> chunk(kChunkChars);
  free_ = chunk.get();
  left_ = kChunkChars;
  chunks_.push_back(std::move(chunk));
  return free_;
}

void TextChunks::CommitOwnPiece() noexcept {
  chunks_.push_back(std::move(own_piece_));  // room was reserved: does not throw
  reserved_own_piece_ = false;
}

}  // namespace host::detail
