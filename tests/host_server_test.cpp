// The host library as an in-process server: its exports, registration, class factories and the
// unload query, as the component and the program reach it through the registration store.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "com/com.h"
#include "host/vqmapper.h"
#include "tests/support/program.h"
#include "tests/support/host_env.h"
#include "tests/support/program.h"

namespace {

using corvane::testing::HostEnvironment;
using corvane::testing::LibraryDir;

// Used both to load the library and as the text expected under InprocServer32 and linux64, so
// registration has to write the path spelled exactly like this. Another spelling that leads to the
// same file would fail those checks.
const std::string kModulePath = (LibraryDir() / "VQMapperUtils.so").string();

// The host library loaded into the test with its four entry points, in a private store.
class HostServerTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so the tests can call the four pointers
  // without checking them. RTLD_NOW brings an unresolved symbol to light at this point rather than
  // in the middle of a test, and RTLD_LOCAL keeps the exports out of the global scope, so dlsym is
  // the way to them.
  void SetUp() override {
    handle_ = dlopen(kModulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    register_ = reinterpret_cast<DllRegisterServerFn>(dlsym(handle_, "DllRegisterServer"));
    unregister_ = reinterpret_cast<DllUnregisterServerFn>(dlsym(handle_, "DllUnregisterServer"));
    get_class_object_ = reinterpret_cast<DllGetClassObjectFn>(dlsym(handle_, "DllGetClassObject"));
    can_unload_ = reinterpret_cast<DllCanUnloadNowFn>(dlsym(handle_, "DllCanUnloadNow"));
    ASSERT_TRUE(register_ && unregister_ && get_class_object_ && can_unload_);
  }
  // gtest runs this even after SetUp failed, when the handle may still be null. The handle is
  // closed before env_ is destroyed.
  void TearDown() override {
    if (handle_) dlclose(handle_);
  }

  // Reads the store file raw, so two snapshots differ on any change of content, order or layout. A
  // file that cannot be opened gives an empty string, the same as an empty file.
  static std::string StoreBytes() {
    std::ifstream in(com::registry::StorePath(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  HostEnvironment env_{false};
  void* handle_ = nullptr;
  DllRegisterServerFn register_ = nullptr;
  DllUnregisterServerFn unregister_ = nullptr;
  DllGetClassObjectFn get_class_object_ = nullptr;
  DllCanUnloadNowFn can_unload_ = nullptr;
};

// One row of expectations for a creatable class: name is both the text expected at its CLSID key
// and the trace label, and iid is the interface asked for when an object is created.
struct HostClass {
  const char* name;
  CLSID clsid;
  IID iid;
};

// The number of rows is compared with the number of CLSID keys written, so a class added to or
// removed from the library must be changed here too.
const HostClass kClasses[] = {
    {"SettingsReader", host::CLSID_SettingsReader, ISettingsReader::kIid},
    {"FlowsheetIDList", host::CLSID_FlowsheetIDList, IFlowsheetIDList::kIid},
    {"SheetConnectionList", host::CLSID_SheetConnectionList, ISheetConnectionList::kIid},
    {"StreamIDList", host::CLSID_StreamIDList, IStreamIDList::kIid},
    {"BlockIDList", host::CLSID_BlockIDList, IBlockIDList::kIid},
    {"ComponentIDList", host::CLSID_ComponentIDList, IComponentIDList::kIid},
    {"StreamResultSet", host::CLSID_StreamResultSet, IStreamResultSet::kIid},
    {"StreamResultItem", host::CLSID_StreamResultItem, IStreamResultItem::kIid},
    {"BlockResultSet", host::CLSID_BlockResultSet, IBlockResultSet::kIid},
    {"ComponentResultSet", host::CLSID_ComponentResultSet, IComponentResultSet::kIid},
    {"BlockGraphicInfo", host::CLSID_BlockGraphicInfo, IBlockGraphicInfo::kIid},
    {"StreamGraphicInfo", host::CLSID_StreamGraphicInfo, IStreamGraphicInfo::kIid},
    {"ConnectionList", host::CLSID_ConnectionList, IConnectionList::kIid},
};

// Has 15 rows against the 13 of kClasses: IResultItems and IVQMapperReader are registered as
// interfaces although no class in kClasses is listed with them. The count is checked against the
// Interface keys.
const std::pair<IID, const char*> kInterfaces[] = {
    {ISettingsReader::kIid, "ISettingsReader"},
    {IFlowsheetIDList::kIid, "IFlowsheetIDList"},
    {ISheetConnectionList::kIid, "ISheetConnectionList"},
    {IStreamIDList::kIid, "IStreamIDList"},
    {IBlockIDList::kIid, "IBlockIDList"},
    {IComponentIDList::kIid, "IComponentIDList"},
    {IStreamResultItem::kIid, "IStreamResultItem"},
    {IResultItems::kIid, "IResultItems"},
    {IStreamResultSet::kIid, "IStreamResultSet"},
    {IBlockResultSet::kIid, "IBlockResultSet"},
    {IComponentResultSet::kIid, "IComponentResultSet"},
    {IBlockGraphicInfo::kIid, "IBlockGraphicInfo"},
    {IStreamGraphicInfo::kIid, "IStreamGraphicInfo"},
    {IConnectionList::kIid, "IConnectionList"},
    {IVQMapperReader::kIid, "IVQMapperReader"},
};

// The key stops before the version, so tests can append 1.0 for the host's own entry or 2.0 for a
// neighbour under the same library. The GUID is written out again in the check of each interface's
// TypeLib key; both must agree.
const std::string kTypeLib = "TypeLib\\{9DE4D729-0176-4BA6-AC4F-B40323FE0938}";

TEST_F(HostServerTest, ExportsExactlyTheFourEntryPoints) {
  // Comparing whole sets catches a symbol exported by accident as well as a missing entry point.
  std::set<std::string> exported = corvane::testing::ExportedSymbols(kModulePath);
  EXPECT_EQ(exported, (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                              "DllUnregisterServer"}));
}

TEST_F(HostServerTest, RegistrationWritesEveryClassTheTypeLibraryAndItsInterfaces) {
  ASSERT_EQ(register_(), S_OK);
  for (const HostClass& c : kClasses) {
    SCOPED_TRACE(c.name);
    const std::string key = "CLSID\\" + com::GuidText(c.clsid);
    EXPECT_EQ(com::registry::GetValue(key, ""), c.name);
    EXPECT_EQ(com::registry::GetValue(key + "\\InprocServer32", ""), kModulePath);
    EXPECT_EQ(com::registry::GetValue(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
  }
  EXPECT_EQ(com::registry::GetValue(kTypeLib + "\\1.0", ""), "VQMapperUtils380");
  EXPECT_EQ(com::registry::GetValue(kTypeLib + "\\1.0\\0\\linux64", ""), kModulePath);
  for (const auto& [iid, name] : kInterfaces) {
    const std::string key = "Interface\\" + com::GuidText(iid);
    EXPECT_EQ(com::registry::GetValue(key, ""), name);
    EXPECT_EQ(com::registry::GetValue(key + "\\TypeLib", ""), "{9DE4D729-0176-4BA6-AC4F-B40323FE0938}");
  }
  // The loops above prove that each expected key is present; equal counts then prove that nothing
  // else was written. This works only because the store holds no such keys before register_ runs.
  EXPECT_EQ(com::registry::SubKeys("CLSID").size(), std::size(kClasses)) << "no other class is written";
  EXPECT_EQ(com::registry::SubKeys("Interface").size(), std::size(kInterfaces)) << "no other interface is written";
}

TEST_F(HostServerTest, UnregistrationLeavesTheStoreAsItWas) {
  // The second case puts version 2.0 beside the host's 1.0 under the same type library GUID, so
  // unregistering must remove the 1.0 branch alone and may not delete the whole library key.
  const struct {
    const char* what;
    std::vector<std::array<std::string, 3>> before;
  } cases[] = {
      {"a store with other classes, interfaces and libraries",
       {{"CLSID\\{11111111-2222-3333-4444-555555555555}", "", "Other"},
        {"CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32", "", "/opt/other.so"},
        {"Interface\\{11111111-2222-3333-4444-666666666666}", "", "IOther"},
        {"TypeLib\\{11111111-2222-3333-4444-777777777777}\\2.0", "", "OtherLib"},
        {"Software\\Plant", "UNITS", "/units.cfg"}}},
      {"another version of the host type library is kept",
       {{"CLSID\\{11111111-2222-3333-4444-555555555555}", "", "Other"},
        {"Interface\\{11111111-2222-3333-4444-666666666666}", "", "IOther"},
        {kTypeLib + "\\2.0", "", "VQMapperUtils390"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [key, name, value] : c.before) ASSERT_TRUE(com::registry::SetValue(key, name, value));
    // Taken after the foreign keys are written, so the comparison at the end covers them as well
    // as the host's own entries.
    const std::string before = StoreBytes();
    ASSERT_EQ(register_(), S_OK);
    // Without this check a registration that wrote nothing would let the final comparison pass.
    ASSERT_NE(StoreBytes(), before);
    ASSERT_EQ(unregister_(), S_OK);
    EXPECT_EQ(StoreBytes(), before);
    // Both cases share the store of one fixture, so it is emptied between them. The second case
    // writes no Software key, so DeleteTree is also expected to succeed on a root that is absent.
    for (const char* root : {"CLSID", "Interface", "TypeLib", "Software"}) ASSERT_TRUE(com::registry::DeleteTree(root));
  }
}

TEST_F(HostServerTest, UnregistrationOfAFreshRegistrationLeavesNoKeyOfTheLibrary) {
  ASSERT_EQ(register_(), S_OK);
  ASSERT_EQ(unregister_(), S_OK);
  for (const char* root : {"CLSID", "Interface", "TypeLib"}) EXPECT_TRUE(com::registry::SubKeys(root).empty()) << root;
  EXPECT_EQ(unregister_(), S_OK) << "unregistering twice is no failure";
}

TEST_F(HostServerTest, RegistrationFailsWhenTheStoreCannotBeWritten) {
  // A plain file stands where the store's folder should be, so nothing can be created below it.
  // Unlike removed permissions, this also stops a process running as root.
  const std::filesystem::path blocker = env_.WriteFile("not-a-folder", "x");
  const std::string store = (blocker / "registry").string();
  // The library runs in this process and sees the same environment. The path in the expected
  // messages shows that it takes up the new value although it was loaded before the change.
  setenv("CORVANE_REGISTRY", store.c_str(), 1);
  EXPECT_EQ(register_(), SELFREG_E_CLASS);
  EXPECT_EQ(com::TakeErrorDescription(), "Cannot write the registration store " + store);
  EXPECT_EQ(unregister_(), SELFREG_E_CLASS);
  EXPECT_EQ(com::TakeErrorDescription(), "Cannot write the registration store " + store);
}

TEST_F(HostServerTest, EveryClassIsCreatedThroughTheStoreWithItsInterface) {
  ASSERT_EQ(register_(), S_OK);
  for (const HostClass& c : kClasses) {
    SCOPED_TRACE(c.name);
    com::Ref<IUnknown> object;
    // The class is found through the InprocServer32 entry, which is why register_ has to come
    // first. The pointer returned belongs to c.iid, although it is held as IUnknown.
    ASSERT_EQ(CoCreateInstance(c.clsid, nullptr, CLSCTX_INPROC_SERVER, c.iid, object.out_void()), S_OK);
    ASSERT_TRUE(object);
    com::Ref<IDispatch> dispatch = object.As<IDispatch>();
    ASSERT_TRUE(dispatch);
    // The pointer got for c.iid and the one for IDispatch must be the same address, which holds
    // when the object's own interface derives from IDispatch and is not a separate one beside it.
    EXPECT_EQ(static_cast<void*>(dispatch.get()), static_cast<void*>(object.get())) << "one dual interface";
    com::Ref<IVQMapperReader> other = object.As<IVQMapperReader>();
    EXPECT_FALSE(other) << "answers only its own interface";

    com::Ref<IUnknown> refused;
    // Asks for the foreign interface already at creation, where the class factory has to refuse it
    // and leave the result empty.
    EXPECT_EQ(CoCreateInstance(c.clsid, nullptr, CLSCTX_INPROC_SERVER, IVQMapperReader::kIid, refused.out_void()),
              E_NOINTERFACE);
    EXPECT_FALSE(refused);
  }
}

TEST_F(HostServerTest, ClassObjectsRefuseOtherClassesAggregationAndOtherInterfaces) {
  // Starts as a non-null dummy, so the null check after the first call proves that a failing call
  // clears the result. The dummy is never dereferenced.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(get_class_object_(IVQMapperReader::kIid, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(get_class_object_(host::CLSID_StreamIDList, IID_IClassFactory, nullptr), E_POINTER);
  EXPECT_EQ(get_class_object_(host::CLSID_StreamIDList, IID_IDispatch, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);

  com::Ref<IClassFactory> factory;
  ASSERT_EQ(get_class_object_(host::CLSID_StreamIDList, IID_IClassFactory, factory.out_void()), S_OK);
  com::Ref<IDispatch> outer;
  // A real object serves as the outer one, and the aggregated call asks for IUnknown, the
  // interface COM requires when aggregating. The refusal can then only come from aggregation
  // itself.
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, outer.out_void()), S_OK);
  com::Ref<IUnknown> aggregated;
  EXPECT_EQ(factory->CreateInstance(outer.get(), IID_IUnknown, aggregated.out_void()), CLASS_E_NOAGGREGATION);
  EXPECT_FALSE(aggregated);
  com::Ref<IUnknown> unanswered;
  EXPECT_EQ(factory->CreateInstance(nullptr, IBlockIDList::kIid, unanswered.out_void()), E_NOINTERFACE);
  EXPECT_FALSE(unanswered);
  com::Ref<IStreamIDList> list;
  ASSERT_EQ(factory->CreateInstance(nullptr, IStreamIDList::kIid, list.out_void()), S_OK);
  // Begins at -1 so that the 0 checked below must have been written by get_Count.
  LONG count = -1;
  EXPECT_EQ(list->get_Count(&count), S_OK);
  EXPECT_EQ(count, 0) << "every instance is new";
}

TEST_F(HostServerTest, CanUnloadOnlyWhenNoObjectFactoryOrLockIsLeft) {
  ASSERT_EQ(register_(), S_OK);
  // The baseline: registering alone must leave nothing alive, or the S_FALSE checks below would
  // prove nothing.
  ASSERT_EQ(can_unload_(), S_OK);
  {
    com::Ref<IStreamResultSet> set;
    ASSERT_EQ(CoCreateInstance(host::CLSID_StreamResultSet, nullptr, CLSCTX_INPROC_SERVER, IStreamResultSet::kIid,
                               set.out_void()),
              S_OK);
    EXPECT_EQ(can_unload_(), S_FALSE) << "a set lives";
    com::Bstr name("A"), value("1");
    com::Ref<IStreamResultItem> item;
    ASSERT_EQ(set->Add(name.get(), value.get(), nullptr, nullptr, item.out()), S_OK);
    com::Ref<IResultItems> items;
    ASSERT_EQ(set->get_Items(items.out()), S_OK);
    // The set goes first while its item and collection are still held, so the count must cover
    // objects handed out by other objects, not only those made by a factory.
    set.reset();
    EXPECT_EQ(can_unload_(), S_FALSE) << "its item and collection live";
    item.reset();
    items.reset();
  }
  EXPECT_EQ(can_unload_(), S_OK);

  com::Ref<IClassFactory> factory;
  ASSERT_EQ(get_class_object_(host::CLSID_SettingsReader, IID_IClassFactory, factory.out_void()), S_OK);
  EXPECT_EQ(can_unload_(), S_FALSE) << "a factory is held";
  // The lock is taken through a factory that is released at once, so the next S_FALSE can come
  // only from the lock and no longer from a living factory.
  ASSERT_EQ(factory->LockServer(1), S_OK);
  factory.reset();
  EXPECT_EQ(can_unload_(), S_FALSE) << "the server is locked";
  // A newly fetched factory undoes the lock taken through the earlier one: locks are counted for
  // the server, not for each factory. The surplus unlock is refused, and the last check shows that
  // it does not keep the library from unloading.
  ASSERT_EQ(get_class_object_(host::CLSID_SettingsReader, IID_IClassFactory, factory.out_void()), S_OK);
  ASSERT_EQ(factory->LockServer(0), S_OK);
  EXPECT_EQ(factory->LockServer(0), E_UNEXPECTED) << "an unlock without a lock";
  factory.reset();
  EXPECT_EQ(can_unload_(), S_OK);
}

}  // namespace
