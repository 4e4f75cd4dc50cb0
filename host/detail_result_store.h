// The entries of one host result set and the rules they follow, shared by the stream, block and
// component result sets.
//
//  - Every Add is kept, in insertion order, except one whose four texts (name, value, units,
//    component) all equal an entry already held: that adds nothing and answers the entry held.
//  - A lookup by name gives the latest entry of that name whose component is empty if there is
//    one, else the latest entry of that name.
//  - Texts are compared exactly. Both the repeat test and the lookup go through hash indexes, so
//    Add and FindByName take constant time on average; texts are kept in one growing buffer, so
//    an Add allocates only when a buffer grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/detail_hash_index.h"

namespace host::detail {

struct EntryTexts {
  std::u16string_view name, value, units, component;
};

class ResultStore {
 public:
  // The most entries a set holds (its count is a 32-bit signed number).
  static constexpr std::size_t kMaxEntries = 0x7FFFFFFF;

  // Adds the entry unless an equal one is held; returns the 0-based index of the entry added or
  // held. Throws std::bad_alloc, or std::length_error when the set is full; the store is then
  // unchanged. The texts are copied.
  std::size_t Add(const EntryTexts& texts);

  std::size_t Count() const { return entries_.size(); }

  // The texts of entry `index`. REQUIRES: index < Count(). The views stay valid until the next Add.
  EntryTexts At(std::size_t index) const;

  // The index of the entry the name stands for (see above), or nothing when no entry has it.
  std::optional<std::size_t> FindByName(std::u16string_view name) const;

 private:
  struct Entry {
    std::size_t start;          // of the name in text_; value, units and component follow
    std::uint32_t length[4];    // of name, value, units, component
  };
  // The latest entry of one name, and the latest of that name with an empty component.
  struct NameRecord {
    std::uint32_t latest;
    std::uint32_t latest_blank;  // HashIndex::kNone when there is none
  };

  std::u16string_view NameOf(std::uint32_t entry) const;
  std::uint32_t FindRepeat(const EntryTexts& texts, std::uint64_t hash) const;
  std::uint32_t FindName(std::u16string_view name, std::uint64_t hash) const;

  std::vector<char16_t> text_;
  std::vector<Entry> entries_;
  std::vector<NameRecord> names_;
  HashIndex repeats_;  // entry ids by the hash of all four texts
  HashIndex by_name_;  // name-record ids by the hash of the name
};

}  // namespace host::detail
