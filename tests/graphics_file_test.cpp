// Loading and freeing a drawing and listing its flowsheets, driven through the interface with a
// scripted graphics library: the state machine, the exact library calls, the names read from the
// flowsheet records and the failures a host sees.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/graphics_calls.h"
#include "tests/support/graphics_script.h"
#include "tests/support/host_env.h"
#include "tests/support/scripted_toolkit.h"

namespace corvane::testing {
namespace {

using Calls = std::vector<std::string>;

class GraphicsFileTest : public ::testing::Test {
 protected:
  SHORT Open(const std::string& file) { return OpenDrawing(reader.get(), file); }

  SHORT Close() {
    SHORT status = -99;
    EXPECT_EQ(reader->CloseGraphicsFile(&status), S_OK);
    return status;
  }

  // The names listed, or nothing when the reader answered no object.
  std::optional<std::vector<std::string>> Flowsheets() { return FlowsheetNames(reader.get()); }

  Calls& GraphicsCalls() { return graphics.script().calls; }

  HostEnvironment env;
  ScriptedGraphics graphics;  // declared before the reader: the reader frees its drawing through it
  com::Ref<IVQMapperReader> reader = CreateInProcessReader();
};

TEST_F(GraphicsFileTest, OpenLoadsThroughTheLibraryAndCloseFreesIt) {
  EXPECT_EQ(Open("C:\\Plants\\MEOH1.bkp"), 0);
  EXPECT_EQ(GraphicsCalls(), (Calls{"BGRGetData C:\\Plants\\MEOH1.bkp 1"}));
  EXPECT_EQ(Close(), 0);
  EXPECT_EQ(GraphicsCalls(), (Calls{"BGRGetData C:\\Plants\\MEOH1.bkp 1", "BGRFreeData"}));
  EXPECT_TRUE(env.Messages().empty());
}

TEST_F(GraphicsFileTest, FileNameReachesTheLibraryInTheCodePage) {
  EXPECT_EQ(Open("/plants/M\xC3\xA9thanol.bkp"), 0);
  EXPECT_EQ(GraphicsCalls(), (Calls{"BGRGetData /plants/M\xE9thanol.bkp 1"}));
}

TEST_F(GraphicsFileTest, SecondOpenIsRefusedAndLeavesTheFirstLoaded) {
  ASSERT_EQ(Open("first.bkp"), 0);
  EXPECT_EQ(Open("second.bkp"), 20);
  EXPECT_EQ(GraphicsCalls(), (Calls{"BGRGetData first.bkp 1"})) << "the refused open calls nothing";
  EXPECT_TRUE(Flowsheets().has_value()) << "the first drawing stays loaded";

  EXPECT_EQ(Close(), 0);
  GraphicsCalls().clear();
  EXPECT_EQ(Open("second.bkp"), 0) << "after closing, a new open succeeds";
  EXPECT_EQ(GraphicsCalls(), (Calls{"BGRGetData second.bkp 1"}));
}

TEST_F(GraphicsFileTest, CloseWithoutADrawingCallsNothing) {
  EXPECT_EQ(Close(), 0);
  ASSERT_EQ(Open("plant.bkp"), 0);
  EXPECT_EQ(Close(), 0);
  EXPECT_EQ(Close(), 0);
  EXPECT_EQ(GraphicsCalls(), (Calls{"BGRGetData plant.bkp 1", "BGRFreeData"})) << "only the first close frees";
}

TEST_F(GraphicsFileTest, LibraryFailureCodeIsAnsweredAndNothingIsLoaded) {
  for (bgr_short code : std::vector<bgr_short>{BGR_CANNOT_READ, BGR_NOT_JSON, BGR_NOT_A_DRAWING, -7}) {
    SCOPED_TRACE(code);
    GraphicsCalls().clear();
    graphics.script().data_status = code;
    EXPECT_EQ(Open("bad.bkp"), code);
    EXPECT_EQ(Flowsheets(), std::nullopt) << "no drawing is loaded";
    EXPECT_EQ(Close(), 0);
    EXPECT_EQ(GraphicsCalls(), (Calls{"BGRGetData bad.bkp 1"})) << "nothing to free";
  }
  graphics.script().data_status = BGR_OK;
  EXPECT_EQ(Open("good.bkp"), 0) << "a failed open leaves the reader ready for the next";
  EXPECT_TRUE(env.Messages().empty());
}

TEST_F(GraphicsFileTest, MissingRoutineAnswers20WithoutAFailure) {
  graphics.table().BGRGetData = nullptr;
  EXPECT_EQ(Open("plant.bkp"), 20);
  EXPECT_EQ(com::TakeErrorDescription(), "") << "the failure is trapped, not handed to the host";
  EXPECT_EQ(Flowsheets(), std::nullopt);
  EXPECT_TRUE(env.Messages().empty()) << "no message is shown";
  EXPECT_EQ(Close(), 0);
  EXPECT_TRUE(GraphicsCalls().empty());
}

TEST_F(GraphicsFileTest, LibraryThatCannotBeLoadedAnswers20) {
  const char* previous = getenv("CORVANE_BKPREAD");
  std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
  setenv("CORVANE_BKPREAD", (env.Folder() / "no-such-library.so").c_str(), 1);
  outside::Graphics().UseLibrary();

  EXPECT_EQ(Open("plant.bkp"), 20);
  EXPECT_EQ(Flowsheets(), std::nullopt);
  EXPECT_EQ(Close(), 0);
  EXPECT_TRUE(env.Messages().empty());

  if (saved) setenv("CORVANE_BKPREAD", saved->c_str(), 1); else unsetenv("CORVANE_BKPREAD");
  outside::Graphics().UseTable(graphics.table());
  EXPECT_EQ(Open("plant.bkp"), 0) << "the library is looked for again on the next open";
}

TEST_F(GraphicsFileTest, FailingFreeReachesTheHostAsTheFailureOfTheCall) {
  ASSERT_EQ(Open("plant.bkp"), 0);
  auto free_data = graphics.table().BGRFreeData;
  graphics.table().BGRFreeData = nullptr;
  SHORT status = -99;
  EXPECT_EQ(reader->CloseGraphicsFile(&status), static_cast<HRESULT>(0x80040201u));
  EXPECT_EQ(com::TakeErrorDescription(), "Routine BGRFreeData not found in VQBkpRead.so");

  graphics.table().BGRFreeData = free_data;
  GraphicsCalls().clear();
  EXPECT_EQ(Close(), 0);
  EXPECT_EQ(GraphicsCalls(), (Calls{"BGRFreeData"})) << "the drawing was not freed, so it still is loaded";
}

TEST_F(GraphicsFileTest, FlowsheetNamesAreReadAsTheRecordsHoldThem) {
  std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
  ASSERT_EQ(forty.size(), 40u);
  auto& sheets = graphics.script().flowsheets;
  sheets.push_back(FlowsheetRecord("Main"));
  sheets.push_back(FlowsheetRecord(forty + "Reactor section"));           // no zero in the first 40
  sheets.push_back(std::nullopt);                                         // the library answers 0
  sheets.push_back(FlowsheetRecord("B1  "));                              // trailing blanks
  sheets.push_back(FlowsheetRecord(std::string("\0B2", 3)));              // leading zero byte
  sheets.push_back(FlowsheetRecord("  R\xE9" "acteur"));                  // code page, leading blanks
  sheets.push_back(FlowsheetRecord(std::string("AB\0CD", 5)));            // cut at the first zero
  ASSERT_EQ(Open("plant.bkp"), 0);
  GraphicsCalls().clear();

  EXPECT_EQ(Flowsheets(), (std::vector<std::string>{"Main", forty, "B1  ", "", "  R\xC3\xA9" "acteur", "AB"}));
  EXPECT_EQ(GraphicsCalls(), (Calls{"BGRGetNumberOfFlowsheets", "BGRGetFlowsheet 0", "BGRGetFlowsheet 1",
                                    "BGRGetFlowsheet 2", "BGRGetFlowsheet 3", "BGRGetFlowsheet 4",
                                    "BGRGetFlowsheet 5", "BGRGetFlowsheet 6"}));
}

TEST_F(GraphicsFileTest, FlowsheetListIsEmptyForNoOrANegativeCount) {
  ASSERT_EQ(Open("plant.bkp"), 0);
  for (bgr_short count : {0, -3}) {
    SCOPED_TRACE(count);
    GraphicsCalls().clear();
    graphics.script().flowsheet_count = count;
    EXPECT_EQ(Flowsheets(), std::vector<std::string>{}) << "an empty list, not no object";
    EXPECT_EQ(GraphicsCalls(), (Calls{"BGRGetNumberOfFlowsheets"}));
  }
}

TEST_F(GraphicsFileTest, FlowsheetListWithoutADrawingIsNoObjectAndCallsNothing) {
  EXPECT_EQ(Flowsheets(), std::nullopt);
  ASSERT_EQ(Open("plant.bkp"), 0);
  ASSERT_EQ(Close(), 0);
  GraphicsCalls().clear();
  EXPECT_EQ(Flowsheets(), std::nullopt);
  EXPECT_TRUE(GraphicsCalls().empty());
}

TEST_F(GraphicsFileTest, FailingFlowsheetRoutineReachesTheHost) {
  graphics.script().flowsheets.push_back(FlowsheetRecord("Main"));
  ASSERT_EQ(Open("plant.bkp"), 0);
  graphics.table().BGRGetFlowsheet = nullptr;
  com::Ref<IFlowsheetIDList> list;
  EXPECT_EQ(reader->FlowsheetIDs(list.out()), static_cast<HRESULT>(0x80040201u));
  EXPECT_FALSE(list);
  EXPECT_EQ(com::TakeErrorDescription(), "Routine BGRGetFlowsheet not found in VQBkpRead.so");
}

// Destroying the reader: the drawing is freed, then the toolkit units are closed; a reader that
// never opened anything calls neither library.
class GraphicsLifecycleTest : public ::testing::Test {
 protected:
  HostEnvironment env;
  ScriptedToolkit toolkit;
  ScriptedGraphics graphics;
};

TEST_F(GraphicsLifecycleTest, DestroyingFreesTheDrawingBeforeClosingTheRun) {
  graphics.script().log = &toolkit.script().calls;
  env.WriteSettings("Software\\Corvane\\Tests");
  std::string run = env.WriteFile("plant.sum.json", "{}").string();
  com::Ref<IVQMapperReader> reader = CreateInProcessReader();
  com::Bstr file(run), registry("Software\\Corvane\\Tests"), drawing("plant.bkp");
  BSTR file_ref = file.get(), registry_ref = registry.get(), drawing_ref = drawing.get();
  VARIANT_BOOL opened = VARIANT_FALSE;
  ASSERT_EQ(reader->OpenResultsFile(&file_ref, &registry_ref, &opened), S_OK);
  ASSERT_EQ(opened, VARIANT_TRUE);
  SHORT status = -1;
  ASSERT_EQ(reader->OpenGraphicsFile(&drawing_ref, &status), S_OK);
  ASSERT_EQ(status, 0);
  toolkit.script().calls.clear();

  reader.reset();
  EXPECT_EQ(toolkit.script().calls, (Calls{"BGRFreeData", "TKCLOS 9 21 22 23", "TKCLFL 9", "TKCLFL 24"}));
}

TEST_F(GraphicsLifecycleTest, DestroyingAnUnusedReaderCallsNeitherLibrary) {
  graphics.script().log = &toolkit.script().calls;
  com::Ref<IVQMapperReader> reader = CreateInProcessReader();
  reader.reset();
  EXPECT_TRUE(toolkit.script().calls.empty());
}

}  // namespace
}  // namespace corvane::testing
