// The component as an in-process server: its exports, registration, class factory, unload query,
// and the interface reached early- and late-bound through the store, as a host reaches it.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <set>

#include "com/com.h"
#include "reader/corvane_reader.h"
#include "tests/support/host_env.h"
#include "tests/support/program.h"

namespace corvane::testing {
namespace {

TEST(ComponentServerTest, ExportsExactlyTheFourEntryPoints) {
  std::set<std::string> exported = ExportedSymbols(LibraryDir() / "VQCvnRead.so");
  EXPECT_EQ(exported, (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                              "DllUnregisterServer"}));
}

TEST(ComponentServerTest, RegistrationWritesTheIdentityAndUnregistrationRemovesIt) {
  HostEnvironment env(false);
  void* handle = dlopen((LibraryDir() / "VQCvnRead.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr);
  auto reg = reinterpret_cast<DllRegisterServerFn>(dlsym(handle, "DllRegisterServer"));
  auto unreg = reinterpret_cast<DllUnregisterServerFn>(dlsym(handle, "DllUnregisterServer"));
  ASSERT_EQ(reg(), S_OK);

  const std::string clsid = "CLSID\\{8F4FA136-BB4F-4688-B48B-8B2BA08CB429}";
  EXPECT_EQ(com::registry::GetValue(clsid + "\\InprocServer32", ""), (LibraryDir() / "VQCvnRead.so").string());
  EXPECT_EQ(com::registry::GetValue(clsid + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(com::registry::GetValue(clsid + "\\TypeLib", ""), "{05F67DFB-DBCD-4DBE-A02E-3B001DADE49D}");
  EXPECT_EQ(com::registry::GetValue("TypeLib\\{05F67DFB-DBCD-4DBE-A02E-3B001DADE49D}\\1.0", ""),
            "Corvane Tolbrix CorvaneServer");
  EXPECT_EQ(com::registry::GetValue("Interface\\{A4BA2FE8-9529-488C-BD59-3B9FD860E3BA}", ""), "_CorvaneReader");

  ASSERT_TRUE(com::registry::SetValue("Software\\Other", "kept", "yes"));
  ASSERT_EQ(unreg(), S_OK);
  for (const char* key : {"CLSID", "TypeLib", "Interface", "CorvaneServer380.CorvaneReader"})
    EXPECT_TRUE(com::registry::SubKeys(key).empty()) << key;
  EXPECT_EQ(com::registry::GetValue("Software\\Other", "kept"), "yes") << "nothing else is removed";
  dlclose(handle);
}

TEST(ComponentServerTest, FactoryAndUnloadQueryFollowTheLiveObjects) {
  HostEnvironment env;
  void* handle = dlopen((LibraryDir() / "VQCvnRead.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr);
  auto get_class = reinterpret_cast<DllGetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
  auto can_unload = reinterpret_cast<DllCanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));
  EXPECT_EQ(can_unload(), S_OK);

  com::Ref<IClassFactory> factory;
  EXPECT_EQ(get_class(IID_IDispatch, IClassFactory::kIid, factory.out_void()), CLASS_E_CLASSNOTAVAILABLE);
  ASSERT_EQ(get_class(CLSID_CorvaneReader, IClassFactory::kIid, factory.out_void()), S_OK);
  com::Ref<IUnknown> reader;
  com::Ref<IUnknown> outer;
  EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory.get()), IID_IUnknown, reader.out_void()),
            CLASS_E_NOAGGREGATION);
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reader.out_void()), S_OK);
  factory.reset();
  EXPECT_EQ(can_unload(), S_FALSE) << "a reader lives";

  // The reader answers its default interface, IVQMapperReader and IDispatch with one object.
  com::Ref<IVQMapperReader> mapper = reader.As<IVQMapperReader>();
  ASSERT_TRUE(mapper);
  com::Ref<IDispatch> by_default;
  EXPECT_EQ(reader->QueryInterface(IID__CorvaneReader, by_default.out_void()), S_OK);
  EXPECT_EQ(static_cast<void*>(by_default.get()), static_cast<void*>(mapper.get()));
  by_default.reset();
  mapper.reset();
  reader.reset();
  EXPECT_EQ(can_unload(), S_OK);
  dlclose(handle);
}

TEST(ComponentServerTest, EarlyAndLateBoundCallsAgree) {
  HostEnvironment env;
  com::Ref<IVQMapperReader> reader = CreateRegisteredReader();

  DOUBLE scale = 0;
  ASSERT_EQ(reader->ScaleFactor(&scale), S_OK);
  com::Variant late;
  ASSERT_EQ(com::InvokeByName(reader.get(), u"scalefactor", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, late.out()), S_OK);
  ASSERT_EQ(late.get()->vt, VT_R8);
  EXPECT_EQ(late.get()->dblVal, scale);

  // A method that is not built yet fails alike both ways, never answering an empty success.
  com::Ref<IBlockResultSet> set;
  com::Bstr id("B1"), sub("1"), type("RADFRAC");
  BSTR a = id.get(), b = sub.get(), c = type.get();
  HRESULT early = reader->BlockResults(&a, &b, &c, set.out());
  std::array<com::Variant, 3> args{com::Variant::Text("B1"), com::Variant::Text("1"), com::Variant::Text("RADFRAC")};
  std::array<VARIANT, 3> raw{*args[0].get(), *args[1].get(), *args[2].get()};
  HRESULT late_hr = com::InvokeByName(reader.get(), u"BlockResults", DISPATCH_METHOD, raw, late.out());
  if (early == E_NOTIMPL) {
    EXPECT_EQ(late_hr, DISP_E_EXCEPTION);
  } else {
    EXPECT_EQ(early, S_OK);
    EXPECT_EQ(late_hr, S_OK);
  }

  // A missing results file through the late-bound path: the component's message and false.
  std::string missing = env.Folder().string() + "/none.sum.json";
  env.WriteSettings("Software\\Corvane\\Tests");
  std::array<com::Variant, 2> open_args{com::Variant::Text(missing), com::Variant::Text("Software\\Corvane\\Tests")};
  std::array<VARIANT, 2> open_raw{*open_args[0].get(), *open_args[1].get()};
  ASSERT_EQ(com::InvokeByName(reader.get(), u"OpenResultsFile", DISPATCH_METHOD, open_raw, late.out()), S_OK);
  ASSERT_EQ(late.get()->vt, VT_BOOL);
  EXPECT_EQ(late.get()->boolVal, VARIANT_FALSE);
  EXPECT_FALSE(env.Messages().empty());
}

}  // namespace
}  // namespace corvane::testing
