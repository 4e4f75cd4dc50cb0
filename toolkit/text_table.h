// The texts of a run's stream values, each distinct text held once: a value names each of its
// texts by a TextId. A run's streams repeat a few hundred texts (properties, substreams, phases,
// components, qualifiers, quantities, units) millions of times, so a value holds four bytes per
// text instead of a string of its own. Texts are bytes in the code page. Internal to the toolkit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::toolkit {

using TextId = std::uint32_t;
// The id of the empty text, in every table.
inline constexpr TextId kNoText = 0;

class TextTable {
 public:
  TextTable();

  // The id of `text`, held from now on if it was not. Throws std::bad_alloc, or std::length_error
  // when the table holds 2^32 - 1 texts; the table is then unchanged.
  TextId Intern(std::string_view text);

  // The text of `id`. REQUIRES: `id` was answered by Intern of this table. The view is valid until
  // the next Intern.
  std::string_view operator[](TextId id) const {
    const Span& span = spans_[id];
    return {bytes_.data() + span.offset, span.length};
  }

  // The number of distinct texts held, the empty text included.
  std::size_t size() const { return spans_.size(); }

 private:
  struct Span {
    std::size_t offset;
    std::size_t length;
  };
  static std::uint64_t Hash(std::string_view text);
  void Grow();

  std::string bytes_;             // every text, one after the other
  std::vector<Span> spans_;       // by id
  std::vector<TextId> slots_;     // open addressing by hash, a power of two in size; kNoText: free
};

}  // namespace corvane::toolkit
