// The built graphics library VQBkpRead.so, loaded by file the way the component loads it, with
// each routine looked up by its exported name.
//
// The library holds one drawing per process: BkpreadLibrary frees it when created and when it goes
// out of scope, so each test starts with nothing loaded. One at a time.
#pragma once

#include <filesystem>
#include <string>

#include "bkpread/bkpread.h"

namespace corvane::testing {

class BkpreadLibrary {
 public:
  // Loads LibraryDir()/VQBkpRead.so; raises std::runtime_error naming what is missing.
  BkpreadLibrary();
  ~BkpreadLibrary();
  BkpreadLibrary(const BkpreadLibrary&) = delete;
  BkpreadLibrary& operator=(const BkpreadLibrary&) = delete;

  // BGRGetData of `file` with layout 1.
  bgr_short Load(const std::filesystem::path& file) const;

  decltype(&::BGRGetData) GetData = nullptr;
  decltype(&::BGRFreeData) FreeData = nullptr;
  decltype(&::BGRGetNumberOfFlowsheets) NumberOfFlowsheets = nullptr;
  decltype(&::BGRGetFlowsheet) GetFlowsheet = nullptr;
  decltype(&::BGRGetBlockGraphic) GetBlockGraphic = nullptr;
  decltype(&::BGRGetVQIconName) GetVQIconName = nullptr;
  decltype(&::BGRGetStreamGraphic) GetStreamGraphic = nullptr;
  decltype(&::BGRGetStreamLine) GetStreamLine = nullptr;
  decltype(&::BGRStatusMessage) StatusMessage = nullptr;

 private:
  void* handle_ = nullptr;
};

// The bundled sample drawing.
std::filesystem::path SampleDrawing();

}  // namespace corvane::testing
