// Two readers alive in one process, through the interface, over the real toolkit and graphics
// library (both process-wide): the second cannot open a results file or a drawing while the first
// holds one, the first's run and answers stay intact, and once the first lets go the second may
// open. A reader never answers with data it did not open.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/bkpread_library.h"
#include "tests/support/file_text.h"
#include "tests/support/host_env.h"
#include "tests/support/result_rows.h"

namespace corvane::testing {
namespace {

constexpr const char* kRegistryPath = "Software\\Corvane\\TwoReaders";
using Icon = com::MessageIcon;

class TwoReadersTest : public ::testing::Test {
 protected:
  TwoReadersTest() {
    env.WriteSettings(kRegistryPath);
    std::string other = ReadWholeFile(SourceDir() / "samples" / "plant.sum.json");
    other.replace(other.find("\"MEOH1\""), 7, "\"MEOH2\"");
    second_run = env.WriteFile("second.sum.json", other).string();
    second_drawing = env.WriteFile("second.drawing.json",
                                   R"({"format": "corvane-drawing", "version": 1, "flowsheets": [{"name": "Main"}]})")
                         .string();
  }

  static bool Open(IVQMapperReader* reader, const std::string& file) {
    com::Bstr f(file), r(kRegistryPath);
    BSTR fr = f.get(), rr = r.get();
    VARIANT_BOOL opened = VARIANT_FALSE;
    EXPECT_EQ(reader->OpenResultsFile(&fr, &rr, &opened), S_OK);
    return opened == VARIANT_TRUE;
  }
  static SHORT OpenDrawing(IVQMapperReader* reader, const std::string& file) {
    com::Bstr f(file);
    BSTR fr = f.get();
    SHORT status = -1;
    EXPECT_EQ(reader->OpenGraphicsFile(&fr, &status), S_OK);
    return status;
  }
  static std::string RunName(IVQMapperReader* reader) {
    com::Bstr name;
    EXPECT_EQ(reader->RunName(name.out()), S_OK);
    return name.utf8();
  }
  // The rows of stream FEED, or none when no set is answered.
  static std::vector<ResultRow> FeedRows(IVQMapperReader* reader) {
    com::Bstr id("FEED");
    BSTR ref = id.get();
    com::Ref<IStreamResultSet> set;
    EXPECT_EQ(reader->StreamResults(&ref, set.out()), S_OK) << com::TakeErrorDescription();
    return set ? RowsOf(set.get()) : std::vector<ResultRow>{};
  }
  // How many streams the reader lists (an empty list without a run); -1 when it answers no list.
  static long StreamCount(IVQMapperReader* reader) {
    com::Ref<IStreamIDList> list;
    EXPECT_EQ(reader->StreamIDs(list.out()), S_OK);
    LONG count = 0;
    if (!list || FAILED(list->get_Count(&count))) return -1;
    return count;
  }
  // How many flowsheets the reader lists; -1 when it answers no list.
  static long FlowsheetCount(IVQMapperReader* reader) {
    com::Ref<IFlowsheetIDList> list;
    EXPECT_EQ(reader->FlowsheetIDs(list.out()), S_OK);
    LONG count = 0;
    if (!list || FAILED(list->get_Count(&count))) return -1;
    return count;
  }

  HostEnvironment env;
  const std::string first_run = (SourceDir() / "samples" / "plant.sum.json").string();
  std::string second_run, second_drawing;
};

TEST_F(TwoReadersTest, ASecondReaderCannotOpenAResultsFileWhileTheFirstHoldsOne) {
  com::Ref<IVQMapperReader> a = CreateRegisteredReader(), b = CreateRegisteredReader();
  ASSERT_TRUE(Open(a.get(), first_run));
  const std::vector<ResultRow> feed = FeedRows(a.get());
  const long streams = StreamCount(a.get());
  ASSERT_FALSE(feed.empty());
  ASSERT_GT(streams, 0);

  env.ClearMessages();
  EXPECT_FALSE(Open(b.get(), second_run));
  EXPECT_EQ(env.Messages(), (std::vector<ShownMessage>{
                                {"Cannot open results file " + second_run +
                                     ": another reader in this process has a results file open",
                                 Icon::Critical}}));
  struct Check {
    const char* when;
    std::function<void()> step;
  };
  const Check checks[] = {
      {"after the refused open", [] {}},
      {"after the second reader closes", [&] {
         VARIANT_BOOL closed = VARIANT_FALSE;
         EXPECT_EQ(b->CloseResultsFile(&closed), S_OK);
         EXPECT_EQ(closed, VARIANT_TRUE);
       }},
      {"after the second reader is released", [&] { b.reset(); }},
  };
  for (const Check& check : checks) {
    SCOPED_TRACE(check.when);
    if (b) {
      EXPECT_EQ(StreamCount(b.get()), 0) << "the second reader answers with nothing it did not open";
      EXPECT_TRUE(FeedRows(b.get()).empty());
    }
    check.step();
    EXPECT_EQ(RunName(a.get()), "MEOH1");
    EXPECT_EQ(StreamCount(a.get()), streams);
    EXPECT_EQ(FeedRows(a.get()), feed) << "the first reader's answers are its own run's";
  }

  com::Ref<IVQMapperReader> c = CreateRegisteredReader();
  EXPECT_FALSE(Open(c.get(), second_run)) << "still held by the first";
  VARIANT_BOOL closed = VARIANT_FALSE;
  ASSERT_EQ(a->CloseResultsFile(&closed), S_OK);
  EXPECT_TRUE(Open(c.get(), second_run)) << "free once the holder closed it";
  EXPECT_EQ(RunName(c.get()), "MEOH2");
  EXPECT_TRUE(FeedRows(a.get()).empty()) << "the first reader closed its run";
  EXPECT_FALSE(Open(a.get(), first_run)) << "now the third holds it";
  EXPECT_EQ(RunName(c.get()), "MEOH2");
  EXPECT_EQ(FeedRows(c.get()), feed) << "the second run has the same streams";
  c.reset();
  EXPECT_TRUE(Open(a.get(), first_run)) << "a released reader holds nothing";
}

TEST_F(TwoReadersTest, ASecondReaderCannotLoadADrawingWhileTheFirstHoldsOne) {
  com::Ref<IVQMapperReader> a = CreateRegisteredReader(), b = CreateRegisteredReader();
  ASSERT_EQ(OpenDrawing(a.get(), SampleDrawing().string()), 0);
  const long sheets = FlowsheetCount(a.get());
  ASSERT_GT(sheets, 1);
  EXPECT_EQ(OpenDrawing(b.get(), second_drawing), 20);
  EXPECT_EQ(FlowsheetCount(b.get()), -1);
  EXPECT_EQ(FlowsheetCount(a.get()), sheets);
  SHORT closed = -1;
  EXPECT_EQ(b->CloseGraphicsFile(&closed), S_OK);
  EXPECT_EQ(FlowsheetCount(a.get()), sheets) << "the second reader's close frees nothing of the first";
  b.reset();
  EXPECT_EQ(FlowsheetCount(a.get()), sheets);

  com::Ref<IVQMapperReader> c = CreateRegisteredReader();
  EXPECT_EQ(OpenDrawing(c.get(), second_drawing), 20);
  ASSERT_EQ(a->CloseGraphicsFile(&closed), S_OK);
  EXPECT_EQ(OpenDrawing(c.get(), second_drawing), 0);
  EXPECT_EQ(FlowsheetCount(c.get()), 1);
  EXPECT_EQ(FlowsheetCount(a.get()), -1);
  c.reset();
  EXPECT_EQ(OpenDrawing(a.get(), SampleDrawing().string()), 0) << "a released reader holds nothing";
}

// The run and the drawing are held apart: one reader may hold the run while another holds the
// drawing.
TEST_F(TwoReadersTest, TheRunAndTheDrawingAreHeldApart) {
  com::Ref<IVQMapperReader> a = CreateRegisteredReader(), b = CreateRegisteredReader();
  ASSERT_TRUE(Open(a.get(), first_run));
  EXPECT_EQ(OpenDrawing(b.get(), SampleDrawing().string()), 0);
  EXPECT_EQ(RunName(a.get()), "MEOH1");
  EXPECT_GT(FlowsheetCount(b.get()), 1);
  EXPECT_EQ(FlowsheetCount(a.get()), -1);
  EXPECT_EQ(StreamCount(b.get()), 0);
}

}  // namespace
}  // namespace corvane::testing
