// What every fuzz target shares: reading typed values out of the fuzz input, and the check that
// stops the run when a promise is broken.
//
// A target defines LLVMFuzzerTestOneInput (and may define LLVMFuzzerInitialize). Built with
// libFuzzer it is a fuzzer; otherwise replay_main.cpp makes it a program that runs every saved
// input it is given once. A broken promise prints what was expected and where, then aborts, so
// both libFuzzer and the replayer report it and keep the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace corvane::fuzz {

[[noreturn]] inline void Finding(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: broken promise: %s\n", file, line, what);
  std::abort();
}

// Stops the run unless `condition` holds.
#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::corvane::fuzz::Finding(#condition, __FILE__, __LINE__))

// Removes `folder` and what it holds when the process exits normally (libFuzzer's end of a run,
// the replayer's return). The targets keep their environment for the whole process and never
// destroy it, so this is what keeps their scratch folders from piling up in the temporary folder.
inline void RemoveAtExit(const std::filesystem::path& folder) {
  static std::mutex guard;
  static std::vector<std::filesystem::path>* folders = nullptr;
  std::lock_guard<std::mutex> held(guard);
  if (!folders) {
    folders = new std::vector<std::filesystem::path>();
    std::atexit([] {
      for (const std::filesystem::path& each : *folders) {
        std::error_code ignored;
        std::filesystem::remove_all(each, ignored);
      }
    });
  }
  folders->push_back(folder);
}

// The fuzz input as a stream of typed values. Reading past the end gives zeros and empty texts, so
// a short input is a valid script that stops early.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  explicit FuzzInput(std::string_view bytes)
      : data_(reinterpret_cast<const std::uint8_t*>(bytes.data())), size_(bytes.size()) {}

  bool empty() const { return position_ >= size_; }
  std::size_t remaining() const { return empty() ? 0 : size_ - position_; }

  std::uint8_t Byte() { return empty() ? 0 : data_[position_++]; }
  bool Bool() { return (Byte() & 1) != 0; }

  // A little-endian integer of sizeof(T) bytes (missing bytes are zero).
  template <class T>
  T Integral() {
    using U = std::make_unsigned_t<T>;
    U value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<U>(static_cast<U>(Byte()) << (8 * i));
    return static_cast<T>(value);
  }

  // A double of any bit pattern (NaN, infinities and subnormals included).
  double Real() {
    std::uint64_t bits = Integral<std::uint64_t>();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  // A number in [0, limit) (0 when limit is 0).
  std::size_t Below(std::size_t limit) {
    if (limit == 0) return 0;
    return Integral<std::uint32_t>() % limit;
  }

  // Up to `n` bytes (fewer when the input runs out).
  std::string_view Bytes(std::size_t n) {
    std::size_t take = n < remaining() ? n : remaining();
    std::string_view out(reinterpret_cast<const char*>(data_ + position_), take);
    position_ += take;
    return out;
  }

  // A text of one length byte and that many bytes.
  std::string_view Text() { return Bytes(Byte()); }

  // Everything not read yet.
  std::string_view Rest() { return Bytes(remaining()); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
inline bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t length;
    std::uint32_t code;
    if (lead < 0x80) { ++i; continue; }
    if (lead >= 0xC2 && lead <= 0xDF) { length = 2; code = lead & 0x1F; }
    else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; code = lead & 0x0F; }
    else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; code = lead & 0x07; }
    else return false;
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF))) return false;
    if (code >= 0xD800 && code <= 0xDFFF) return false;
    i += length;
  }
  return true;
}

// The number of code points of well-formed UTF-8 `text`.
inline std::size_t CodePoints(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

}  // namespace corvane::fuzz
