// Reading a JSON document written for people, with simdjson's ondemand parser, into plain values,
// and reporting the first thing wrong with it at its place in the text.
//
// A JsonReader walks the document once, forward. Every getter answers true when it read the value
// and false after recording the first failure (its byte offset in the text and a message); once
// a failure is recorded every later getter answers false at once, so callers simply return false.
// Messages name the item being read (`where`, e.g. `stream "S2"`) and the field.
#pragma once

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::toolkit {

namespace ondemand = simdjson::ondemand;

// The first failure met in a text: where it is (a byte offset) and what is wrong.
struct TextFailure {
  std::size_t offset = 0;
  std::string message;
};

// The largest number of entries of any list of the file: record counts are 16-bit.
inline constexpr std::size_t kMaxListEntries = 32767;

// The keys of one object read so far, to refuse a key given twice. Objects have few fields: the
// first ones are kept in place, without allocating.
class KeysSeen {
 public:
  bool Contains(std::string_view key) const {
    for (std::size_t i = 0; i < std::min(count_, kInPlace); ++i)
      if (in_place_[i] == key) return true;
    for (std::string_view earlier : more_)
      if (earlier == key) return true;
    return false;
  }
  void Add(std::string_view key) {
    if (count_ < kInPlace) in_place_[count_] = key;
    else more_.push_back(key);
    ++count_;
  }

 private:
  static constexpr std::size_t kInPlace = 16;
  std::array<std::string_view, kInPlace> in_place_;
  std::vector<std::string_view> more_;
  std::size_t count_ = 0;
};

// What a field handler made of one field (kRepeated: the object gave it before).
enum class FieldOutcome { kRead, kUnknown, kFailed, kRepeated };

class JsonReader {
 public:
  // `missing` is served for a real that is null or left out.
  explicit JsonReader(double missing) : missing_(missing) {}
  // The same, parsing with `parser`, whose buffers outlive the reader for the next text it reads.
  JsonReader(double missing, ondemand::parser& parser) : missing_(missing), parser_(&parser) {}
  JsonReader(const JsonReader&) = delete;
  JsonReader& operator=(const JsonReader&) = delete;

  // Starts on `text`, which must hold one JSON object (after a UTF-8 byte order mark, if any).
  // Fails for an empty text, one that ends before its last object, array or text is closed,
  // invalid UTF-8, a raw control character in a text (at that character), or a text that is not
  // an object. The reader reads `text` in place, taking it over until GiveBack; a text with
  // kPadding bytes of spare capacity is not copied.
  bool Open(std::string& text);
  // Hands the text taken over by Open back as it was given. The reader must not be used after.
  void GiveBack(std::string& text);
  // The spare capacity the parser reads past the end of a text.
  static constexpr std::size_t kPadding = simdjson::SIMDJSON_PADDING;
  // The root object; valid after a successful Open.
  ondemand::value& Root() { return root_; }
  // Fails when anything but blanks follows the root value. Call after the root is read.
  bool ExpectEnd();

  bool failed() const { return failed_; }
  const TextFailure& failure() const { return failure_; }
  double missing() const { return missing_; }

  // Records a failure at `offset` (only the first failure is kept); always answers false. In a text
  // that is cut short (it ends inside a text or before an object or array is closed) the failure
  // recorded says so instead, whatever was met first.
  bool Reject(std::size_t offset, std::string message);
  // The byte offset at which `value` starts.
  std::size_t OffsetOf(ondemand::value& value);
  // The text of the document.
  std::string_view text() const { return {text_.data(), length_}; }

  // --- Scalars. `field` is the field's name in messages. ---
  // A text (null reads as empty), in UTF-8 as written.
  bool Utf8Text(ondemand::value value, std::string_view where, std::string_view field, std::string& out);
  // A text converted to the system code page.
  bool Text(ondemand::value value, std::string_view where, std::string_view field, std::string& out);
  // The same as a view, valid until the next text is read (no copy is made of a text that needs no
  // unescaping or conversion).
  bool TextView(ondemand::value value, std::string_view where, std::string_view field, std::string_view& out);
  // An ID: a text of 1 to `width` code-page bytes that neither begins nor ends with a blank.
  bool Id(ondemand::value value, std::string_view where, std::string_view field, std::size_t width,
          std::string& out);
  // A number, or null for the missing value. A number too small for a double reads as 0.
  bool Real(ondemand::value value, std::string_view where, std::string_view field, double& out);
  // A whole number from `low` to `high`.
  bool Integer(ondemand::value value, std::string_view where, std::string_view field, long long low,
               long long high, int& out);

  // --- Containers. ---
  // Calls `each(key, value)` for every field of an object, in order; `each` answers a FieldOutcome.
  // A field given twice, or one `each` does not know, is a failure. `offset` receives the offset of
  // the object (for a failure about a field that is missing).
  // `where` is read when a failure is met, so an item may rename itself (by its ID) while it is read.
  template <class Each>
  bool Object(ondemand::value value, const std::string& where, std::size_t& offset, Each&& each);
  // The same for an object whose fields `each` tells apart itself: it answers kRepeated for a
  // field given before, which fails as a field given twice.
  template <class Each>
  bool Fields(ondemand::value value, const std::string& where, std::size_t& offset, Each&& each);
  // Calls `each(element, position)` (position from 1) for every element of an array; at most
  // kMaxListEntries elements.
  template <class Each>
  bool Array(ondemand::value value, std::string_view where, std::string_view field, Each&& each);

  // Lists of scalars.
  bool Reals(ondemand::value value, std::string_view where, std::string_view field, std::vector<double>& out);
  bool Integers(ondemand::value value, std::string_view where, std::string_view field, long long low,
                long long high, std::vector<int>& out);
  bool Texts(ondemand::value value, std::string_view where, std::string_view field, std::vector<std::string>& out);
  bool Ids(ondemand::value value, std::string_view where, std::string_view field, std::size_t width,
           std::vector<std::string>& out, std::vector<std::size_t>* offsets = nullptr);

  // Fails at `offset` because `field` of `where` is required and missing.
  bool Missing(std::size_t offset, std::string_view where, std::string_view field);

 private:
  bool RejectValue(ondemand::value& value, std::size_t offset, simdjson::error_code error, std::string_view where,
                 std::string_view field, std::string_view expected);
  // A text as written (UTF-8), as a view into the document or into the parser's text buffer.
  bool Utf8View(ondemand::value& value, std::string_view where, std::string_view field, std::string_view& out);
  bool RejectJson(simdjson::error_code error);
  bool BeginObject(ondemand::value& value, std::string_view where, std::size_t& offset, ondemand::object& object);
  bool BeginArray(ondemand::value& value, std::string_view where, std::string_view field, ondemand::array& array);
  bool TooMany(std::size_t offset, std::string_view where, std::string_view field);
  bool FieldKey(simdjson::simdjson_result<ondemand::field>& result, ondemand::field& field, std::string_view& key,
                std::size_t& key_offset);

  double missing_;
  std::string text_;        // the document, then kPadding bytes the parser may read
  std::size_t length_ = 0;  // of the document
  bool bom_ = false;        // it began with a byte order mark, read as blanks
  std::string code_page_;   // the last text converted to the code page
  ondemand::parser own_parser_;
  ondemand::parser* parser_ = &own_parser_;
  ondemand::document document_;
  ondemand::value root_;
  bool failed_ = false;
  bool valid_text_ = false;  // the text is known to be UTF-8 that is not empty
  TextFailure failure_;
};

// "in <where>: " or "" for an empty `where`.
std::string Within(std::string_view where);
// A text in double quotes, for messages.
std::string Quoted(std::string_view text);
// A count for messages: `n` and `one` when n is 1, else `many` ("1 value", "3 values").
std::string Count(std::size_t n, std::string_view one, std::string_view many);

template <class Each>
bool JsonReader::Object(ondemand::value value, const std::string& where, std::size_t& offset, Each&& each) {
  KeysSeen seen;
  return Fields(value, where, offset, [&](std::string_view key, ondemand::value field) {
    if (seen.Contains(key)) return FieldOutcome::kRepeated;
    seen.Add(key);
    return each(key, field);
  });
}

template <class Each>
bool JsonReader::Fields(ondemand::value value, const std::string& where, std::size_t& offset, Each&& each) {
  ondemand::object object;
  if (!BeginObject(value, where, offset, object)) return false;
  for (auto result : object) {
    ondemand::field field;
    std::string_view key;
    std::size_t key_offset = 0;
    if (!FieldKey(result, field, key, key_offset)) return false;
    FieldOutcome outcome = each(key, field.value());
    if (outcome == FieldOutcome::kRepeated)
      return Reject(key_offset, Within(where) + "the field " + Quoted(key) + " is given twice");
    if (outcome == FieldOutcome::kFailed || failed_) return false;
    if (outcome == FieldOutcome::kUnknown)
      return Reject(key_offset, Within(where) + "unknown field " + Quoted(key));
  }
  return !failed_;
}

template <class Each>
bool JsonReader::Array(ondemand::value value, std::string_view where, std::string_view field, Each&& each) {
  ondemand::array array;
  if (!BeginArray(value, where, field, array)) return false;
  std::size_t position = 0;
  for (auto result : array) {
    ondemand::value element;
    if (auto error = std::move(result).get(element)) return RejectJson(error);
    ++position;
    if (position > kMaxListEntries) return TooMany(OffsetOf(element), where, field);
    if (!each(element, position) || failed_) return false;
  }
  return !failed_;
}

}  // namespace corvane::toolkit
