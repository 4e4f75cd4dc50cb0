// Arbitrary bytes as a drawing file for the graphics library, then every BGR routine asked of what
// it loaded: each flowsheet (and indices beside them), each block and stream under every text the
// input holds, every segment of every line (and segments beside them), the host icon of each
// block, and the meaning of every status.
//
// Promises checked (bkpread/bkpread.h): a status from the documented set; a drawing refused is not
// loaded and the one loaded before stays; every record is written within its size, left untouched
// on failure, and its texts are zero-ended or fill their field; a count read back stays within
// 0..32767; every segment of a line is served and none beyond it; freeing forgets everything.
#include <errno.h>
#include <fcntl.h>
#include <simdjson.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bkpread/bkpread.h"
#include "fuzz/fuzz_common.h"

namespace {

namespace fs = std::filesystem;

// A small drawing that loads, to see that a refused file keeps what was loaded before.
constexpr const char* kKnownDrawing = R"({"format": "corvane-drawing", "version": 1,
  "flowsheets": [{"name": "Main", "blocks": [{"id": "KEPT", "type": "MIXER", "x": 1, "y": 2}]},
                 {"name": "KEPT2", "title": "second"}]})";

struct Files {
  fs::path folder;
  fs::path input;
  fs::path known;
  int input_fd;  // open on `input` for the whole run
};

const Files& Paths() {
  static const Files files = [] {
    std::string pattern = (fs::temp_directory_path() / "corvane-fuzz-drawing-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    corvane::fuzz::RemoveAtExit(pattern);
    Files f{pattern, fs::path(pattern) / "input.drawing.json", fs::path(pattern) / "known.drawing.json", -1};
    f.input_fd = ::open(f.input.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (f.input_fd < 0) std::abort();
    std::ofstream(f.known, std::ios::binary) << kKnownDrawing;
    return f;
  }();
  return files;
}

// The input's bytes as the file the library loads: written over the file kept open for the run,
// which is then cut to their length.
void WriteInput(int fd, std::string_view bytes) {
  for (std::size_t written = 0; written < bytes.size();) {
    const ssize_t put = ::pwrite(fd, bytes.data() + written, bytes.size() - written, static_cast<off_t>(written));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) std::abort();
    written += static_cast<std::size_t>(put);
  }
  if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) std::abort();
}

// A heap block of exactly one record, filled with a pattern, so that a byte written past it is
// caught and a record left alone can be told. Refill() readies it for the next call.
template <class Record>
struct Guarded {
  Guarded() : bytes(new unsigned char[sizeof(Record)]) { Refill(); }
  Record* get() { return reinterpret_cast<Record*>(bytes.get()); }
  Guarded& Refill() {
    std::memset(bytes.get(), 0xA5, sizeof(Record));
    return *this;
  }
  bool Untouched() const {
    static const std::vector<unsigned char> pattern(sizeof(Record), 0xA5);
    return std::memcmp(bytes.get(), pattern.data(), sizeof(Record)) == 0;
  }
  std::unique_ptr<unsigned char[]> bytes;
};

// The one guarded record of its kind, refilled for the next call (one heap block for the run
// rather than one per call).
template <class Record>
Guarded<Record>& Fresh() {
  static Guarded<Record> record;
  return record.Refill();
}

// A text field holds its text ended by a zero byte, or fills the field.
std::string FieldText(const char* field, std::size_t width) {
  return std::string(field, strnlen(field, width));
}

bool IsLoadStatus(bgr_short status) {
  return status == BGR_OK || (status >= BGR_BAD_LAYOUT && status <= BGR_OUT_OF_MEMORY);
}

// Shorter texts first, texts of one length in byte order: most texts differ in length, so few
// comparisons read their bytes.
bool Before(std::string_view a, std::string_view b) { return a.size() != b.size() ? a.size() < b.size() : a < b; }

// Adds `text` to the texts `found`, in that order, unless it is there already.
void AddText(std::vector<std::string_view>& found, std::string_view text) {
  const auto at = std::lower_bound(found.begin(), found.end(), text, Before);
  if (at == found.end() || *at != text) found.insert(at, text);
}

// Every text the input holds when it is JSON (IDs, types, icons), else a few slices of it; the
// empty text first, the longest last, each once.
std::vector<std::string> Candidates(std::string_view bytes) {
  static std::vector<std::string_view> found;  // views of the parser's texts or of the input
  found.assign({"", "KEPT", "Main"});  // in the order of Before
  static simdjson::dom::parser parser;  // its buffers kept from input to input
  simdjson::dom::element root;
  if (parser.parse(bytes.data(), bytes.size()).get(root) == simdjson::SUCCESS) {
    static std::vector<simdjson::dom::element> pending;
    pending.assign({root});
    while (!pending.empty() && found.size() < 96) {
      simdjson::dom::element element = pending.back();
      pending.pop_back();
      if (element.is_string()) {
        AddText(found, element.get_string().value_unsafe());
      } else if (element.is_array()) {
        const simdjson::dom::array array = element.get_array().value_unsafe();
        for (simdjson::dom::element child : array) pending.push_back(child);
      } else if (element.is_object()) {
        const simdjson::dom::object object = element.get_object().value_unsafe();
        for (auto field : object) pending.push_back(field.value);
      }
    }
  } else {
    for (std::size_t at = 0; at < bytes.size() && found.size() < 16; at += 7) AddText(found, bytes.substr(at, 12));
  }
  std::vector<std::string> texts;
  texts.reserve(found.size());
  for (std::string_view text : found)
    if (text.find('\0') == std::string_view::npos) texts.emplace_back(text);
  return texts;
}

void CheckNothingLoaded() {
  FUZZ_CHECK(BGRGetNumberOfFlowsheets() == 0);
  Guarded<BGRFlowsheetRecord>& flowsheet = Fresh<BGRFlowsheetRecord>();
  FUZZ_CHECK(BGRGetFlowsheet(0, flowsheet.get()) == 0 && flowsheet.Untouched());
  Guarded<BGRBlockRecord>& block = Fresh<BGRBlockRecord>();
  FUZZ_CHECK(BGRGetBlockGraphic("KEPT", block.get()) == BGR_NOT_LOADED && block.Untouched());
  Guarded<BGRStreamRecord>& stream = Fresh<BGRStreamRecord>();
  FUZZ_CHECK(BGRGetStreamGraphic("S1", stream.get()) == BGR_NOT_LOADED && stream.Untouched());
  Guarded<BGRLineRecord>& line = Fresh<BGRLineRecord>();
  FUZZ_CHECK(BGRGetStreamLine(0, 0, line.get()) == BGR_NOT_LOADED && line.Untouched());
}

void CheckKnownLoaded() {
  FUZZ_CHECK(BGRGetNumberOfFlowsheets() == 2);
  Guarded<BGRBlockRecord>& block = Fresh<BGRBlockRecord>();
  FUZZ_CHECK(BGRGetBlockGraphic("KEPT", block.get()) == BGR_OK);
  FUZZ_CHECK(block.get()->x == 1.0f && block.get()->y == 2.0f);
}

void CheckFlowsheets() {
  const bgr_short count = BGRGetNumberOfFlowsheets();
  FUZZ_CHECK(count >= 0 && count <= BGR_MAX_COUNT);
  for (bgr_short index = 0; index < count && index < 64; ++index) {
    Guarded<BGRFlowsheetRecord>& record = Fresh<BGRFlowsheetRecord>();
    FUZZ_CHECK(BGRGetFlowsheet(index, record.get()) == 1);
    FUZZ_CHECK(!FieldText(record.get()->name, BGR_FLOWSHEET_NAME_WIDTH).empty());
  }
  for (bgr_short index : {static_cast<bgr_short>(-1), count, static_cast<bgr_short>(INT16_MIN),
                          static_cast<bgr_short>(INT16_MAX)}) {
    if (index >= 0 && index < count) continue;
    Guarded<BGRFlowsheetRecord>& record = Fresh<BGRFlowsheetRecord>();
    FUZZ_CHECK(BGRGetFlowsheet(index, record.get()) == 0 && record.Untouched());
  }
  FUZZ_CHECK(BGRGetFlowsheet(0, nullptr) == 0);
}

void CheckLine(bgr_short reference, bgr_short segments) {
  FUZZ_CHECK(segments >= 0);
  Guarded<BGRLineRecord>& line = Fresh<BGRLineRecord>();
  for (bgr_short segment = 0; segment < segments && segment < 256; ++segment)
    FUZZ_CHECK(BGRGetStreamLine(reference, segment, line.Refill().get()) == BGR_OK);
  for (bgr_short segment : {static_cast<bgr_short>(-1), segments, static_cast<bgr_short>(INT16_MIN),
                            static_cast<bgr_short>(INT16_MAX)}) {
    if (segment >= 0 && segment < segments) continue;
    FUZZ_CHECK(BGRGetStreamLine(reference, segment, line.Refill().get()) == BGR_NO_SEGMENT && line.Untouched());
  }
  FUZZ_CHECK(BGRGetStreamLine(reference, 0, nullptr) == BGR_NULL_RECORD);
}

void CheckItems(const std::vector<std::string>& texts, bool loaded) {
  const bgr_short absent = loaded ? BGR_NOT_FOUND : BGR_NOT_LOADED;
  Guarded<BGRBlockRecord>& block = Fresh<BGRBlockRecord>();
  Guarded<char[BGR_ICON_WIDTH]>& host_icon = Fresh<char[BGR_ICON_WIDTH]>();
  Guarded<BGRStreamRecord>& stream = Fresh<BGRStreamRecord>();
  for (const std::string& id : texts) {
    const bgr_short block_status = BGRGetBlockGraphic(id.c_str(), block.Refill().get());
    FUZZ_CHECK(block_status == (loaded ? block_status : absent) && (block_status == BGR_OK || block_status == absent));
    if (block_status == BGR_OK) {
      const std::string icon = FieldText(block.get()->icon_name, BGR_ICON_WIDTH);
      for (const std::string& type : {texts.front(), id, std::string("radfrac"), texts.back()}) {
        FUZZ_CHECK(BGRGetVQIconName(type.c_str(), icon.c_str(), *host_icon.Refill().get()) == BGR_OK);
        // The name, then zero bytes to the end of the field.
        static constexpr char kZeros[BGR_ICON_WIDTH] = {};
        const std::size_t name = FieldText(*host_icon.get(), BGR_ICON_WIDTH).size();
        FUZZ_CHECK(std::memcmp(*host_icon.get() + name, kZeros, BGR_ICON_WIDTH - name) == 0);
      }
    } else {
      FUZZ_CHECK(block.Untouched());
    }
    FUZZ_CHECK(BGRGetBlockGraphic(id.c_str(), nullptr) != BGR_OK);
    FUZZ_CHECK(BGRGetStreamGraphic(id.c_str(), nullptr) != BGR_OK);

    const bgr_short stream_status = BGRGetStreamGraphic(id.c_str(), stream.Refill().get());
    FUZZ_CHECK(stream_status == (loaded ? stream_status : absent) && (stream_status == BGR_OK || stream_status == absent));
    if (stream_status == BGR_OK) CheckLine(stream.get()->line_reference, stream.get()->segment_count);
    else FUZZ_CHECK(stream.Untouched());
  }
  FUZZ_CHECK(BGRGetBlockGraphic(nullptr, nullptr) != BGR_OK);
  FUZZ_CHECK(BGRGetVQIconName(nullptr, nullptr, nullptr) == BGR_OK);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Files& files = Paths();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  WriteInput(files.input_fd, bytes);
  bgr_int layout = BGR_LAYOUT_VERSION;

  // Nothing loaded: every routine says so.
  BGRFreeData();
  CheckNothingLoaded();

  // A drawing loaded before is kept when the input is refused.
  FUZZ_CHECK(BGRGetData(files.known.c_str(), &layout) == BGR_OK);
  const bgr_short status = BGRGetData(files.input.c_str(), &layout);
  FUZZ_CHECK(IsLoadStatus(status));
  if (status != BGR_OK) CheckKnownLoaded();

  // The same bytes give the same answer from nothing loaded.
  BGRFreeData();
  FUZZ_CHECK(BGRGetData(files.input.c_str(), &layout) == status);
  if (status != BGR_OK) CheckNothingLoaded();

  CheckFlowsheets();
  CheckItems(Candidates(bytes), status == BGR_OK);

  bgr_int other_layout = BGR_LAYOUT_VERSION + 1;
  FUZZ_CHECK(BGRGetData(files.input.c_str(), &other_layout) == BGR_BAD_LAYOUT);
  FUZZ_CHECK(BGRGetData(files.input.c_str(), nullptr) == BGR_BAD_LAYOUT);
  for (int value = -1; value <= 21; ++value) {
    const char* meaning = BGRStatusMessage(static_cast<bgr_short>(value));
    FUZZ_CHECK(meaning != nullptr && meaning[0] != '\0');
  }

  BGRFreeData();
  CheckNothingLoaded();
  return 0;
}
