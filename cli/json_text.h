// The program's one JSON text form, written as the parts arrive: objects one member per line,
// indented by two; arrays of scalars on one line ("[a, b]"); arrays of objects or arrays one element
// per line. Strings are UTF-8 with the escapes JSON requires (quote, backslash, the control
// characters); numbers in their shortest round-trip form, NaN and infinities as null.
//
// The text is gathered in a buffer and handed to the output in pieces of at least kPieceBytes (or
// another size given), so the output sees a few large writes; Finish hands over the rest. When the output answers false
// the writer stops: it drops every later part and Failed() is true.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/json_sink.h"

namespace corvane::cli {

class JsonTextWriter final : public JsonSink {
 public:
  static constexpr std::size_t kPieceBytes = 1 << 20;
  // A piece size that keeps the whole text until Finish.
  static constexpr std::size_t kWhole = static_cast<std::size_t>(-1);
  // Takes one piece of text; false when it could not be written.
  using Output = std::function<bool(std::string_view)>;

  explicit JsonTextWriter(Output output, std::size_t piece_bytes = kPieceBytes)
      : output_(std::move(output)), piece_bytes_(piece_bytes) {
    if (piece_bytes != kWhole) text_.reserve(2 * piece_bytes);
  }

  void BeginObject() override;
  void Key(std::string_view key) override;
  void EndObject() override;
  void BeginArray(Layout layout) override;
  void EndArray() override;
  void String(std::string_view utf8) override;
  void String(std::u16string_view utf16) override;
  void Strings(std::span<const std::u16string_view> utf16) override;
  void Number(double value) override;
  void Bool(bool value) override;
  void Null() override;
  bool Failed() const override { return failed_; }

  // Appends `tail` and hands the output all that is held. False when the output failed.
  bool Finish(std::string_view tail = {});

 private:
  struct Open {
    bool object;
    bool flat;
    bool empty = true;
  };
  // What comes before a value in the container open now (nothing at the top or after a key).
  void BeforeValue();
  void NewLine(std::size_t indent);
  void Quoted(std::string_view utf8);
  // A UTF-16 text, quoted.
  void QuotedUtf16(std::u16string_view utf16);
  // A UTF-16 text with an escape or a character beyond ASCII, quoted.
  void StringWithEscapes(std::u16string_view utf16);
  void Literal(std::string_view text) { text_.append(text); }
  // Hands the output the text held when there is a piece's worth of it.
  void MaybeFlush() {
    if (text_.size() >= piece_bytes_) Flush();
  }
  void Flush();

  Output output_;
  std::size_t piece_bytes_;
  std::string text_;
  std::vector<Open> open_;
  bool after_key_ = false;
  bool failed_ = false;
};

// The JSON text of `value`, as JsonTextWriter writes it.
std::string JsonText(const Json& value);

}  // namespace corvane::cli
