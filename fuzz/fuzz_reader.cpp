// The reader against a toolkit and a graphics library scripted by the fuzz input (counts of 0,
// negative, above the buffer and above 32767; any status; any bytes in every record), driven
// through every method of IVQMapperReader the way a host drives it: open a run, list, ask for the
// results, connectivity and graphics of what was listed and of arbitrary IDs, close, reopen,
// replace the reader. A method not built yet answers E_NOTIMPL and is passed over.
//
// Promises checked: no read or write past any buffer and no sanitizer report; a failing call
// carries a description and hands out no object; what the answers hold is well formed (sheet
// directions 1 or 2, connection streams "MATERIAL", block angles and flags from the orientation
// table, the scale factor 0.001); and once every answer and the reader are released, neither the
// component nor the host library holds a live object.
#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "com/bstr.h"
#include "com/unknown.h"
#include "com/variant.h"
#include "fuzz/fuzz_common.h"
#include "fuzz/scripted_outside.h"
#include "reader/module.h"
#include "tests/support/host_env.h"

namespace {

using corvane::fuzz::FuzzInput;
using corvane::fuzz::kWords;

constexpr const char* kRegistryPath = "Software\\Corvane\\Fuzz";
// Every type of the block results' dispatch, and neighbours of them that reach no model.
constexpr std::string_view kBlockTypes[] = {"RADFRAC", "MULTIFRAC", "EXTRACT", "PETROFRAC", "RATEFRAC", "HEATER",
                                            "HEATX",   "MHEATX",    "PIPELINE", "PIPE",     "COMPR",    "MCOMPR",
                                            "USER",    "USER2",     "FLASH2",  "FLASH3",    "RSTOIC",   "RYIELD",
                                            "radfrac", "user2",     "MIXER"};
constexpr int kMaxSteps = 64;

// The instrumented libraries stay mapped for the whole run: libFuzzer keeps reading the coverage
// counters of every module it has seen, and the host environment loads and unloads them.
struct KeptLibraries {
  KeptLibraries() {
    for (const char* name : {"VQMapperUtils.so", "VQCvnRead.so"})
      if (!dlopen((corvane::testing::LibraryDir() / name).c_str(), RTLD_NOW | RTLD_NODELETE)) std::abort();
  }
};

struct Environment {
  Environment() { host.WriteSettings(kRegistryPath); }
  KeptLibraries kept;
  corvane::testing::HostEnvironment host;
  corvane::fuzz::ScriptedOutside outside;
};

Environment& Env() {
  static Environment* environment = [] {
    auto* made = new Environment();
    corvane::fuzz::RemoveAtExit(made->host.Folder());
    return made;
  }();
  return *environment;
}

// What the host library says of its live objects, once it is loaded.
bool HostLibraryIdle() {
  void* handle = dlopen((corvane::testing::LibraryDir() / "VQMapperUtils.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return true;
  auto can_unload = reinterpret_cast<HRESULT (*)()>(dlsym(handle, "DllCanUnloadNow"));
  const bool idle = can_unload && can_unload() == S_OK;
  dlclose(handle);
  return idle;
}

// Checks the outcome of one call: success, not built, or a failure with a description and no object.
template <class Object>
bool Succeeded(HRESULT hr, Object* const* result) {
  if (hr == E_NOTIMPL) {
    com::TakeErrorDescription();
    return false;
  }
  if (FAILED(hr)) {
    FUZZ_CHECK(!com::TakeErrorDescription().empty());
    if (result) FUZZ_CHECK(*result == nullptr);
    return false;
  }
  return true;
}
bool Succeeded(HRESULT hr) { return Succeeded<void>(hr, nullptr); }

class HostSession {
 public:
  explicit HostSession(FuzzInput& input) : in_(input), reader_(corvane::testing::CreateInProcessReader()) {}

  void Run() {
    Open();
    for (int step = 0; step < kMaxSteps && !in_.empty(); ++step) Step(in_.Byte());
  }

 private:
  // A text argument: an ID listed before, a word, raw bytes, a long path, or nothing.
  std::string Pick(const std::vector<std::string>& listed) {
    const std::uint8_t mode = in_.Byte();
    switch (mode % 8) {
      case 0: case 1: case 2:
        if (!listed.empty()) return listed[in_.Byte() % listed.size()];
        [[fallthrough]];
      case 3: return std::string(kWords[in_.Byte() % (sizeof kWords / sizeof kWords[0])]);
      case 4: return std::string(in_.Text());
      case 5: return std::string(256 + (mode >> 7), 'R');
      case 6: return listed.empty() ? std::string("B1.") : listed[0] + "." + std::string(in_.Text());
      default: return {};
    }
  }

  void Open() {
    com::Bstr file(in_.Bool() ? "run.sum.json" : Pick({}));
    com::Bstr registry(in_.Byte() < 240 ? kRegistryPath : Pick({}));
    BSTR file_arg = file.get(), registry_arg = registry.get();
    VARIANT_BOOL opened = 1;
    if (Succeeded(reader_->OpenResultsFile(&file_arg, &registry_arg, &opened)))
      FUZZ_CHECK(opened == VARIANT_TRUE || opened == VARIANT_FALSE);
  }

  void Close() {
    VARIANT_BOOL closed = 1;
    if (Succeeded(reader_->CloseResultsFile(&closed))) FUZZ_CHECK(closed == VARIANT_TRUE || closed == VARIANT_FALSE);
  }

  void RunTexts() {
    com::Bstr name, date, description;
    Succeeded(reader_->RunName(name.out()));
    Succeeded(reader_->RunDate(date.out()));
    Succeeded(reader_->RunDescription(description.out()));
    DOUBLE scale = 0;
    if (Succeeded(reader_->ScaleFactor(&scale))) FUZZ_CHECK(scale == 0.001);
  }

  void Lists() {
    switch (in_.Byte() % 5) {
      case 0: {
        com::Ref<IStreamIDList> list;
        if (!Succeeded(reader_->StreamIDs(list.out()), list.out()) || !list) return;
        streams_ = Items(list.get(), &IStreamIDList::Item);
        break;
      }
      case 1: {
        com::Ref<IBlockIDList> list;
        if (!Succeeded(reader_->BlockIDS(list.out()), list.out()) || !list) return;
        blocks_ = Items(list.get(), &IBlockIDList::ID);
        types_ = Items(list.get(), &IBlockIDList::BlockType);
        sub_ids_ = Items(list.get(), &IBlockIDList::SubID);
        break;
      }
      case 2: {
        com::Ref<IComponentIDList> list;
        if (!Succeeded(reader_->ComponentIDs(list.out()), list.out()) || !list) return;
        components_ = Items(list.get(), &IComponentIDList::ID);
        break;
      }
      case 3: {
        com::Ref<IFlowsheetIDList> list;
        if (!Succeeded(reader_->FlowsheetIDs(list.out()), list.out()) || !list) return;
        flowsheets_ = Items(list.get(), &IFlowsheetIDList::Item);
        break;
      }
      default: {
        com::Ref<ISheetConnectionList> list;
        if (!Succeeded(reader_->SheetConnections(list.out()), list.out()) || !list) return;
        LONG count = 0;
        FUZZ_CHECK(SUCCEEDED(list->get_Count(&count)) && count >= 0);
        for (LONG i = 1; i <= count; ++i) {
          LONG direction = 0;
          FUZZ_CHECK(SUCCEEDED(list->Direction(i, &direction)));
          FUZZ_CHECK(direction == 1 || direction == 2);
        }
        break;
      }
    }
  }

  template <class List>
  std::vector<std::string> Items(List* list, HRESULT (List::*item)(LONG, BSTR*)) {
    LONG count = 0;
    FUZZ_CHECK(SUCCEEDED(list->get_Count(&count)) && count >= 0);
    std::vector<std::string> texts;
    for (LONG i = 1; i <= count; ++i) {
      com::Bstr text;
      FUZZ_CHECK(SUCCEEDED((list->*item)(i, text.out())));
      texts.push_back(text.utf8());
    }
    com::Bstr beyond;
    FUZZ_CHECK((list->*item)(count + 1, beyond.out()) == DISP_E_BADINDEX);
    return texts;
  }

  template <class Set>
  void ReadEntries(Set* set) {
    com::Ref<IResultItems> items;
    FUZZ_CHECK(SUCCEEDED(set->get_Items(items.out())) && items);
    LONG count = 0;
    FUZZ_CHECK(SUCCEEDED(items->get_Count(&count)) && count >= 0);
    for (LONG i = 1; i <= count && i <= 512; ++i) {
      com::Variant index = com::Variant::Int32(i);
      com::Ref<IStreamResultItem> item;
      FUZZ_CHECK(SUCCEEDED(items->Item(*index.get(), item.out())) && item);
      com::Bstr name, value, units, component;
      FUZZ_CHECK(SUCCEEDED(item->get_Name(name.out())) && SUCCEEDED(item->get_Value(value.out())) &&
                 SUCCEEDED(item->get_Units(units.out())) && SUCCEEDED(item->get_Component(component.out())));
    }
  }

  void Results() {
    switch (in_.Byte() % 3) {
      case 0: {
        com::Bstr id(Pick(components_));
        BSTR arg = id.get();
        com::Ref<IComponentResultSet> set;
        if (Succeeded(reader_->ComponentResults(&arg, set.out()), set.out()) && set) ReadEntries(set.get());
        break;
      }
      case 1: {
        com::Bstr id(Pick(streams_));
        BSTR arg = id.get();
        com::Ref<IStreamResultSet> set;
        if (Succeeded(reader_->StreamResults(&arg, set.out()), set.out()) && set) ReadEntries(set.get());
        break;
      }
      default: {
        const std::size_t at = blocks_.empty() ? 0 : in_.Byte() % blocks_.size();
        const std::string id_text = blocks_.empty() || in_.Bool() ? Pick(blocks_) : blocks_[at];
        const std::uint8_t type_choice = in_.Byte();
        std::string type_text;
        if (types_.size() > at && type_choice < 160)
          type_text = types_[at];
        else if (type_choice < 224)
          type_text = kBlockTypes[in_.Byte() % std::size(kBlockTypes)];
        else
          type_text = Pick(types_);
        com::Bstr id(id_text), sub(sub_ids_.size() > at ? sub_ids_[at] : "1"), type(type_text);
        BSTR id_arg = id.get(), sub_arg = sub.get(), type_arg = type.get();
        com::Ref<IBlockResultSet> set;
        if (!Succeeded(reader_->BlockResults(&id_arg, &sub_arg, &type_arg, set.out()), set.out()) || !set) break;
        // The set carries the block's identity, or none when no run was open.
        com::Bstr held_id, held_type;
        FUZZ_CHECK(SUCCEEDED(set->get_ID(held_id.out())) && SUCCEEDED(set->get_BlockType(held_type.out())));
        FUZZ_CHECK((held_id.utf8() == com::FromBstr(id.get()) && held_type.utf8() == com::FromBstr(type.get())) ||
                   (held_id.utf8().empty() && held_type.utf8().empty()));
        ReadEntries(set.get());
        break;
      }
    }
  }

  void Graphics() {
    switch (in_.Byte() % 5) {
      case 0: {
        com::Bstr file(Pick({}));
        BSTR arg = file.get();
        SHORT status = -1;
        Succeeded(reader_->OpenGraphicsFile(&arg, &status));
        break;
      }
      case 1: {
        SHORT status = -1;
        Succeeded(reader_->CloseGraphicsFile(&status));
        break;
      }
      case 2: {
        com::Bstr id(Pick(blocks_)), type(Pick(types_)), flowsheet(Pick(flowsheets_));
        BSTR id_arg = id.get(), type_arg = type.get(), flowsheet_arg = flowsheet.get();
        com::Ref<IConnectionList> list;
        if (!Succeeded(reader_->Connectivity(&id_arg, &type_arg, &flowsheet_arg, list.out()), list.out()) || !list)
          return;
        LONG count = 0;
        FUZZ_CHECK(SUCCEEDED(list->get_Count(&count)) && count >= 0);
        for (LONG i = 1; i <= count; ++i) {
          com::Bstr stream_type;
          FUZZ_CHECK(SUCCEEDED(list->StreamType(i, stream_type.out())));
          FUZZ_CHECK(stream_type.utf8() == "MATERIAL");
        }
        break;
      }
      case 3: {
        com::Bstr id(Pick(blocks_)), type(Pick(types_)), flowsheet(Pick(flowsheets_));
        BSTR id_arg = id.get(), type_arg = type.get(), flowsheet_arg = flowsheet.get();
        com::Ref<IBlockGraphicInfo> info;
        if (!Succeeded(reader_->BlockGraphic(&id_arg, &type_arg, &flowsheet_arg, info.out()), info.out()) || !info)
          return;
        FLOAT angle = 0;
        VARIANT_BOOL flag = 0;
        FUZZ_CHECK(SUCCEEDED(info->get_Angle(&angle)) && SUCCEEDED(info->get_OrientationFlag(&flag)));
        const float pi = 3.14159274f;
        FUZZ_CHECK(angle == 0.0f || angle == pi || angle == pi / 2 || angle == -pi / 2 || angle == pi / 2 + pi);
        FUZZ_CHECK(flag == VARIANT_FALSE || (flag == VARIANT_TRUE && (angle == pi || angle == pi / 2 + pi)));
        break;
      }
      default: {
        com::Bstr id(Pick(streams_)), flowsheet(Pick(flowsheets_));
        BSTR id_arg = id.get(), flowsheet_arg = flowsheet.get();
        com::Ref<IStreamGraphicInfo> info;
        if (!Succeeded(reader_->StreamGraphic(&id_arg, &flowsheet_arg, info.out()), info.out()) || !info) return;
        LONG points = -1;
        FUZZ_CHECK(SUCCEEDED(info->get_PointCount(&points)) && points >= 0);
        break;
      }
    }
  }

  // Every method with a null out-result: refused, never written through.
  void NullResults() {
    BSTR none = nullptr;
    const HRESULT answers[] = {
        reader_->OpenResultsFile(&none, &none, nullptr), reader_->CloseResultsFile(nullptr),
        reader_->RunName(nullptr), reader_->RunDate(nullptr), reader_->RunDescription(nullptr),
        reader_->ScaleFactor(nullptr), reader_->FlowsheetIDs(nullptr), reader_->SheetConnections(nullptr),
        reader_->StreamIDs(nullptr), reader_->BlockIDS(nullptr), reader_->ComponentIDs(nullptr),
        reader_->ComponentResults(&none, nullptr), reader_->StreamResults(&none, nullptr),
        reader_->BlockResults(&none, &none, &none, nullptr), reader_->OpenGraphicsFile(&none, nullptr),
        reader_->CloseGraphicsFile(nullptr), reader_->Connectivity(&none, &none, &none, nullptr),
        reader_->BlockGraphic(&none, &none, &none, nullptr), reader_->StreamGraphic(&none, &none, nullptr)};
    for (HRESULT hr : answers) FUZZ_CHECK(hr == E_POINTER || hr == E_NOTIMPL);
    com::TakeErrorDescription();
  }

  void Step(std::uint8_t op) {
    switch (op % 16) {
      case 0: Open(); break;
      case 1: Close(); break;
      case 2: RunTexts(); break;
      case 3: case 4: case 5: Lists(); break;
      case 6: case 7: case 8: case 9: Results(); break;
      case 10: case 11: case 12: Graphics(); break;
      case 13:
        // The host lets go of the reader and makes another; the old one closes what it had open.
        reader_ = corvane::testing::CreateInProcessReader();
        break;
      case 14: NullResults(); break;
      default: Lists(); Results(); break;
    }
  }

  FuzzInput& in_;
  com::Ref<IVQMapperReader> reader_;
  std::vector<std::string> streams_, blocks_, types_, sub_ids_, components_, flowsheets_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Environment& environment = Env();
  environment.host.ClearMessages();
  FuzzInput input(data, size);
  corvane::fuzz::StartScript(&input);
  {
    HostSession session(input);
    session.Run();
  }
  corvane::fuzz::StartScript(nullptr);
  FUZZ_CHECK(corvane::ComponentModule().CanUnload());
  FUZZ_CHECK(HostLibraryIdle());
  return 0;
}
