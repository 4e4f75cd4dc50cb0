// TKSIDS and TKBIDS: the run's streams and blocks with their types.
#include "toolkit/records.h"
#include "toolkit/session.h"
#include "toolkit/status.h"
#include "toolkit/sumaccess.h"

using namespace corvane::toolkit;

namespace {

// Writes the ID and type of every item that fits and answers the true count.
template <class Item>
void ListItems(const std::vector<Item>* items, tk_int* count, char* names, tk_width names_width,
               char* types, tk_width types_width, tk_int* status) {
  const std::size_t capacity = Capacity(count);
  BlankRecords(names, names_width, capacity);
  BlankRecords(types, types_width, capacity);
  Put(count, 0);
  if (!items) return;
  // What fits in the room the caller gave (the count now reads 0, so it is not asked again).
  const std::size_t written = capacity < items->size() ? capacity : items->size();
  for (std::size_t i = 0; i < written; ++i) {
    PutRecord(names, names_width, i, (*items)[i].id);
    PutRecord(types, types_width, i, (*items)[i].type);
  }
  Put(count, CountOf(items->size()));
  SetStatus(status, TK_OK);
}

}  // namespace

extern "C" TK_API void TKSIDS(tk_int* count, char* names, tk_width names_width, char* types, tk_width types_width,
                              tk_int* status) {
  Guarded("TKSIDS", status, [&] {
    const Summary* summary = Results("TKSIDS", status);
    ListItems(summary ? &summary->streams : nullptr, count, names, names_width, types, types_width, status);
  });
}

extern "C" TK_API void TKBIDS(tk_int* count, char* names, tk_width names_width, char* types, tk_width types_width,
                              tk_int* status) {
  Guarded("TKBIDS", status, [&] {
    const Summary* summary = Results("TKBIDS", status);
    ListItems(summary ? &summary->blocks : nullptr, count, names, names_width, types, types_width, status);
  });
}
