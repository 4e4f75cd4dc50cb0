// Memory blocks of result sets, kept after a set is gone for the next set to use.
//
// A host reads one large set after another (every stream of a run, say). The allocator would hand
// the freed memory of each set back to the system, and the next set would fault the same amount
// in again, page by page. Blocks given back here are kept, up to kMaxKeptBytes in all and for a
// few distinct sizes, and handed out again for a request of the same size; beyond that they are
// freed. Kept blocks hold whatever was last written into them. Safe to use from any thread.
#pragma once

#include <cstddef>
#include <utility>

namespace host::detail {

inline constexpr std::size_t kMaxKeptBytes = 16u << 20;

// A block of `bytes` bytes (bytes > 0), suitably aligned for any object: a kept one, or new.
// Throws std::bad_alloc.
void* TakeBlock(std::size_t bytes);

// Gives back a block that TakeBlock answered for the same `bytes`; null is allowed. Never throws.
void GiveBackBlock(void* block, std::size_t bytes) noexcept;

// Owns one block of `count` elements of T (trivial types only: nothing is constructed or
// destroyed); move-only; gives the block back on destruction.
template <class T>
class BlockOf {
 public:
  BlockOf() = default;
  explicit BlockOf(std::size_t count) : data_(static_cast<T*>(TakeBlock(count * sizeof(T)))), count_(count) {}
  BlockOf(BlockOf&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), count_(std::exchange(other.count_, 0)) {}
  BlockOf& operator=(BlockOf&& other) noexcept {
    if (this != &other) {
      GiveBackBlock(data_, count_ * sizeof(T));
      data_ = std::exchange(other.data_, nullptr);
      count_ = std::exchange(other.count_, 0);
    }
    return *this;
  }
  BlockOf(const BlockOf&) = delete;
  BlockOf& operator=(const BlockOf&) = delete;
  ~BlockOf() { GiveBackBlock(data_, count_ * sizeof(T)); }

  T* get() const { return data_; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  T& operator[](std::size_t i) const { return data_[i]; }

 private:
  T* data_ = nullptr;
  std::size_t count_ = 0;
};

}  // namespace host::detail
