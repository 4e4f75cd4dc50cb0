// Loading and freeing a backup file's drawing in the graphics library, and its flowsheet list.
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "outside/graphics.h"
#include "reader/corvane_reader.h"
#include "reader/guard.h"
#include "reader/host_objects.h"
#include "reader/process_holder.h"

namespace corvane {

namespace {

// The answer of OpenGraphicsFile when a drawing is already loaded or the library cannot be called.
constexpr SHORT kOpenRefused = 20;
// The record layout the reader asks the library for.
constexpr bgr_int kRecordLayout = 1;
// The reader reads at most this many characters of a flowsheet record's name.
constexpr std::size_t kFlowsheetNameLength = 40;

// The name of a flowsheet record: its bytes up to the first zero, at most kFlowsheetNameLength,
// blanks kept.
std::string FlowsheetName(const BGRFlowsheetRecord& record) {
  std::string_view bytes(reinterpret_cast<const char*>(&record), kFlowsheetNameLength);
  return com::FromCodePage(bytes.substr(0, bytes.find('\0')));
}

}  // namespace

// Traps every run-time failure (the library or a routine missing): the answer is then 20.
HRESULT CorvaneReader::OpenGraphicsFile(BSTR* strFileName, SHORT* result) {
  CORVANE_REQUIRE_OUT(result);
  *result = kOpenRefused;
  return Guard([&] {
    if (GraphicsOpen) return;
    // The library holds one drawing for the whole process: while another reader holds it, this
    // reader loads none (20, as for a drawing already open), so neither answers from the other's.
    if (!DrawingHolder().Take(this)) return;
    struct GiveBackUnlessOpen {
      const CorvaneReader* reader;
      ~GiveBackUnlessOpen() {
        if (!reader->GraphicsOpen) DrawingHolder().Release(reader);
      }
    } give_back{this};
    try {
      // A name holding a zero character names no file: the library cannot be called with it.
      std::optional<std::string> file_name = outside::ZeroTerminated(ReadText(strFileName));
      if (!file_name) return;
      bgr_int layout = kRecordLayout;
      SHORT status = outside::Graphics().BGRGetData(file_name->c_str(), &layout);
      GraphicsOpen = status == 0 ? VARIANT_TRUE : VARIANT_FALSE;
      *result = status;
    } catch (const RunTimeFailure&) {
      *result = kOpenRefused;
      CloseGraphics();
    }
  });
}

HRESULT CorvaneReader::CloseGraphicsFile(SHORT* result) {
  CORVANE_REQUIRE_OUT(result);
  *result = 0;
  return Guard([&] { CloseGraphics(); });
}

// Frees the library's data when a drawing is loaded; calls nothing otherwise. A failure of the
// library call leaves the drawing counted as loaded.
void CorvaneReader::CloseGraphics() {
  if (!GraphicsOpen) return;
  outside::Graphics().BGRFreeData();
  GraphicsOpen = VARIANT_FALSE;
  DrawingHolder().Release(this);
}

HRESULT CorvaneReader::FlowsheetIDs(IFlowsheetIDList** result) {
  CORVANE_REQUIRE_OUT(result);
  *result = nullptr;
  return Guard([&] {
    if (!GraphicsOpen) return;
    auto list = CreateHostObject<IFlowsheetIDList>(host::CLSID_FlowsheetIDList, "FlowsheetIDList");
    outside::GraphicsBinding& graphics = outside::Graphics();
    SHORT count = graphics.BGRGetNumberOfFlowsheets();
    for (SHORT index = 0; index < count; ++index) {
      BGRFlowsheetRecord record;
      std::memset(&record, 0, sizeof record);
      if (graphics.BGRGetFlowsheet(index, &record) == 0) continue;
      com::Bstr name(FlowsheetName(record));
      LONG position = 0;
      CheckHost(list->Add(name.get(), &position), "FlowsheetIDList.Add");
    }
    *result = list.release();
  });
}

}  // namespace corvane
