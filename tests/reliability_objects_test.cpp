// Objects and memory: every object the reader hands out starts with one reference and goes with
// its last Release; a reader let go closes what it opened; once the host holds nothing, both
// servers may be unloaded and no memory is left behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/bstr.h"
#include "com/factory.h"
#include "tests/support/host_env.h"
#include "tests/support/reliability_checks.h"
#include "tests/support/sample_plant.h"

namespace corvane::testing {
namespace {

constexpr const char* kRegistry = "Software\\Corvane\\Reliability";

std::string Sample(const char* name) { return (SourceDir() / "samples" / name).string(); }

// Drives a reader through a whole import of the sample run and drawing, the way a host does, and
// checks every object handed out on the way.
class Importer {
 public:
  explicit Importer(IVQMapperReader* reader) : reader_(reader) {}

  // The objects checked so far.
  int objects() const { return objects_; }

  void Import() {
    com::Bstr run(Sample("plant.sum.json")), registry(kRegistry), drawing(Sample("plant.drawing.json"));
    BSTR run_arg = run.get(), registry_arg = registry.get(), drawing_arg = drawing.get();
    VARIANT_BOOL opened = VARIANT_FALSE;
    ASSERT_EQ(reader_->OpenResultsFile(&run_arg, &registry_arg, &opened), S_OK);
    ASSERT_EQ(opened, VARIANT_TRUE);
    SHORT status = -1;
    ASSERT_EQ(reader_->OpenGraphicsFile(&drawing_arg, &status), S_OK);
    ASSERT_EQ(status, 0);

    std::vector<std::string> streams, blocks, types, components, flowsheets;
    {
      com::Ref<IStreamIDList> list;
      Expect(reader_->StreamIDs(list.out()), list, "StreamIDs");
      streams = Texts(list.get(), &IStreamIDList::Item);
    }
    {
      com::Ref<IBlockIDList> list;
      Expect(reader_->BlockIDS(list.out()), list, "BlockIDS");
      blocks = Texts(list.get(), &IBlockIDList::ID);
      types = Texts(list.get(), &IBlockIDList::BlockType);
    }
    {
      com::Ref<IComponentIDList> list;
      Expect(reader_->ComponentIDs(list.out()), list, "ComponentIDs");
      components = Texts(list.get(), &IComponentIDList::ID);
    }
    {
      com::Ref<IFlowsheetIDList> list;
      Expect(reader_->FlowsheetIDs(list.out()), list, "FlowsheetIDs");
      flowsheets = Texts(list.get(), &IFlowsheetIDList::Item);
    }
    {
      com::Ref<ISheetConnectionList> list;
      Expect(reader_->SheetConnections(list.out()), list, "SheetConnections");
    }
    ASSERT_FALSE(streams.empty());
    ASSERT_FALSE(blocks.empty());
    ASSERT_FALSE(components.empty());
    ASSERT_FALSE(flowsheets.empty());

    for (const std::string& id : components) {
      com::Bstr arg_text(id);
      BSTR arg = arg_text.get();
      com::Ref<IComponentResultSet> set;
      Expect(reader_->ComponentResults(&arg, set.out()), set, "ComponentResults " + id);
    }
    for (const std::string& id : streams) {
      com::Bstr arg_text(id);
      BSTR arg = arg_text.get();
      com::Ref<IStreamResultSet> set;
      Expect(reader_->StreamResults(&arg, set.out()), set, "StreamResults " + id);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      com::Bstr id(blocks[i]), sub("1"), type(types[i]), own(OwnFlowsheet(blocks[i]));
      BSTR id_arg = id.get(), sub_arg = sub.get(), type_arg = type.get(), own_arg = own.get();
      com::Ref<IBlockResultSet> set;
      Expect(reader_->BlockResults(&id_arg, &sub_arg, &type_arg, set.out()), set, "BlockResults " + blocks[i]);
      com::Ref<IConnectionList> connections;
      Expect(reader_->Connectivity(&id_arg, &type_arg, &own_arg, connections.out()), connections,
             "Connectivity " + blocks[i], /*may_be_empty=*/true);
      for (const std::string& flowsheet : flowsheets) {
        com::Bstr sheet(flowsheet);
        BSTR sheet_arg = sheet.get();
        com::Ref<IBlockGraphicInfo> info;
        Expect(reader_->BlockGraphic(&id_arg, &type_arg, &sheet_arg, info.out()), info, "BlockGraphic " + blocks[i],
               /*may_be_empty=*/true);
      }
    }
    for (const std::string& id : streams) {
      for (const std::string& flowsheet : flowsheets) {
        com::Bstr stream(id), sheet(flowsheet);
        BSTR stream_arg = stream.get(), sheet_arg = sheet.get();
        com::Ref<IStreamGraphicInfo> info;
        Expect(reader_->StreamGraphic(&stream_arg, &sheet_arg, info.out()), info, "StreamGraphic " + id,
               /*may_be_empty=*/true);
      }
    }
  }

 private:
  static std::string OwnFlowsheet(const std::string& id) {
    const auto dot = id.rfind('.');
    return dot == std::string::npos ? "Main" : id.substr(0, dot);
  }

  // A call that answers an object: S_OK with an object of one reference (or no object where the
  // method may answer none), or E_NOTIMPL for a method not built yet.
  template <class I>
  void Expect(HRESULT hr, const com::Ref<I>& object, const std::string& call, bool may_be_empty = false) {
    if (hr == E_NOTIMPL) {
      EXPECT_FALSE(object) << call;
      return;
    }
    ASSERT_EQ(hr, S_OK) << call << ": " << com::TakeErrorDescription();
    if (!object) {
      EXPECT_TRUE(may_be_empty) << call << " answered no object";
      return;
    }
    EXPECT_EQ(References(object.get()), 1u) << call;
    ++objects_;
  }

  template <class List>
  static std::vector<std::string> Texts(List* list, HRESULT (List::*item)(LONG, BSTR*)) {
    std::vector<std::string> texts;
    if (!list) return texts;
    LONG count = 0;
    EXPECT_EQ(list->get_Count(&count), S_OK);
    for (LONG i = 1; i <= count; ++i) {
      com::Bstr text;
      EXPECT_EQ((list->*item)(i, text.out()), S_OK);
      texts.push_back(text.utf8());
    }
    return texts;
  }

  IVQMapperReader* reader_;
  int objects_ = 0;
};

class ReaderObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override { env.WriteSettings(kRegistry); }
  HostEnvironment env;
};

TEST_F(ReaderObjectsTest, AWholeImportHandsOutObjectsOfOneReferenceAndLeavesNothingBehind) {
  {
    com::Ref<IVQMapperReader> reader = CreateRegisteredReader();
    EXPECT_EQ(References(reader.get()), 1u);
    Importer importer(reader.get());
    importer.Import();
    if (HasFatalFailure()) return;
    EXPECT_GT(importer.objects(), 50) << "the sample's lists, results, connectivity and graphics";
    // Every answer is gone; the reader is still held.
    EXPECT_EQ(CanUnloadNow("VQCvnRead.so"), S_FALSE);
    EXPECT_EQ(CanUnloadNow("VQMapperUtils.so"), S_OK);
  }
  EXPECT_EQ(CanUnloadNow("VQCvnRead.so"), S_OK) << "the last Release freed the reader";
  EXPECT_EQ(CanUnloadNow("VQMapperUtils.so"), S_OK);
  CoFreeUnusedLibraries();
  EXPECT_TRUE(NoLeaksNow()) << "LeakSanitizer found memory left behind (reported above)";
}

TEST_F(ReaderObjectsTest, AnAnswerLivesUntilItsLastReleaseWhateverTheReaderDoes) {
  com::Ref<IStreamIDList> list;
  {
    com::Ref<IVQMapperReader> reader = CreateRegisteredReader();
    com::Bstr run(Sample("plant.sum.json")), registry(kRegistry);
    BSTR run_arg = run.get(), registry_arg = registry.get();
    VARIANT_BOOL opened = VARIANT_FALSE;
    ASSERT_EQ(reader->OpenResultsFile(&run_arg, &registry_arg, &opened), S_OK);
    ASSERT_EQ(reader->StreamIDs(list.out()), S_OK);
    ASSERT_TRUE(list);
  }
  // The reader is gone and its run closed; the list it answered is the host's and still whole.
  EXPECT_EQ(CanUnloadNow("VQCvnRead.so"), S_OK);
  LONG count = 0;
  ASSERT_EQ(list->get_Count(&count), S_OK);
  EXPECT_EQ(count, static_cast<LONG>(SampleMaterialStreams().size())) << "the material streams of the sample";
  list->AddRef();
  EXPECT_EQ(list->Release(), 1u);
  EXPECT_EQ(CanUnloadNow("VQMapperUtils.so"), S_FALSE) << "the list is still held";
  list.reset();
  EXPECT_EQ(CanUnloadNow("VQMapperUtils.so"), S_OK) << "the last Release freed it";
}

TEST_F(ReaderObjectsTest, LettingGoOfAReaderClosesItsRunAndFreesItsDrawing) {
  {
    com::Ref<IVQMapperReader> reader = CreateRegisteredReader();
    com::Bstr run(Sample("plant.sum.json")), registry(kRegistry), drawing(Sample("plant.drawing.json"));
    BSTR run_arg = run.get(), registry_arg = registry.get(), drawing_arg = drawing.get();
    VARIANT_BOOL opened = VARIANT_FALSE;
    SHORT status = -1;
    ASSERT_EQ(reader->OpenResultsFile(&run_arg, &registry_arg, &opened), S_OK);
    ASSERT_EQ(reader->OpenGraphicsFile(&drawing_arg, &status), S_OK);
    ASSERT_TRUE(opened == VARIANT_TRUE && status == 0);
  }
  // The libraries the reader loaded are still loaded (the reader's server is), and hold nothing.
  void* toolkit = dlopen((LibraryDir() / "sumaccess.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  void* graphics = dlopen((LibraryDir() / "VQBkpRead.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(toolkit, nullptr);
  ASSERT_NE(graphics, nullptr);
  auto list_streams = reinterpret_cast<void (*)(int*, char*, int, char*, int, int*)>(dlsym(toolkit, "TKSIDS"));
  auto flowsheets = reinterpret_cast<short (*)()>(dlsym(graphics, "BGRGetNumberOfFlowsheets"));
  ASSERT_NE(list_streams, nullptr);
  ASSERT_NE(flowsheets, nullptr);
  int count = 0, toolkit_status = -1;
  list_streams(&count, nullptr, 256, nullptr, 12, &toolkit_status);
  EXPECT_EQ(toolkit_status, 11) << "no results: the run was closed";
  EXPECT_EQ(count, 0);
  EXPECT_EQ(flowsheets(), 0) << "the drawing was freed";
  dlclose(toolkit);
  dlclose(graphics);
}

}  // namespace
}  // namespace corvane::testing
