// One direction of a block's streams as the toolkit hands them out (TKCNCT and TKPORT), every
// array sized alike from the count TKCNTN announced (ListSize: refused above 32767 before anything
// is sized); `count` is what the toolkit last returned.
#pragma once

#include <string_view>

#include "outside/buffer.h"
#include "outside/toolkit.h"

namespace corvane {

struct StreamEnds {
  StreamEnds(LONG announced, std::string_view what)
      : size(announced, what),
        count(announced),
        names(BlankRecords<TK_ID_WIDTH>(size.entries())),
        types(BlankRecords<TK_STREAM_TYPE_WIDTH>(size.entries())),
        ports(BlankRecords<TK_PORT_WIDTH>(size.entries())),
        first(size.entries()),
        second(size.entries()) {}

  ListSize size;
  LONG count;
  RecordArray<TK_ID_WIDTH> names;
  RecordArray<TK_STREAM_TYPE_WIDTH> types;
  RecordArray<TK_PORT_WIDTH> ports;
  Array1<LONG> first;
  Array1<LONG> second;
};

}  // namespace corvane
