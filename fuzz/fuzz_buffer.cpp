// The checked buffer of the outside calls against a model: random resizes, growth, reads and
// writes at any index, fixed-width records filled from arbitrary text, and the 16-bit count check.
//
// Promises checked: indices 1..size reach the element the model holds there and every other index
// raises IndexOutOfRange (never a read outside the buffer); growing keeps the first elements; a
// record is the text's code-page bytes cut to its width and blank-padded, written within exactly
// that width; a count above 32767 raises CounterOverflow and any other count passes unchanged; a
// list is sized from its announced count with its spare entries and at least one element, refused
// above 32767 before anything is sized, and a returned count is walked only when it fits what was
// sized; the first-element address is element 1, and an empty array hands out none.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "com/codepage.h"
#include "fuzz/fuzz_common.h"
#include "outside/buffer.h"
#include "outside/failure.h"

namespace {

using corvane::Array1;
using corvane::FailureKind;
using corvane::RunTimeFailure;
using corvane::fuzz::FuzzInput;

// Sizes and indices near the edges, or anything.
long long Index(FuzzInput& input) {
  switch (input.Byte() % 4) {
    case 0: return static_cast<long long>(input.Byte()) - 8;
    case 1: return input.Integral<std::int32_t>();
    case 2: return input.Integral<std::int64_t>();
    default: return static_cast<long long>(input.Byte() % 64);
  }
}

long long SizeFrom(FuzzInput& input) { return static_cast<long long>(input.Byte() % 200) - 4; }

void CheckIndex(Array1<int>& array, const std::vector<int>& model, long long index) {
  const bool inside = index >= 1 && index <= static_cast<long long>(model.size());
  try {
    const int value = array(index);
    FUZZ_CHECK(inside);
    FUZZ_CHECK(value == model[static_cast<std::size_t>(index - 1)]);
  } catch (const RunTimeFailure& failure) {
    FUZZ_CHECK(!inside);
    FUZZ_CHECK(failure.kind() == FailureKind::IndexOutOfRange);
    const std::string expected = "Subscript out of range: index " + std::to_string(index) + " of an array of " +
                                 std::to_string(model.size());
    FUZZ_CHECK(failure.what() == expected);
  }
}

void RunArrayScript(FuzzInput& input) {
  Array1<int> array;
  std::vector<int> model;
  for (int step = 0; step < 64 && !input.empty(); ++step) {
    switch (input.Byte() % 5) {
      case 0: {
        const long long size = SizeFrom(input);
        const int fill = input.Integral<std::int8_t>();
        array.Resize(size, fill);
        model.assign(size > 0 ? static_cast<std::size_t>(size) : 0, fill);
        break;
      }
      case 1: {
        const long long size = SizeFrom(input);
        const int fill = input.Integral<std::int8_t>();
        array.Grow(size, fill);
        model.resize(size > 0 ? static_cast<std::size_t>(size) : 0, fill);
        break;
      }
      case 2:
        CheckIndex(array, model, Index(input));
        break;
      case 3: {
        const long long index = Index(input);
        const int value = input.Integral<std::int16_t>();
        const bool inside = index >= 1 && index <= static_cast<long long>(model.size());
        try {
          array(index) = value;
          FUZZ_CHECK(inside);
          model[static_cast<std::size_t>(index - 1)] = value;
        } catch (const RunTimeFailure& failure) {
          FUZZ_CHECK(!inside && failure.kind() == FailureKind::IndexOutOfRange);
        }
        break;
      }
      default:
        FUZZ_CHECK(array.size() == static_cast<long long>(model.size()));
        try {
          const int* first = corvane::FirstElement(array);
          FUZZ_CHECK(!model.empty());
          for (std::size_t i = 0; i < model.size(); ++i) FUZZ_CHECK(first[i] == model[i]);
        } catch (const RunTimeFailure& failure) {
          FUZZ_CHECK(model.empty() && failure.kind() == FailureKind::IndexOutOfRange);
        }
        break;
    }
  }
  FUZZ_CHECK(array.size() == static_cast<long long>(model.size()));
}

// What a record of `width` bytes must hold for a text of these code-page bytes.
std::string ExpectedRecord(std::string_view code_page, std::size_t width) {
  std::string bytes(code_page.substr(0, width));
  bytes.resize(width, ' ');
  return bytes;
}

template <std::size_t W>
void CheckRecord(std::string_view text, std::string_view code_page, FuzzInput& input) {
  using Record = corvane::Record<W>;
  static const std::string blank(W, ' ');
  FUZZ_CHECK(Record::FromText(text).view() == ExpectedRecord(code_page, W));
  FUZZ_CHECK(Record::Blank().view() == blank);
  const long long count = static_cast<long long>(input.Byte() % 40) - 3;
  corvane::RecordArray<W> records = corvane::BlankRecords<W>(count);
  FUZZ_CHECK(records.size() == (count > 0 ? count : 0));
  for (long long i = 1; i <= records.size(); ++i) FUZZ_CHECK(records(i).view() == blank);
}

void CheckRecords(FuzzInput& input) {
  const std::string_view text = input.Text();
  const std::string code_page = com::ToCodePage(text);
  CheckRecord<4>(text, code_page, input);
  CheckRecord<8>(text, code_page, input);
  CheckRecord<12>(text, code_page, input);
  CheckRecord<16>(text, code_page, input);
  CheckRecord<256>(text, code_page, input);
  // FillRecord writes exactly `width` bytes: the buffer is sized to it, so a byte more is caught.
  const std::size_t width = input.Byte();
  std::unique_ptr<char[]> out(new char[width == 0 ? 1 : width]);
  corvane::FillRecord(out.get(), width, text);
  FUZZ_CHECK(std::string_view(out.get(), width) == ExpectedRecord(code_page, width));
}

// A count of any 32- or 64-bit value, or one near the 16-bit limit.
long long CountFrom(FuzzInput& input) {
  switch (input.Byte() % 4) {
    case 0: return input.Integral<std::int32_t>();
    case 1: return input.Integral<std::int64_t>();
    case 2: return corvane::kMaxCount16 - 2 + input.Byte() % 5;
    default: return static_cast<long long>(input.Byte()) - 8;
  }
}

void CheckCounts(FuzzInput& input) {
  const int count = input.Integral<std::int32_t>();
  try {
    FUZZ_CHECK(corvane::CheckCount16(count, "stream") == count);
    FUZZ_CHECK(count <= corvane::kMaxCount16);
  } catch (const RunTimeFailure& failure) {
    FUZZ_CHECK(count > corvane::kMaxCount16);
    FUZZ_CHECK(failure.kind() == FailureKind::CounterOverflow);
    FUZZ_CHECK(failure.what() == "Overflow: stream count " + std::to_string(count) + " exceeds 32767");
  }
}

void CheckListSize(FuzzInput& input) {
  const long long announced = CountFrom(input);
  const int spare = input.Byte() % 12;
  try {
    const corvane::ListSize size(announced, "TKSPRP value", spare);
    FUZZ_CHECK(announced <= corvane::kMaxCount16);
    FUZZ_CHECK(size.announced() == (announced > 0 ? announced : 0));
    FUZZ_CHECK(size.entries() == std::max<long long>(size.announced() + spare, 1));
    FUZZ_CHECK(size.entries(4) == 4 * size.entries());
    const long long returned = CountFrom(input);
    try {
      const int rows = size.Rows(returned);
      FUZZ_CHECK(returned <= size.entries());
      FUZZ_CHECK(rows == (returned > 0 ? returned : 0));
      FUZZ_CHECK(size.Filled(returned) == std::min<long long>(rows, size.announced()));
    } catch (const RunTimeFailure& failure) {
      if (returned > size.entries()) {
        FUZZ_CHECK(failure.kind() == FailureKind::IndexOutOfRange);
        FUZZ_CHECK(failure.what() == "Subscript out of range: index " + std::to_string(returned) +
                                         " of an array of " + std::to_string(size.entries()));
      } else {  // within the spare entries, beyond a 16-bit counter
        FUZZ_CHECK(returned > corvane::kMaxCount16);
        FUZZ_CHECK(failure.kind() == FailureKind::CounterOverflow);
        FUZZ_CHECK(failure.what() == "Overflow: TKSPRP value count " + std::to_string(returned) + " exceeds 32767");
      }
    }
  } catch (const RunTimeFailure& failure) {
    FUZZ_CHECK(announced > corvane::kMaxCount16);
    FUZZ_CHECK(failure.kind() == FailureKind::CounterOverflow);
    FUZZ_CHECK(failure.what() == "Overflow: TKSPRP value count " + std::to_string(announced) + " exceeds 32767");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  CheckCounts(input);
  CheckListSize(input);
  CheckRecords(input);
  RunArrayScript(input);
  return 0;
}
