// A list of records by 1-based position: the storage and the checks every ID list, connection
// list and point list shares.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "host/detail_failure.h"
#include "host/detail_out.h"

namespace host::detail {

template <class Record>
class RecordList {
 public:
  // The most records a list holds (positions and counts are 32-bit signed numbers).
  static constexpr std::size_t kMaxRecords = 0x7FFFFFFF;

  // Appends the record `make()` builds and, when `position` is not null, answers its 1-based
  // position. E_OUTOFMEMORY when the list is full or storage runs out; the list is then unchanged.
  template <class Make>
  HRESULT Add(Make&& make, LONG* position, std::string_view source) noexcept {
    return Guard(source, [&]() -> HRESULT {
      if (records_.size() >= kMaxRecords) return Refuse(E_OUTOFMEMORY, source, "The list is full");
      records_.push_back(make());
      if (position) *position = static_cast<LONG>(records_.size());
      return S_OK;
    });
  }

  HRESULT Count(LONG* count, std::string_view source) const noexcept {
    return WriteValue(count, static_cast<LONG>(records_.size()), source);
  }

  // Answers `read(record)` for the record at 1-based `position`; DISP_E_BADINDEX when there is none.
  template <class Read>
  HRESULT At(LONG position, std::string_view source, Read&& read) const noexcept {
    std::size_t index = 0;
    if (!IndexOf(position, records_.size(), index)) return NoSuchPosition(position, records_.size(), source);
    return read(records_[index]);
  }

 private:
  std::vector<Record> records_;
};

}  // namespace host::detail
