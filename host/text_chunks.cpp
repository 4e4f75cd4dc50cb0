#include "host/detail_text_chunks.h"

#include <utility>

namespace host::detail {

char16_t* TextChunks::Reserve(std::size_t length) {
  reserved_own_piece_ = false;
  if (length <= left_) return free_;
  // Room in chunks_ first, so that Commit cannot fail.
  if (chunks_.size() == chunks_.capacity()) chunks_.reserve(chunks_.empty() ? 8 : 2 * chunks_.size());
  if (length > kOwnPieceChars) {
    if (own_piece_chars_ < length) {
      own_piece_.reset();
      own_piece_chars_ = 0;
      own_piece_.reset(new char16_t[length]);
      own_piece_chars_ = length;
    }
    reserved_own_piece_ = true;
    return own_piece_.get();
  }
  std::unique_ptr<char16_t[]> chunk(new char16_t[kChunkChars]);
  free_ = chunk.get();
  left_ = kChunkChars;
  chunks_.push_back(std::move(chunk));
  return free_;
}

void TextChunks::Commit(std::size_t length) noexcept {
  if (reserved_own_piece_) {
    chunks_.push_back(std::move(own_piece_));  // room was reserved: does not throw
    own_piece_chars_ = 0;
    reserved_own_piece_ = false;
    return;
  }
  free_ += length;
  left_ -= length;
}

}  // namespace host::detail
