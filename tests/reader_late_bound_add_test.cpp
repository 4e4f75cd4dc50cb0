// The reader's one late-bound Add: its two-, three- and four-argument forms with BSTRs and with
// texts, the member looked up once, and a failing lookup or Add raised as a HostCall failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/com.h"
#include "outside/failure.h"
#include "reader/host_objects.h"

namespace corvane::testing {
namespace {

com::ModuleCount g_objects;

// An object answering "Add" by name that records every call as it arrives: the number of
// arguments and their texts in argument order.
class RecordingDispatch final : public com::Object<IDispatch> {
 public:
  RecordingDispatch() : com::Object<IDispatch>(g_objects) {}

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    ++lookups;
    if (std::u16string_view(names[0]) != u"Add" || refuse_name) return DISP_E_UNKNOWNNAME;
    ids[0] = kAdd;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* excepinfo, UINT*) override {
    if (id != kAdd || flags != DISPATCH_METHOD) return DISP_E_MEMBERNOTFOUND;
    std::vector<std::string> texts;
    for (UINT i = params->cArgs; i-- > 0;) {
      const VARIANT& arg = params->rgvarg[i];
      texts.push_back(arg.vt == VT_BSTR ? com::FromBstr(arg.bstrVal) : "(not a text)");
    }
    if (result) texts.push_back("(a result was asked for)");
    if (fail) {
      if (excepinfo) {
        *excepinfo = EXCEPINFO{};
        excepinfo->scode = E_FAIL;
        excepinfo->bstrDescription = com::AllocBstr("the set is full");
      }
      return DISP_E_EXCEPTION;
    }
    calls.push_back(std::move(texts));
    return S_OK;
  }

  static constexpr DISPID kAdd = 7;
  std::vector<std::vector<std::string>> calls;
  int lookups = 0;
  bool fail = false;
  bool refuse_name = false;
};

using Calls = std::vector<std::vector<std::string>>;

TEST(LateBoundAdd, PassesTwoThreeOrFourArgumentsInArgumentOrder) {
  auto set = com::Ref<RecordingDispatch>::Adopt(new RecordingDispatch());
  LateBoundAdd add(set.get());
  com::Bstr name("REB_TYPE"), value("Kettle"), units("K"), component("H2O");
  add(name.get(), value.get());
  add(name.get(), value.get(), units.get());
  add(name.get(), nullptr, units.get(), component.get());
  add("STAGE(1).TEMP", "300");
  add("STAGE(2).TEMP", "310", "K");
  add("X", "0.5", "", "\u00e9TH");
  EXPECT_EQ(set->calls, (Calls{{"REB_TYPE", "Kettle"},
                                {"REB_TYPE", "Kettle", "K"},
                                {"REB_TYPE", "", "K", "H2O"},
                                {"STAGE(1).TEMP", "300"},
                                {"STAGE(2).TEMP", "310", "K"},
                                {"X", "0.5", "", "\u00e9TH"}}));
  EXPECT_EQ(set->lookups, 1) << "\"Add\" is looked up on the first call only";
  EXPECT_EQ(name.utf8(), "REB_TYPE") << "the caller's texts are left as they are";
}

TEST(LateBoundAdd, AFailingAddIsAHostCallFailureWithTheSetsDescription) {
  auto set = com::Ref<RecordingDispatch>::Adopt(new RecordingDispatch());
  LateBoundAdd add(set.get());
  set->fail = true;
  try {
    add("TEMP", "300", "K");
    FAIL() << "the failure of Add is not passed on";
  } catch (const RunTimeFailure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::HostCall);
    EXPECT_STREQ(failure.what(), "Host call Add failed: the set is full");
  }
  set->fail = false;
  add("TEMP", "300", "K");
  EXPECT_EQ(set->calls, (Calls{{"TEMP", "300", "K"}})) << "the next Add goes on";
}

TEST(LateBoundAdd, ASetWithoutAddFailsEachCallAndIsAskedAgain) {
  auto set = com::Ref<RecordingDispatch>::Adopt(new RecordingDispatch());
  set->refuse_name = true;
  LateBoundAdd add(set.get());
  for (int attempt = 1; attempt <= 2; ++attempt) {
    try {
      add("TEMP", "300");
      FAIL() << "no Add was made";
    } catch (const RunTimeFailure& failure) {
      EXPECT_EQ(failure.kind(), FailureKind::HostCall);
      EXPECT_STREQ(failure.what(), "Host call Add failed: The object has no member named \"Add\"");
    }
    EXPECT_EQ(set->lookups, attempt);
  }
  set->refuse_name = false;
  add("TEMP", "300");
  EXPECT_EQ(set->calls, (Calls{{"TEMP", "300"}}));
}

}  // namespace
}  // namespace corvane::testing
