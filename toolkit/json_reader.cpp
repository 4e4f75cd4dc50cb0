#include "toolkit/json_reader.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "com/bstr.h"
#include "com/codepage.h"
#include "toolkit/text_position.h"

namespace corvane::toolkit {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

const char* TypeName(ondemand::json_type type) {
  switch (type) {
    case ondemand::json_type::object: return "an object";
    case ondemand::json_type::array: return "an array";
    case ondemand::json_type::number: return "a number";
    case ondemand::json_type::string: return "a text";
    case ondemand::json_type::boolean: return "true or false";
    case ondemand::json_type::null: return "null";
  }
  return "a value";
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Whether `holds(word)` is false for every word of eight bytes of `bytes`, the last one filled up
// with letters: texts are read a word at a time.
template <class Holds>
bool NoWordHolds(std::string_view bytes, Holds holds) {
  std::size_t i = 0;
  std::uint64_t word;
  for (; i + sizeof word <= bytes.size(); i += sizeof word) {
    std::memcpy(&word, bytes.data() + i, sizeof word);
    if (holds(word)) return false;
  }
  if (i == bytes.size()) return true;
  word = kEveryByte * 'A';
  std::memcpy(&word, bytes.data() + i, bytes.size() - i);
  return !holds(word);
}

// Whether a byte of `word` is below 0x20 or a backslash (exact for the word as a whole).
bool HoldsControlOrBackslash(std::uint64_t word) {
  const std::uint64_t backslashes = word ^ (kEveryByte * '\\');
  const std::uint64_t below_blank = (word - kEveryByte * 0x20) & ~word;
  const std::uint64_t backslash = (backslashes - kEveryByte) & ~backslashes;
  return ((below_blank | backslash) & kHighBits) != 0;
}

// True when the bytes of a JSON text between its quotes are the text itself: no escape and no
// control character (which the parser refuses).
bool IsPlainText(std::string_view raw) { return NoWordHolds(raw, &HoldsControlOrBackslash); }

// True when every byte of `text` is ASCII.
bool IsAscii(std::string_view text) {
  return NoWordHolds(text, [](std::uint64_t word) { return (word & kHighBits) != 0; });
}

// A JSON number token whose value is too small in magnitude for a double, or zero written with an
// exponent of more digits than the parser counts: its signed zero, as JSON readers read it.
bool UnderflowsToZero(std::string_view token, double& out) {
  while (!token.empty() && IsBlank(token.back())) token.remove_suffix(1);
  std::size_t i = 0;
  const bool negative = i < token.size() && token[i] == '-';
  if (negative) ++i;
  if (i == token.size() || !IsDigit(token[i])) return false;
  bool all_zero = true;
  long long integer_digits = 0;  // significant digits before the point
  long long fraction_zeros = 0;  // zeros after the point before the first significant digit
  if (token[i] == '0') {
    ++i;
  } else {
    for (; i < token.size() && IsDigit(token[i]); ++i, ++integer_digits) all_zero = false;
  }
  if (i < token.size() && token[i] == '.') {
    ++i;
    if (i == token.size() || !IsDigit(token[i])) return false;
    for (; i < token.size() && IsDigit(token[i]); ++i) {
      if (token[i] != '0') all_zero = false;
      if (all_zero) ++fraction_zeros;
    }
  }
  long long exponent = 0;
  bool exponent_negative = false;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) exponent_negative = token[i++] == '-';
    if (i == token.size() || !IsDigit(token[i])) return false;
    for (; i < token.size() && IsDigit(token[i]); ++i)
      if (exponent < 1'000'000'000'000LL) exponent = exponent * 10 + (token[i] - '0');
  }
  if (i != token.size()) return false;
  const double zero = negative ? -0.0 : 0.0;
  if (all_zero) {
    out = zero;
    return true;
  }
  // The decimal exponent of the first significant digit; below -400 lies under every double.
  const long long first_digit = integer_digits > 0 ? integer_digits - 1 : -(fraction_zeros + 1);
  if ((exponent_negative ? -exponent : exponent) + first_digit >= -400) return false;
  out = zero;
  return true;
}

// The message of a JSON syntax failure.
std::string JsonFailureMessage(simdjson::error_code error) {
  switch (error) {
    case simdjson::TAPE_ERROR:
    case simdjson::INCOMPLETE_ARRAY_OR_OBJECT:
      return "invalid JSON: a comma, colon, bracket or brace is missing or out of place";
    case simdjson::STRING_ERROR:
      return "invalid JSON: a text holds an invalid escape";
    case simdjson::UNESCAPED_CHARS:
      return "invalid JSON: a text holds a control character";
    case simdjson::DEPTH_ERROR:
      return "invalid JSON: objects and arrays are nested too deeply";
    default:
      return std::string("invalid JSON: ") + simdjson::error_message(error);
  }
}

// The offset of the first byte at or after `from` that opens or closes a text, an object or an array
// (the size of `text` when there is none). `text` is followed by a zero byte, as the reader's padded
// document is, so the C library's scan stops at its end at the latest.
std::size_t NextStructural(std::string_view text, std::size_t from) {
  while (from < text.size()) {
    from += std::strcspn(text.data() + from, "\"{}[]");
    if (from >= text.size() || text[from] != '\0') break;
    ++from;  // a zero byte within the text
  }
  return from < text.size() ? from : text.size();
}

// The offset of the first raw control character inside a text of `text` (the size of `text` when
// there is none), for a parser that refused one without saying where.
std::size_t FirstControlInText(std::string_view text) {
  bool in_text = false, escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!in_text) {
      in_text = c == '"';
    } else if (static_cast<unsigned char>(c) < 0x20) {
      return i;
    } else if (escaped) {
      escaped = false;
    } else if (c == '\\') {
      escaped = true;
    } else if (c == '"') {
      in_text = false;
    }
  }
  return text.size();
}

// A file cut short is the most common damage: when `text` ends inside a text or before an object or
// array is closed (and its brackets nest consistently up to there), `failure` becomes that, at the
// end of the text, naming where the unclosed part begins. `text` is followed by a zero byte.
void CutShort(std::string_view text, TextFailure& failure) {
  std::vector<std::size_t> open;
  bool in_text = false;
  std::size_t text_start = 0;
  for (std::size_t i = NextStructural(text, 0); i < text.size() && !in_text; i = NextStructural(text, i + 1)) {
    char c = text[i];
    if (c == '"') {
      // The text ends at the next quote that no odd run of backslashes escapes.
      text_start = i;
      in_text = true;
      for (std::size_t from = i + 1; from < text.size();) {
        const void* quote = std::memchr(text.data() + from, '"', text.size() - from);
        if (!quote) break;
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(quote) - text.data());
        std::size_t backslashes = 0;
        while (at - backslashes > i + 1 && text[at - 1 - backslashes] == '\\') ++backslashes;
        if (backslashes % 2 == 0) {
          in_text = false;
          i = at;
          break;
        }
        from = at + 1;
      }
    } else if (c == '{' || c == '[') {
      open.push_back(i);
    } else if (c == '}' || c == ']') {
      char opener = c == '}' ? '{' : '[';
      if (open.empty() || text[open.back()] != opener) return;  // not cut short: wrongly nested
      open.pop_back();
    }
  }
  if (in_text) {
    TextPosition begun = PositionOf(text, text_start);
    failure = {text.size(), "the file ends inside the text begun at line " + std::to_string(begun.line) +
                                ", column " + std::to_string(begun.column)};
  } else if (!open.empty()) {
    TextPosition begun = PositionOf(text, open.back());
    const char* kind = text[open.back()] == '{' ? "object" : "array";
    failure = {text.size(), std::string("the file ends before the ") + kind + " begun at line " +
                                std::to_string(begun.line) + ", column " + std::to_string(begun.column) + " is closed"};
  }
}

}  // namespace

std::string Within(std::string_view where) {
  return where.empty() ? std::string() : "in " + std::string(where) + ": ";
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string Count(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

bool JsonReader::Reject(std::size_t offset, std::string message) {
  if (!failed_) {
    failed_ = true;
    failure_.offset = offset;
    failure_.message = std::move(message);
    if (valid_text_) CutShort(text(), failure_);
  }
  return false;
}

std::size_t JsonReader::OffsetOf(ondemand::value& value) {
  const char* at = nullptr;
  if (value.current_location().get(at) || !at) return 0;
  return static_cast<std::size_t>(at - text_.data());
}

bool JsonReader::Open(std::string& text) {
  text_.swap(text);
  length_ = text_.size();
  text_.resize(length_ + kPadding, '\0');  // within the capacity when the text has its spare room
  // A byte order mark is no part of the document: read as blanks, so offsets stay those of `text`.
  std::string_view view = this->text();
  bom_ = view.substr(0, kByteOrderMark.size()) == kByteOrderMark;
  if (bom_) std::memset(text_.data(), ' ', kByteOrderMark.size());

  std::size_t first = 0;
  while (first < view.size() && IsBlank(view[first])) ++first;
  if (first == view.size()) return Reject(0, "the file is empty");
  // The fast check first; the first bad byte is looked for only in a text that has one.
  if (!simdjson::validate_utf8(view.data(), view.size()))
    return Reject(com::FirstInvalidUtf8(view), "the file is not valid UTF-8 text");
  valid_text_ = true;
  if (view[first] != '{') return Reject(first, "a summary file is one JSON object, beginning with \"{\"");

  // When iterate fails no document was started, and it has no position to ask for.
  if (auto error = parser_->iterate(text_.data(), length_, text_.size()).get(document_))
    return Reject(error == simdjson::UNESCAPED_CHARS ? FirstControlInText(view) : length_, JsonFailureMessage(error));
  if (auto error = document_.get_value().get(root_)) return RejectJson(error);
  return true;
}

void JsonReader::GiveBack(std::string& text) {
  text_.resize(length_);
  if (bom_) std::memcpy(text_.data(), kByteOrderMark.data(), kByteOrderMark.size());
  text_.swap(text);
  text_.clear();
  length_ = 0;
}

bool JsonReader::ExpectEnd() {
  if (failed_) return false;
  const char* at = nullptr;
  if (document_.current_location().get(at) == simdjson::SUCCESS && at)
    return Reject(static_cast<std::size_t>(at - text_.data()), "more follows the end of the summary object");
  return true;
}

bool JsonReader::RejectJson(simdjson::error_code error) {
  std::size_t offset = 0;
  const char* at = nullptr;
  if (document_.current_location().get(at) == simdjson::SUCCESS && at)
    offset = static_cast<std::size_t>(at - text_.data());
  else
    offset = length_;
  return Reject(offset, JsonFailureMessage(error));
}

bool JsonReader::RejectValue(ondemand::value& value, std::size_t offset, simdjson::error_code error,
                           std::string_view where, std::string_view field, std::string_view expected) {
  std::string prefix = Within(where) + Quoted(field) + " ";
  switch (error) {
    case simdjson::NUMBER_ERROR: return Reject(offset, prefix + "is not a valid number");
    case simdjson::NUMBER_OUT_OF_RANGE: return Reject(offset, prefix + "is out of range");
    case simdjson::STRING_ERROR: return Reject(offset, prefix + "holds an invalid escape");
    case simdjson::UNESCAPED_CHARS: return Reject(offset, prefix + "holds a control character");
    case simdjson::INCORRECT_TYPE: {
      ondemand::json_type type;
      if (value.type().get(type) != simdjson::SUCCESS) return Reject(offset, prefix + "is not a valid JSON value");
      if (type == ondemand::json_type::boolean || type == ondemand::json_type::null) {
        std::string_view token = value.raw_json_token();
        std::size_t length = 0;
        while (length < token.size() && token[length] >= 'a' && token[length] <= 'z') ++length;
        token = token.substr(0, length);
        if (token != "true" && token != "false" && token != "null")
          return Reject(offset, prefix + "is not a valid JSON value");
      }
      if (type == ondemand::json_type::number && expected == "a number")
        return Reject(offset, prefix + "is not a valid number");
      return Reject(offset, prefix + "must be " + std::string(expected) + ", found " + TypeName(type));
    }
    default: return RejectJson(error);
  }
}

bool JsonReader::Missing(std::size_t offset, std::string_view where, std::string_view field) {
  return Reject(offset, Within(where) + "the field " + Quoted(field) + " is required");
}

bool JsonReader::TooMany(std::size_t offset, std::string_view where, std::string_view field) {
  return Reject(offset, Within(where) + Quoted(field) + " holds more than " + std::to_string(kMaxListEntries) +
                          " entries");
}

bool JsonReader::Utf8View(ondemand::value& value, std::string_view where, std::string_view field,
                          std::string_view& out) {
  if (failed_) return false;
  // A text without escapes and control characters (the usual one) is read where it is written.
  const std::string_view token = value.raw_json_token();
  if (!token.empty() && token.front() == '"') {
    std::size_t end = token.size();
    while (end > 1 && IsBlank(token[end - 1])) --end;
    if (end >= 2 && token[end - 1] == '"' && IsPlainText(token.substr(1, end - 2))) {
      out = token.substr(1, end - 2);
      return true;
    }
  }
  std::size_t offset = OffsetOf(value);
  bool is_null = false;
  if (value.is_null().get(is_null) == simdjson::SUCCESS && is_null) {
    out = {};
    return true;
  }
  if (auto error = value.get_string().get(out)) return RejectValue(value, offset, error, where, field, "a text");
  if (out.find('\0') != std::string_view::npos)
    return Reject(offset, Within(where) + Quoted(field) + " holds the character U+0000");
  return true;
}

bool JsonReader::Utf8Text(ondemand::value value, std::string_view where, std::string_view field, std::string& out) {
  std::string_view text;
  if (!Utf8View(value, where, field, text)) return false;
  out.assign(text);
  return true;
}

bool JsonReader::TextView(ondemand::value value, std::string_view where, std::string_view field,
                          std::string_view& out) {
  if (!Utf8View(value, where, field, out)) return false;
  if (!IsAscii(out)) {
    code_page_ = com::ToCodePage(out);
    out = code_page_;
  }
  return true;
}

bool JsonReader::Text(ondemand::value value, std::string_view where, std::string_view field, std::string& out) {
  std::string_view text;
  if (!TextView(value, where, field, text)) return false;
  out.assign(text);
  return true;
}

bool JsonReader::Id(ondemand::value value, std::string_view where, std::string_view field, std::size_t width,
                    std::string& out) {
  if (failed_) return false;
  std::size_t offset = OffsetOf(value);
  if (!Text(value, where, field, out)) return false;
  std::string prefix = Within(where) + Quoted(field) + " ";
  if (out.empty()) return Reject(offset, prefix + "must not be empty");
  if (out.front() == ' ' || out.back() == ' ') return Reject(offset, prefix + "must not begin or end with a blank");
  if (out.size() > width)
    return Reject(offset, prefix + "is longer than " + std::to_string(width) + " characters");
  return true;
}

bool JsonReader::Real(ondemand::value value, std::string_view where, std::string_view field, double& out) {
  if (failed_) return false;
  std::size_t offset = OffsetOf(value);
  bool is_null = false;
  if (value.is_null().get(is_null) == simdjson::SUCCESS && is_null) {
    out = missing_;
    return true;
  }
  if (auto error = value.get_double().get(out)) {
    if (error == simdjson::NUMBER_ERROR && UnderflowsToZero(value.raw_json_token(), out)) return true;
    return RejectValue(value, offset, error, where, field, "a number");
  }
  return true;
}

bool JsonReader::Integer(ondemand::value value, std::string_view where, std::string_view field, long long low,
                         long long high, int& out) {
  if (failed_) return false;
  std::size_t offset = OffsetOf(value);
  int64_t number = 0;
  if (auto error = value.get_int64().get(number)) {
    ondemand::json_type type;
    if (error == simdjson::INCORRECT_TYPE && value.type().get(type) == simdjson::SUCCESS &&
        type == ondemand::json_type::number)
      return Reject(offset, Within(where) + Quoted(field) + " must be a whole number");
    return RejectValue(value, offset, error, where, field, "a number");
  }
  if (number < low || number > high)
    return Reject(offset, Within(where) + Quoted(field) + " must be from " + std::to_string(low) + " to " +
                            std::to_string(high) + ", found " + std::to_string(number));
  out = static_cast<int>(number);
  return true;
}

bool JsonReader::BeginObject(ondemand::value& value, std::string_view where, std::size_t& offset,
                             ondemand::object& object) {
  if (failed_) return false;
  offset = OffsetOf(value);
  if (auto error = value.get_object().get(object)) {
    ondemand::json_type type;
    if (error == simdjson::INCORRECT_TYPE && value.type().get(type) == simdjson::SUCCESS)
      return Reject(offset, Within(where) + "must be an object, found " + TypeName(type));
    return RejectJson(error);
  }
  return true;
}

bool JsonReader::BeginArray(ondemand::value& value, std::string_view where, std::string_view field,
                            ondemand::array& array) {
  if (failed_) return false;
  std::size_t offset = OffsetOf(value);
  if (auto error = value.get_array().get(array)) return RejectValue(value, offset, error, where, field, "an array");
  return true;
}

bool JsonReader::FieldKey(simdjson::simdjson_result<ondemand::field>& result, ondemand::field& field,
                          std::string_view& key, std::size_t& key_offset) {
  if (auto error = std::move(result).get(field)) return RejectJson(error);
  const char* raw = field.key().raw();
  key_offset = raw ? static_cast<std::size_t>(raw - text_.data()) - 1 : 0;
  // A key without escapes and control characters (the usual one) is read where it is written.
  if (raw) {
    const char* end = text_.data() + length_;
    const void* quote = std::memchr(raw, '"', static_cast<std::size_t>(end - raw));
    if (quote) {
      const std::string_view plain(raw, static_cast<std::size_t>(static_cast<const char*>(quote) - raw));
      if (IsPlainText(plain)) {
        key = plain;
        return true;
      }
    }
  }
  if (auto error = field.unescaped_key().get(key)) return RejectJson(error);
  return true;
}

bool JsonReader::Reals(ondemand::value value, std::string_view where, std::string_view field,
                       std::vector<double>& out) {
  out.clear();
  return Array(value, where, field, [&](ondemand::value element, std::size_t) {
    double number = 0;
    if (!Real(element, where, field, number)) return false;
    out.push_back(number);
    return true;
  });
}

bool JsonReader::Integers(ondemand::value value, std::string_view where, std::string_view field, long long low,
                          long long high, std::vector<int>& out) {
  out.clear();
  return Array(value, where, field, [&](ondemand::value element, std::size_t) {
    int number = 0;
    if (!Integer(element, where, field, low, high, number)) return false;
    out.push_back(number);
    return true;
  });
}

bool JsonReader::Texts(ondemand::value value, std::string_view where, std::string_view field,
                       std::vector<std::string>& out) {
  out.clear();
  return Array(value, where, field, [&](ondemand::value element, std::size_t) {
    std::string text;
    if (!Text(element, where, field, text)) return false;
    out.push_back(std::move(text));
    return true;
  });
}

bool JsonReader::Ids(ondemand::value value, std::string_view where, std::string_view field, std::size_t width,
                     std::vector<std::string>& out, std::vector<std::size_t>* offsets) {
  out.clear();
  if (offsets) offsets->clear();
  return Array(value, where, field, [&](ondemand::value element, std::size_t) {
    std::string id;
    std::size_t offset = OffsetOf(element);
    if (!Id(element, where, field, width, id)) return false;
    out.push_back(std::move(id));
    if (offsets) offsets->push_back(offset);
    return true;
  });
}

}  // namespace corvane::toolkit
