#include "toolkit/records.h"

#include <cstring>

namespace corvane::toolkit {

std::string_view FieldText(const char* field, tk_width width) {
  if (!field || width <= 0) return {};
  std::string_view text(field, static_cast<std::size_t>(width));
  // Padded with zero bytes (a C text copied into the field, blanks perhaps before them) or with
  // blanks: a zero byte before blank padding is part of the text.
  std::size_t end = text.size();
  if (text.back() == '\0') end = text.find_last_not_of('\0') + 1;  // npos + 1 is 0
  text = text.substr(0, end);
  const std::size_t last = text.find_last_not_of(' ');
  if (last == std::string_view::npos) return {};
  const std::size_t first = text.find_first_not_of(' ');
  return text.substr(first, last - first + 1);
}

void PutText(char* field, tk_width width, std::string_view text) {
  if (!field || width <= 0) return;
  std::size_t size = static_cast<std::size_t>(width);
  std::size_t used = text.size() < size ? text.size() : size;
  if (used > 0) std::memcpy(field, text.data(), used);  // an empty view may have no data at all
  std::memset(field + used, ' ', size - used);
}

void PutRecord(char* records, tk_width width, std::size_t index, std::string_view text) {
  if (!records || width <= 0) return;
  PutText(records + index * static_cast<std::size_t>(width), width, text);
}

void BlankRecords(char* records, tk_width width, std::size_t count) {
  if (!records || width <= 0) return;
  std::memset(records, ' ', count * static_cast<std::size_t>(width));
}

std::size_t Capacity(const tk_int* count) {
  if (!count || *count < 1) return 0;
  return static_cast<std::size_t>(*count);
}

}  // namespace corvane::toolkit
