#include "cli/json_tape.h"

#include <cstdint>
#include <cstring>

#include "com/bstr.h"

namespace corvane::cli {

void JsonTape::Text(char tag, std::string_view text) {
  const auto length = static_cast<std::uint32_t>(text.size());
  char header[1 + sizeof length];
  header[0] = tag;
  std::memcpy(header + 1, &length, sizeof length);
  bytes_.append(header, sizeof header);
  bytes_.append(text);
}

void JsonTape::String(std::u16string_view utf16) {
  // ASCII, the usual text, is narrowed in place; anything else as the platform converts it.
  const std::size_t start = bytes_.size();
  Text(kString, std::string_view());
  for (char16_t c : utf16) {
    if (c >= 0x80) {
      bytes_.resize(start);
      return Text(kString, com::Utf8FromUtf16(utf16));
    }
    bytes_.push_back(static_cast<char>(c));
  }
  const auto length = static_cast<std::uint32_t>(utf16.size());
  std::memcpy(bytes_.data() + start + 1, &length, sizeof length);
}

void JsonTape::Number(double value) {
  Tag(kNumber);
  bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void JsonTape::Replay(JsonSink& sink) const {
  const char* p = bytes_.data();
  const char* end = p + bytes_.size();
  auto text = [&p]() {
    std::uint32_t length;
    std::memcpy(&length, p, sizeof length);
    p += sizeof length;
    std::string_view t(p, length);
    p += length;
    return t;
  };
  while (p < end) {
    switch (*p++) {
      case kBeginObject: sink.BeginObject(); break;
      case kKey: sink.Key(text()); break;
      case kEndObject: sink.EndObject(); break;
      case kBeginFlat: sink.BeginArray(Layout::kFlat); break;
      case kBeginLines: sink.BeginArray(Layout::kLines); break;
      case kEndArray: sink.EndArray(); break;
      case kString: sink.String(text()); break;
      case kNumber: {
        double value;
        std::memcpy(&value, p, sizeof value);
        p += sizeof value;
        sink.Number(value);
        break;
      }
      case kTrue: sink.Bool(true); break;
      case kFalse: sink.Bool(false); break;
      case kNull: sink.Null(); break;
    }
  }
}

}  // namespace corvane::cli
