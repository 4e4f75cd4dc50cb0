// The host library's own reading of a result set whole: the item collection of every result set
// of this library answers IResultEntries beside IResultItems. It hands out where the set holds
// the texts of its entries, without an item object or a copy of any text, for a host that reads
// sets whole (a program that writes them out). A host asks for it with QueryInterface and reads
// through IResultItems when it is not answered. It is reached early-bound only (not through
// IDispatch) and is not registered: it never leaves the process.
#pragma once

#include <cstddef>

#include "host/vqmapper.h"

// The four texts of one entry side by side from `text`: the name, the value, the units and the
// component, `length[k]` characters each, with no zero between or after them.
struct ResultEntryTexts {
  const OLECHAR* text;
  ULONG length[4];
};
static_assert(sizeof(ResultEntryTexts) == 24 && offsetof(ResultEntryTexts, length) == 8);

class IResultEntries : public IResultItems {
 public:
  static constexpr IID kIid = com::MakeGuid("{81C8459B-BD5B-4798-BF24-B123282EAF20}");
  // The texts of the `count` entries from position `first` (1-based, insertion order) into
  // `entries[0 .. count - 1]`. They stay where they are, unchanged, as long as the collection is
  // held, whatever is added to the set meanwhile. DISP_E_BADINDEX when a position is not one of
  // the set's (nothing is written then), E_POINTER for a null `entries` and a count above 0.
  virtual HRESULT Entries(LONG first, LONG count, ResultEntryTexts* entries) = 0;
};
