// The entries of one host result set and the rules they follow, shared by the stream, block and
// component result sets.
//
//  - Every Add is kept, in insertion order, except one whose four texts (name, value, units,
//    component) all equal an entry already held: that adds nothing and answers the entry held.
//  - A lookup by name gives the latest entry of that name whose component is empty if there is
//    one, else the latest entry of that name.
//  - Texts are compared exactly. Both the repeat test and the lookup go through hash indexes, so
//    Add and FindByName take constant time on average. The index by name is brought up to date
//    by the lookups: each FindByName first indexes the entries added since the one before, so a
//    set that is never looked up by name (most are not) never pays for that index.
//  - The four texts of an entry are copied once, side by side, into chunks that never move, and
//    hashed there in one pass; entries are kept in blocks that never move either. So an Add
//    allocates only when a chunk, a block or an index is full, and growing copies no text. Chunks,
//    blocks and index tables come from the block cache (detail_block_cache.h), so a set that
//    follows another reuses its memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "com/bstr.h"
#include "host/detail_block_cache.h"
#include "host/detail_hash_index.h"
#include "host/detail_text_chunks.h"

namespace host::detail {

struct EntryTexts {
  std::u16string_view name, value, units, component;
};

class ResultStore {
 public:
  // The most entries a set holds (its count is a 32-bit signed number).
  static constexpr std::size_t kMaxEntries = 0x7FFFFFFF;

  // Adds the entry of the four texts (a null BSTR is the empty text) unless an equal one is held;
  // returns the 0-based index of the entry added or held. Throws std::bad_alloc, or
  // std::length_error when the set is full; the store is then unchanged. The texts are copied.
  std::size_t Add(BSTR name, BSTR value, BSTR units, BSTR component);

  std::size_t Count() const { return count_; }

  // The texts of entry `index`. REQUIRES: index < Count(). The views stay valid as long as the
  // store.
  EntryTexts At(std::size_t index) const;

  // The index of the entry the name stands for (see above), or nothing when no entry has it.
  // Throws std::bad_alloc when the index by name cannot grow; it is then as before.
  std::optional<std::size_t> FindByName(std::u16string_view name) const;

 private:
  static constexpr int kParts = 4;  // name, value, units, component
  struct Entry {
    const char16_t* text;              // name, value, units, component, one after the other
    std::uint32_t length[kParts];
  };
  // The latest entry of one name, and the latest of that name with an empty component.
  struct NameRecord {
    std::uint32_t latest;
    std::uint32_t latest_blank;  // HashIndex::kNone when there is none
  };
  static constexpr std::size_t kEntriesPerBlock = 1024;

  const Entry& EntryAt(std::size_t index) const {
    return blocks_[index / kEntriesPerBlock][index % kEntriesPerBlock];
  }
  // True when entry `entry` is named `name`.
  bool SameName(std::uint32_t entry, std::u16string_view name) const;
  // Makes room for one more entry (a block for it, a free slot in the repeat index), so that
  // adding it cannot fail, and sets room_. Throws std::bad_alloc, or std::length_error when the
  // set is full. Answers whether the repeat index was remade.
  bool MakeRoom();
  // Puts the entries not yet indexed by name into that index.
  void IndexNames() const;

  TextChunks text_;
  std::vector<BlockOf<Entry>> blocks_;  // kEntriesPerBlock entries each
  Entry* next_ = nullptr;               // where the next entry goes in the last block
  Entry* end_ = nullptr;                // the end of the last block
  std::size_t count_ = 0;
  // While count_ is below this, one more entry fits its block and the repeat index without
  // growing either, and the set is not full.
  std::size_t room_ = 0;
  HashIndex repeats_;  // entry ids by the hash of all four texts
  // The index by name, of the first `named_` entries.
  mutable std::vector<NameRecord> names_;
  mutable HashIndex by_name_;  // name-record ids by the hash of the name
  mutable std::size_t named_ = 0;
};

}  // namespace host::detail
