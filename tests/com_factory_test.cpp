// Creating objects of registered classes: every failure with its HRESULT and description, and a
// real server loaded, used, kept and unloaded.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>

#include "com/bstr.h"
#include "com/call_by_name.h"
#include "com/factory.h"
#include "com/registry.h"
#include "com/system.h"
#include "tests/com_support.h"
#include "tests/com_test_server.h"

namespace {

using com_test::CLSID_Counter;
using com_test::CLSID_Refusing;
using com_test::CLSID_Unserved;
using com_test::ICounter;

constexpr CLSID kUnregistered = com::MakeGuid("{5D0A3E1F-6B2C-4D7E-8F90-A1B2C3D4E5F6}");

const std::string kServer = COM_TEST_SERVER;

std::string ClassKey(const CLSID& clsid) { return "CLSID\\" + com::GuidText(clsid) + "\\InprocServer32"; }

void Register(const CLSID& clsid, const std::string& module) {
  ASSERT_TRUE(com::registry::SetValue(ClassKey(clsid), "", module));
}

// What the loader says about `path`, exactly as it says it.
std::string LoaderMessage(const std::string& path) {
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle) {
    ::dlclose(handle);
    return "(loaded)";
  }
  return ::dlerror();
}

bool IsLoaded(const std::string& path) {
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return false;
  ::dlclose(handle);
  return true;
}

class Factory : public ::testing::Test {
 protected:
  void TearDown() override {
    CoFreeUnusedLibraries();
    EXPECT_FALSE(IsLoaded(kServer)) << "the test server stayed loaded";
  }

  HRESULT Create(const CLSID& clsid, com::Ref<ICounter>& counter, DWORD context = CLSCTX_INPROC_SERVER) {
    return CoCreateInstance(clsid, nullptr, context, ICounter::kIid, counter.out_void());
  }

  com_test::PrivateStore store_;
};

TEST_F(Factory, ClassNotRegistered) {
  com::Ref<ICounter> counter;
  EXPECT_EQ(Create(kUnregistered, counter), REGDB_E_CLASSNOTREG);
  EXPECT_FALSE(counter);
  EXPECT_EQ(com::TakeErrorDescription(), "Class {5D0A3E1F-6B2C-4D7E-8F90-A1B2C3D4E5F6} is not registered (no " +
                                             ClassKey(kUnregistered) + " in " + store_.file().string() + ")");
  Register(kUnregistered, "");
  EXPECT_EQ(Create(kUnregistered, counter), REGDB_E_CLASSNOTREG);
}

TEST_F(Factory, ModuleMissingOrNotALibrary) {
  const std::string missing = (store_.folder() / "missing.so").string();
  const std::string text_file = (store_.folder() / "not-a-library.so").string();
  com_test::WriteWhole(text_file, "this is a text file, long enough to have a header of sorts............\n");
  for (const std::string& module : {missing, text_file}) {
    Register(kUnregistered, module);
    com::Ref<ICounter> counter;
    EXPECT_EQ(Create(kUnregistered, counter), CO_E_DLLNOTFOUND) << module;
    EXPECT_FALSE(counter);
    EXPECT_EQ(com::TakeErrorDescription(), "Cannot load " + module + " for class " + com::GuidText(kUnregistered) +
                                               ": " + LoaderMessage(module));
  }
}

TEST_F(Factory, ModuleWithoutTheEntryPoint) {
  // The platform layer itself is a library without DllGetClassObject.
  const std::string platform = com::ModulePathOf(reinterpret_cast<const void*>(&SysAllocString));
  ASSERT_FALSE(platform.empty());
  Register(kUnregistered, platform);
  com::Ref<ICounter> counter;
  EXPECT_EQ(Create(kUnregistered, counter), CO_E_ERRORINDLL);
  EXPECT_FALSE(counter);
  EXPECT_EQ(com::TakeErrorDescription(), "The module " + platform + " registered for class " +
                                             com::GuidText(kUnregistered) + " does not export DllGetClassObject");
}

TEST_F(Factory, ClassTheModuleDoesNotServe) {
  Register(CLSID_Unserved, kServer);
  com::Ref<ICounter> counter;
  EXPECT_EQ(Create(CLSID_Unserved, counter), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(com::TakeErrorDescription(), "The module " + kServer + " gave no class object for class " +
                                             com::GuidText(CLSID_Unserved) + " (0x80040111)");
}

TEST_F(Factory, FactoryFailuresKeepTheirOwnDescriptionOrGetOne) {
  Register(CLSID_Refusing, kServer);
  Register(CLSID_Counter, kServer);
  com::Ref<ICounter> counter;
  EXPECT_EQ(Create(CLSID_Refusing, counter), E_FAIL);
  EXPECT_EQ(com::TakeErrorDescription(), com_test::kRefusal);

  com::Ref<IUnknown> outer;
  void* object = reinterpret_cast<void*>(1);
  IUnknown* some_outer = reinterpret_cast<IUnknown*>(&outer);
  EXPECT_EQ(CoCreateInstance(CLSID_Counter, some_outer, CLSCTX_INPROC_SERVER, ICounter::kIid, &object),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(com::TakeErrorDescription(),
            "Cannot create an object of class " + com::GuidText(CLSID_Counter) + " (0x80040110)");

  const IID unknown_interface = com::MakeGuid("{11111111-2222-3333-4444-555555555555}");
  EXPECT_EQ(CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_INPROC_SERVER, unknown_interface, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
}

TEST_F(Factory, OnlyInProcessServersAndAPlaceForTheResult) {
  Register(CLSID_Counter, kServer);
  com::Ref<ICounter> counter;
  const DWORD local_server = 0x4;
  EXPECT_EQ(Create(CLSID_Counter, counter, local_server), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(com::TakeErrorDescription(), "Class " + com::GuidText(CLSID_Counter) +
                                             " is asked for outside the process; only in-process servers are served");
  EXPECT_EQ(CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_INPROC_SERVER, ICounter::kIid, nullptr), E_POINTER);
  EXPECT_EQ(CoGetClassObject(CLSID_Counter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, nullptr), E_POINTER);
}

TEST_F(Factory, CreatesObjectsOfARegisteredServer) {
  Register(CLSID_Counter, kServer);
  com::Ref<ICounter> first, second;
  ASSERT_EQ(Create(CLSID_Counter, first), S_OK);
  ASSERT_EQ(Create(CLSID_Counter, second), S_OK);
  EXPECT_NE(first.get(), second.get());
  LONG total = 0;
  ASSERT_EQ(first->Add(5, &total), S_OK);
  ASSERT_EQ(first->Add(2, &total), S_OK);
  EXPECT_EQ(total, 7);

  com::Variant by = com::Variant::Int32(10), result;
  std::array<VARIANT, 1> args{*by.get()};
  ASSERT_EQ(com::InvokeByName(second.get(), u"add", DISPATCH_METHOD, args, result.out()), S_OK);
  EXPECT_EQ(result.get()->vt, VT_I4);
  EXPECT_EQ(result.get()->lVal, 10);
}

TEST_F(Factory, ModuleStaysLoadedWhileItIsInUse) {
  Register(CLSID_Counter, kServer);
  com::Ref<ICounter> counter;
  ASSERT_EQ(Create(CLSID_Counter, counter), S_OK);
  EXPECT_TRUE(IsLoaded(kServer));
  CoFreeUnusedLibraries();
  EXPECT_TRUE(IsLoaded(kServer));  // an object is alive
  LONG total = 0;
  EXPECT_EQ(counter->Add(1, &total), S_OK);
  counter.reset();

  // A locked server stays loaded without objects.
  com::Ref<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(CLSID_Counter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.out_void()), S_OK);
  ASSERT_EQ(factory->LockServer(1), S_OK);
  factory.reset();
  CoFreeUnusedLibraries();
  EXPECT_TRUE(IsLoaded(kServer));
  ASSERT_EQ(CoGetClassObject(CLSID_Counter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.out_void()), S_OK);
  ASSERT_EQ(factory->LockServer(0), S_OK);
  factory.reset();

  CoFreeUnusedLibraries();
  EXPECT_FALSE(IsLoaded(kServer));

  // Loaded again on the next use.
  ASSERT_EQ(Create(CLSID_Counter, counter), S_OK);
  EXPECT_TRUE(IsLoaded(kServer));
}

}  // namespace
