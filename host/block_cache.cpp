#include "host/detail_block_cache.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

namespace host::detail {

namespace {

// Kept blocks of one size form a list linked through their first bytes.
struct FreeBlock {
  FreeBlock* next;
};

// How many distinct sizes are kept; a block of another size is freed when all are taken.
constexpr int kSizeClasses = 32;

struct SizeClass {
  std::size_t bytes = 0;  // 0: unused
  FreeBlock* head = nullptr;
};

// Set when the cache is destroyed (the library unloads or the process ends): a set destroyed
// after that frees its blocks at once.
std::atomic<bool> g_cache_gone{false};

class BlockCache {
 public:
  ~BlockCache() {
    g_cache_gone.store(true);
    for (SizeClass& c : classes_) {
      while (c.head) std::free(std::exchange(c.head, c.head->next));
    }
  }

  void* Take(std::size_t bytes) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (SizeClass& c : classes_) {
        if (c.bytes == bytes && c.head) {
          kept_ -= bytes;
          return std::exchange(c.head, c.head->next);
        }
      }
    }
    void* block = std::malloc(bytes < sizeof(FreeBlock) ? sizeof(FreeBlock) : bytes);
    if (!block) throw std::bad_alloc();
    return block;
  }

  void GiveBack(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (bytes >= sizeof(FreeBlock) && kept_ + bytes <= kMaxKeptBytes) {
        SizeClass* same = nullptr;
        SizeClass* empty = nullptr;  // an unused class, or one whose blocks are all taken
        for (SizeClass& c : classes_) {
          if (c.bytes == bytes) {
            same = &c;
            break;
          }
          if (!empty && !c.head) empty = &c;
        }
        if (SizeClass* home = same ? same : empty) {
          home->bytes = bytes;
          home->head = new (block) FreeBlock{home->head};
          kept_ += bytes;
          return;
        }
      }
    }
    std::free(block);
  }

 private:
  std::mutex mutex_;
  SizeClass classes_[kSizeClasses];
  std::size_t kept_ = 0;
};

BlockCache& Cache() {
  static BlockCache cache;
  return cache;
}

}  // namespace

void* TakeBlock(std::size_t bytes) {
  if (g_cache_gone.load(std::memory_order_relaxed)) {
    void* block = std::malloc(bytes);
    if (!block) throw std::bad_alloc();
    return block;
  }
  return Cache().Take(bytes);
}

void GiveBackBlock(void* block, std::size_t bytes) noexcept {
  if (g_cache_gone.load(std::memory_order_relaxed)) return std::free(block);
  Cache().GiveBack(block, bytes);
}

}  // namespace host::detail
