// Which reader of the process holds the toolkit's results file, and which the graphics library's
// drawing.
//
// Both libraries keep one run and one drawing for the whole process, whichever reader asked for
// them: a second reader that opened its own would make the first answer with the second's data,
// and closing it would empty the first's answers. So one reader at a time holds each; another
// reader's open is refused until the holder closes it or is released. A reader never holds
// anything it has not opened.
#pragma once

#include <atomic>

namespace corvane {

class ProcessHolder {
 public:
  // Takes the slot for `reader`: true when it was free or already `reader`'s.
  bool Take(const void* reader) {
    const void* expected = nullptr;
    return slot_.compare_exchange_strong(expected, reader) || expected == reader;
  }
  // Frees the slot when `reader` holds it; nothing otherwise.
  void Release(const void* reader) {
    const void* expected = reader;
    slot_.compare_exchange_strong(expected, nullptr);
  }
  // True when a reader other than `reader` holds the slot.
  bool HeldByAnother(const void* reader) const {
    const void* holder = slot_.load();
    return holder != nullptr && holder != reader;
  }

 private:
  std::atomic<const void*> slot_{nullptr};
};

// The holder of the toolkit's results file.
ProcessHolder& ResultsFileHolder();
// The holder of the graphics library's drawing.
ProcessHolder& DrawingHolder();

}  // namespace corvane
