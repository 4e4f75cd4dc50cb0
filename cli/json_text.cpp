#include "cli/json_text.h"

#include <array>

#include "com/bstr.h"

namespace corvane::cli {

namespace {

// The escape of each byte below 0x80 that JSON requires one for (0: the byte stands for itself).
constexpr std::array<char, 128> Escapes() {
  std::array<char, 128> escapes{};
  for (int c = 0; c < 0x20; ++c) escapes[c] = 'u';
  escapes['"'] = '"';
  escapes['\\'] = '\\';
  escapes['\n'] = 'n';
  escapes['\r'] = 'r';
  escapes['\t'] = 't';
  return escapes;
}
constexpr std::array<char, 128> kEscapes = Escapes();

void AppendEscape(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char escape = kEscapes[c];
  if (escape == 'u') {
    const char text[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
    out.append(text, sizeof text);
  } else {
    const char text[] = {'\\', escape};
    out.append(text, sizeof text);
  }
}

bool NeedsEscape(unsigned char c) { return c < 0x80 && kEscapes[c] != 0; }

}  // namespace

void JsonTextWriter::NewLine(std::size_t indent) {
  text_.push_back('\n');
  text_.append(indent, ' ');
}

void JsonTextWriter::BeforeValue() {
  if (open_.empty()) return;
  if (after_key_) {
    after_key_ = false;
    return;
  }
  Open& array = open_.back();
  if (!array.empty) Literal(array.flat ? ", " : ",");
  if (!array.flat) NewLine(2 * open_.size());
  array.empty = false;
}

void JsonTextWriter::BeginObject() {
  BeforeValue();
  text_.push_back('{');
  open_.push_back({true, false});
}

void JsonTextWriter::Key(std::string_view key) {
  Open& object = open_.back();
  if (!object.empty) text_.push_back(',');
  NewLine(2 * open_.size());
  Quoted(key);
  Literal(": ");
  object.empty = false;
  after_key_ = true;
}

void JsonTextWriter::EndObject() {
  const bool empty = open_.back().empty;
  open_.pop_back();
  if (!empty) NewLine(2 * open_.size());
  text_.push_back('}');
  MaybeFlush();
}

void JsonTextWriter::BeginArray(Layout layout) {
  BeforeValue();
  text_.push_back('[');
  open_.push_back({false, layout == Layout::kFlat});
}

void JsonTextWriter::EndArray() {
  const Open array = open_.back();
  open_.pop_back();
  if (!array.flat && !array.empty) NewLine(2 * open_.size());
  text_.push_back(']');
  MaybeFlush();
}

void JsonTextWriter::Quoted(std::string_view utf8) {
  text_.push_back('"');
  std::size_t run = 0;  // the start of the bytes not yet appended
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (!NeedsEscape(c)) continue;
    text_.append(utf8.data() + run, i - run);
    AppendEscape(text_, c);
    run = i + 1;
  }
  text_.append(utf8.data() + run, utf8.size() - run);
  text_.push_back('"');
}

void JsonTextWriter::String(std::string_view utf8) {
  BeforeValue();
  Quoted(utf8);
}

void JsonTextWriter::String(std::u16string_view utf16) {
  BeforeValue();
  QuotedUtf16(utf16);
}

void JsonTextWriter::Strings(std::span<const std::u16string_view> utf16) {
  BeforeValue();
  // Texts of plain ASCII without escapes, the usual row, straight into room made for all of them
  // at once; anything else text by text.
  std::size_t room = 2;
  for (std::u16string_view text : utf16) room += text.size() + 4;  // quotes, comma and blank
  const std::size_t start = text_.size();
  text_.resize(start + room);
  char* out = text_.data() + start;
  *out++ = '[';
  bool plain = true;
  for (std::size_t k = 0; k < utf16.size() && plain; ++k) {
    if (k > 0) {
      *out++ = ',';
      *out++ = ' ';
    }
    *out++ = '"';
    for (char16_t c : utf16[k]) {
      if (c >= 0x80 || NeedsEscape(static_cast<unsigned char>(c))) {
        plain = false;
        break;
      }
      *out++ = static_cast<char>(c);
    }
    *out++ = '"';
  }
  if (plain) {
    *out++ = ']';
    text_.resize(static_cast<std::size_t>(out - text_.data()));
  } else {
    text_.resize(start);
    text_.push_back('[');
    for (std::size_t k = 0; k < utf16.size(); ++k) {
      if (k > 0) Literal(", ");
      QuotedUtf16(utf16[k]);
    }
    text_.push_back(']');
  }
  MaybeFlush();
}

void JsonTextWriter::QuotedUtf16(std::u16string_view utf16) {
  // ASCII, the usual text, is narrowed here: a text without escapes straight into room made for it
  // at once, one with escapes character by character; anything else goes through the platform's
  // conversion.
  const std::size_t start = text_.size();
  text_.resize(start + utf16.size() + 2);
  char* out = text_.data() + start;
  *out++ = '"';
  for (char16_t c : utf16) {
    if (c >= 0x80 || NeedsEscape(static_cast<unsigned char>(c))) {
      text_.resize(start);
      StringWithEscapes(utf16);
      return;
    }
    *out++ = static_cast<char>(c);
  }
  *out = '"';
}

void JsonTextWriter::StringWithEscapes(std::u16string_view utf16) {
  const std::size_t start = text_.size();
  text_.push_back('"');
  for (char16_t c : utf16) {
    if (c >= 0x80) {
      text_.resize(start);
      Quoted(com::Utf8FromUtf16(utf16));
      return;
    }
    if (NeedsEscape(static_cast<unsigned char>(c))) {
      AppendEscape(text_, static_cast<unsigned char>(c));
    } else {
      text_.push_back(static_cast<char>(c));
    }
  }
  text_.push_back('"');
}

void JsonTextWriter::Number(double value) {
  BeforeValue();
  Literal(NumberText(value));
}

void JsonTextWriter::Bool(bool value) {
  BeforeValue();
  Literal(value ? "true" : "false");
}

void JsonTextWriter::Null() {
  BeforeValue();
  Literal("null");
}

void JsonTextWriter::Flush() {
  if (!failed_ && !text_.empty() && !output_(text_)) failed_ = true;
  text_.clear();
}

bool JsonTextWriter::Finish(std::string_view tail) {
  text_.append(tail);
  Flush();
  return !failed_;
}

std::string JsonText(const Json& value) {
  std::string text;
  JsonTextWriter writer([&text](std::string_view piece) {
    text.append(piece);
    return true;
  });
  writer.Value(value);
  writer.Finish();
  return text;
}

}  // namespace corvane::cli
