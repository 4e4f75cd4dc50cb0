// A whole import over the real toolkit and graphics library in-process, from arbitrary bytes: the
// input is a summary file, optionally followed by a line holding only a form feed and a drawing
// file. The reader opens both and is asked for everything a host asks: the run texts, every list,
// the results of every component and stream listed, the connectivity of every block in its own
// flowsheet, the sheet connections, and every block's and stream's graphics in every flowsheet.
//
// Promises checked: no crash and no sanitizer report; a failing call carries a description; the
// streams a block connects to are streams the run lists; sheet directions are 1 or 2; the lists
// answered are the same when asked twice; and once everything is released no object is left.
#include <dlfcn.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "com/bstr.h"
#include "com/unknown.h"
#include "fuzz/fuzz_common.h"
#include "fuzz/fuzz_settings.h"
#include "outside/graphics.h"
#include "outside/toolkit.h"
#include "reader/module.h"
#include "tests/support/host_env.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kRegistryPath = "Software\\Corvane\\FuzzImport";
constexpr std::string_view kSeparator = "\n\f\n";
constexpr std::size_t kMaxItems = 64;

// The instrumented libraries stay mapped for the whole run (libFuzzer reads their counters).
struct KeptLibraries {
  KeptLibraries() {
    for (const char* name : {"VQMapperUtils.so", "VQCvnRead.so"})
      if (!dlopen((corvane::testing::LibraryDir() / name).c_str(), RTLD_NOW | RTLD_NODELETE)) std::abort();
  }
};

struct Environment {
  Environment() {
    host.WriteSettings(kRegistryPath, host.WriteFile("units.cfg", corvane::fuzz::kUnitsFile).string());
#define CORVANE_FUZZ_REAL_TOOLKIT(name, symbol) toolkit.name = &::name;
    CORVANE_TOOLKIT_ROUTINES(CORVANE_FUZZ_REAL_TOOLKIT)
#undef CORVANE_FUZZ_REAL_TOOLKIT
#define CORVANE_FUZZ_REAL_GRAPHICS(name, symbol) graphics.name = &::name;
    CORVANE_GRAPHICS_ROUTINES(CORVANE_FUZZ_REAL_GRAPHICS)
#undef CORVANE_FUZZ_REAL_GRAPHICS
    corvane::outside::Toolkit().UseTable(toolkit);
    corvane::outside::Graphics().UseTable(graphics);
    run = host.Folder() / "run.sum.json";
    drawing = host.Folder() / "run.drawing.json";
  }
  KeptLibraries kept;
  corvane::testing::HostEnvironment host;
  corvane::outside::ToolkitTable toolkit;
  corvane::outside::GraphicsTable graphics;
  fs::path run, drawing;
};

Environment& Env() {
  static Environment* environment = [] {
    auto* made = new Environment();
    corvane::fuzz::RemoveAtExit(made->host.Folder());
    return made;
  }();
  return *environment;
}

bool HostLibraryIdle() {
  void* handle = dlopen((corvane::testing::LibraryDir() / "VQMapperUtils.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return true;
  auto can_unload = reinterpret_cast<HRESULT (*)()>(dlsym(handle, "DllCanUnloadNow"));
  const bool idle = can_unload && can_unload() == S_OK;
  dlclose(handle);
  return idle;
}

// S_OK, or E_NOTIMPL for a method not built yet, or a failure that says why.
bool Answered(HRESULT hr) {
  if (hr == E_NOTIMPL) {
    com::TakeErrorDescription();
    return false;
  }
  if (FAILED(hr)) {
    FUZZ_CHECK(!com::TakeErrorDescription().empty());
    return false;
  }
  return true;
}

template <class List>
std::vector<std::string> Texts(List* list, HRESULT (List::*item)(LONG, BSTR*)) {
  std::vector<std::string> texts;
  LONG count = 0;
  FUZZ_CHECK(SUCCEEDED(list->get_Count(&count)) && count >= 0);
  for (LONG i = 1; i <= count; ++i) {
    com::Bstr text;
    FUZZ_CHECK(SUCCEEDED((list->*item)(i, text.out())));
    texts.push_back(text.utf8());
  }
  return texts;
}

std::string OwnFlowsheet(const std::string& id) {
  const auto dot = id.rfind('.');
  return dot == std::string::npos ? "Main" : id.substr(0, dot);
}

struct Inventory {
  std::vector<std::string> streams, blocks, types, components;
  bool operator==(const Inventory&) const = default;
};

Inventory List(IVQMapperReader* reader) {
  Inventory inventory;
  com::Ref<IStreamIDList> streams;
  if (Answered(reader->StreamIDs(streams.out())) && streams) inventory.streams = Texts(streams.get(), &IStreamIDList::Item);
  com::Ref<IBlockIDList> blocks;
  if (Answered(reader->BlockIDS(blocks.out())) && blocks) {
    inventory.blocks = Texts(blocks.get(), &IBlockIDList::ID);
    inventory.types = Texts(blocks.get(), &IBlockIDList::BlockType);
  }
  com::Ref<IComponentIDList> components;
  if (Answered(reader->ComponentIDs(components.out())) && components)
    inventory.components = Texts(components.get(), &IComponentIDList::ID);
  return inventory;
}

void Import(IVQMapperReader* reader, const Environment& env, bool with_drawing) {
  com::Bstr run(env.run.string()), registry(kRegistryPath), drawing(env.drawing.string());
  BSTR run_arg = run.get(), registry_arg = registry.get(), drawing_arg = drawing.get();
  VARIANT_BOOL opened = VARIANT_FALSE;
  if (!Answered(reader->OpenResultsFile(&run_arg, &registry_arg, &opened)) || opened != VARIANT_TRUE) return;
  std::vector<std::string> flowsheets;
  if (with_drawing) {
    SHORT status = -1;
    if (Answered(reader->OpenGraphicsFile(&drawing_arg, &status)) && status == 0) {
      com::Ref<IFlowsheetIDList> list;
      if (Answered(reader->FlowsheetIDs(list.out())) && list) flowsheets = Texts(list.get(), &IFlowsheetIDList::Item);
    }
  }

  com::Bstr name, date, description;
  Answered(reader->RunName(name.out()));
  Answered(reader->RunDate(date.out()));
  Answered(reader->RunDescription(description.out()));

  const Inventory inventory = List(reader);
  FUZZ_CHECK(inventory.types.size() == inventory.blocks.size());
  const std::set<std::string> streams(inventory.streams.begin(), inventory.streams.end());

  for (std::size_t i = 0; i < inventory.components.size() && i < kMaxItems; ++i) {
    com::Bstr id(inventory.components[i]);
    BSTR arg = id.get();
    com::Ref<IComponentResultSet> set;
    Answered(reader->ComponentResults(&arg, set.out()));
  }
  for (std::size_t i = 0; i < inventory.streams.size() && i < kMaxItems; ++i) {
    com::Bstr id(inventory.streams[i]);
    BSTR arg = id.get();
    com::Ref<IStreamResultSet> set;
    Answered(reader->StreamResults(&arg, set.out()));
  }
  for (std::size_t i = 0; i < inventory.blocks.size() && i < kMaxItems; ++i) {
    com::Bstr id(inventory.blocks[i]), sub("1"), type(inventory.types[i]), own(OwnFlowsheet(inventory.blocks[i]));
    BSTR id_arg = id.get(), sub_arg = sub.get(), type_arg = type.get(), own_arg = own.get();
    com::Ref<IBlockResultSet> set;
    Answered(reader->BlockResults(&id_arg, &sub_arg, &type_arg, set.out()));
    com::Ref<IConnectionList> connections;
    if (Answered(reader->Connectivity(&id_arg, &type_arg, &own_arg, connections.out())) && connections) {
      for (const std::string& stream : Texts(connections.get(), &IConnectionList::StreamID))
        FUZZ_CHECK(streams.count(stream) == 1);
    }
    for (std::size_t f = 0; f < flowsheets.size() && f < 8; ++f) {
      com::Bstr sheet(flowsheets[f]);
      BSTR sheet_arg = sheet.get();
      com::Ref<IBlockGraphicInfo> info;
      Answered(reader->BlockGraphic(&id_arg, &type_arg, &sheet_arg, info.out()));
    }
  }
  for (std::size_t i = 0; i < inventory.streams.size() && i < kMaxItems; ++i) {
    for (std::size_t f = 0; f < flowsheets.size() && f < 8; ++f) {
      com::Bstr id(inventory.streams[i]), sheet(flowsheets[f]);
      BSTR id_arg = id.get(), sheet_arg = sheet.get();
      com::Ref<IStreamGraphicInfo> info;
      Answered(reader->StreamGraphic(&id_arg, &sheet_arg, info.out()));
    }
  }
  com::Ref<ISheetConnectionList> connections;
  if (Answered(reader->SheetConnections(connections.out())) && connections) {
    LONG count = 0;
    FUZZ_CHECK(SUCCEEDED(connections->get_Count(&count)));
    for (LONG i = 1; i <= count; ++i) {
      LONG direction = 0;
      FUZZ_CHECK(SUCCEEDED(connections->Direction(i, &direction)) && (direction == 1 || direction == 2));
    }
  }
  // The run answers the same lists when asked again.
  FUZZ_CHECK(List(reader) == inventory);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Environment& env = Env();
  env.host.ClearMessages();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t split = bytes.find(kSeparator);
  const std::string_view summary = bytes.substr(0, split);
  const bool with_drawing = split != std::string_view::npos;
  std::ofstream(env.run, std::ios::binary | std::ios::trunc).write(summary.data(), static_cast<std::streamsize>(summary.size()));
  if (with_drawing) {
    const std::string_view drawing = bytes.substr(split + kSeparator.size());
    std::ofstream(env.drawing, std::ios::binary | std::ios::trunc)
        .write(drawing.data(), static_cast<std::streamsize>(drawing.size()));
  }
  {
    com::Ref<IVQMapperReader> reader = corvane::testing::CreateInProcessReader();
    Import(reader.get(), env, with_drawing);
  }
  FUZZ_CHECK(corvane::ComponentModule().CanUnload());
  FUZZ_CHECK(HostLibraryIdle());
  return 0;
}
