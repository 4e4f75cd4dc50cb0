// A JSON writer for large generated documents: values go into a buffer that is written to the
// file in large pieces, numbers in their shortest form that reads back exactly (std::to_chars),
// so the same values always give the same bytes.
//
// Objects and arrays put their own commas: Begin/End pair up, Key names the next value of an
// object. Texts are written as given and must need no escaping (the generator makes only such
// texts); Write fails the whole file on a short write, which Finish reports.
#pragma once

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::bench {

class JsonWriter {
 public:
  // Writes to `file`, which the caller opens and closes.
  explicit JsonWriter(std::FILE* file) : file_(file) { buffer_.reserve(kFlushSize + kSlack); }
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }

  // The name of the next member of the object being written.
  void Key(std::string_view name) {
    Separate();
    Quote(name);
    buffer_ += ": ";
    after_key_ = true;
  }

  void Text(std::string_view text) {
    Separate();
    Quote(text);
    Flush();
  }
  void Integer(long long value) {
    Separate();
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    buffer_.append(digits, end);
  }
  // A real in its shortest exact form, always with a "." or an exponent so it reads as a real.
  void Real(double value) {
    Separate();
    char digits[32];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    std::string_view written(digits, static_cast<std::size_t>(end - digits));
    buffer_ += written;
    if (written.find_first_of(".e") == std::string_view::npos) buffer_ += ".0";
    Flush();
  }
  void Null() {
    Separate();
    buffer_ += "null";
  }

  // Shorthands for one member.
  void Member(std::string_view name, std::string_view text) {
    Key(name);
    Text(text);
  }
  void IntegerMember(std::string_view name, long long value) {
    Key(name);
    Integer(value);
  }
  void RealMember(std::string_view name, double value) {
    Key(name);
    Real(value);
  }

  // A line break before the next value, to keep big documents readable line by line.
  void NewLine() { pending_line_ = true; }

  // Writes what is left; false when any write to the file failed.
  bool Finish() {
    buffer_ += '\n';
    WriteOut();
    return ok_ && std::fflush(file_) == 0;
  }

 private:
  static constexpr std::size_t kFlushSize = 1 << 22;
  static constexpr std::size_t kSlack = 1 << 12;

  void Open(char bracket) {
    Separate();
    buffer_ += bracket;
    first_.push_back(true);
  }
  void Close(char bracket) {
    first_.pop_back();
    buffer_ += bracket;
    Flush();
  }
  void Separate() {
    if (after_key_) {
      after_key_ = false;
      return;
    }
    if (!first_.empty()) {
      if (!first_.back()) buffer_ += pending_line_ ? "," : ", ";
      first_.back() = false;
    }
    if (pending_line_) {
      pending_line_ = false;
      buffer_ += '\n';
      buffer_.append(first_.size() * 2, ' ');
    }
  }
  void Quote(std::string_view text) {
    buffer_ += '"';
    buffer_ += text;
    buffer_ += '"';
  }
  void Flush() {
    if (buffer_.size() >= kFlushSize) WriteOut();
  }
  void WriteOut() {
    if (ok_ && !buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
      ok_ = false;
    buffer_.clear();
  }

  std::FILE* file_;
  std::string buffer_;
  std::vector<bool> first_;  // per open container: nothing written in it yet
  bool after_key_ = false;
  bool pending_line_ = false;
  bool ok_ = true;
};

}  // namespace corvane::bench
