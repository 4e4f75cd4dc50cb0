// VARIANT ownership and the per-thread error description.
#include <gtest/gtest.h>

#include <thread>

#include "com/bstr.h"
#include "com/object.h"
#include "com/variant.h"

namespace {

class IThing : public IUnknown {
 public:
  static constexpr IID kIid = com::MakeGuid("{5E0C2D1A-7B3F-4C2E-9A61-0D4E8F2B7C13}");
};

class Thing final : public com::Object<IThing> {
 public:
  explicit Thing(com::ModuleCount& module) : com::Object<IThing>(module) {}
};

// The references held on `object` besides the one the test holds.
ULONG OtherReferences(IUnknown* object) {
  object->AddRef();
  return object->Release() - 1;
}

TEST(Variant, InitSetsEmptyWithoutFreeing) {
  VARIANT v;
  std::memset(&v, 0xAB, sizeof v);
  VariantInit(&v);
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(v.llVal, 0);
}

TEST(Variant, CopyDuplicatesTextAndClearFreesIt) {
  com::Variant source = com::Variant::Text("Mixer \xC3\xA9");
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(VariantCopy(&copy, source.get()), S_OK);
  EXPECT_EQ(copy.vt, VT_BSTR);
  EXPECT_NE(copy.bstrVal, source.get()->bstrVal);
  source = com::Variant();  // the source's text is freed; the copy keeps its own
  EXPECT_EQ(com::FromBstr(copy.bstrVal), "Mixer \xC3\xA9");
  EXPECT_EQ(VariantClear(&copy), S_OK);
  EXPECT_EQ(copy.vt, VT_EMPTY);
}

TEST(Variant, CopyKeepsEmbeddedZerosAndNullText) {
  VARIANT text{};
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocStringLen(u"a\0b", 3);
  VARIANT copy{};
  ASSERT_EQ(VariantCopy(&copy, &text), S_OK);
  EXPECT_EQ(com::BstrView(copy.bstrVal), std::u16string_view(u"a\0b", 3));
  VariantClear(&copy);
  VariantClear(&text);

  VARIANT null_text{};
  null_text.vt = VT_BSTR;
  ASSERT_EQ(VariantCopy(&copy, &null_text), S_OK);
  EXPECT_EQ(copy.vt, VT_BSTR);
  EXPECT_EQ(copy.bstrVal, nullptr);
  EXPECT_EQ(VariantClear(&copy), S_OK);
}

TEST(Variant, CopyClearsTheDestinationFirst) {
  com::Variant dest = com::Variant::Text("held before");
  com::Variant source = com::Variant::Int32(42);
  ASSERT_EQ(VariantCopy(dest.get(), source.get()), S_OK);  // the old text is freed, not leaked
  EXPECT_EQ(dest.get()->vt, VT_I4);
  EXPECT_EQ(dest.get()->lVal, 42);
}

TEST(Variant, CopyOntoItselfChangesNothing) {
  com::Variant v = com::Variant::Text("same");
  BSTR before = v.get()->bstrVal;
  EXPECT_EQ(VariantCopy(v.get(), v.get()), S_OK);
  EXPECT_EQ(v.get()->bstrVal, before);
  EXPECT_EQ(com::FromBstr(v.get()->bstrVal), "same");
}

TEST(Variant, InterfaceReferencesAreSharedAndReleased) {
  com::ModuleCount module;
  auto thing = com::Ref<IThing>::Adopt(new Thing(module));
  VARIANT held{};
  held.vt = VT_UNKNOWN;
  held.punkVal = thing.get();
  thing->AddRef();  // the variant's reference
  EXPECT_EQ(OtherReferences(thing.get()), 1u);

  VARIANT copy{};
  ASSERT_EQ(VariantCopy(&copy, &held), S_OK);
  EXPECT_EQ(copy.punkVal, thing.get());
  EXPECT_EQ(OtherReferences(thing.get()), 2u);

  EXPECT_EQ(VariantClear(&copy), S_OK);
  EXPECT_EQ(OtherReferences(thing.get()), 1u);
  EXPECT_EQ(VariantClear(&held), S_OK);
  EXPECT_EQ(OtherReferences(thing.get()), 0u);
  thing.reset();
  EXPECT_EQ(module.Objects(), 0);

  VARIANT null_object{};
  null_object.vt = VT_DISPATCH;
  ASSERT_EQ(VariantCopy(&copy, &null_object), S_OK);
  EXPECT_EQ(VariantClear(&copy), S_OK);
}

TEST(Variant, ByReferenceFormsOwnNothing) {
  BSTR text = SysAllocString(u"kept");
  com::ModuleCount module;
  auto thing = com::Ref<IThing>::Adopt(new Thing(module));
  IUnknown* object = thing.get();

  VARIANT by_ref{};
  by_ref.vt = VT_BSTR | VT_BYREF;
  by_ref.pbstrVal = &text;
  VARIANT copy{};
  ASSERT_EQ(VariantCopy(&copy, &by_ref), S_OK);
  EXPECT_EQ(copy.pbstrVal, &text);
  EXPECT_EQ(VariantClear(&copy), S_OK);
  EXPECT_EQ(VariantClear(&by_ref), S_OK);
  EXPECT_EQ(com::FromBstr(text), "kept");  // neither clear freed it

  VARIANT object_ref{};
  object_ref.vt = VT_UNKNOWN | VT_BYREF;
  object_ref.byref = &object;
  EXPECT_EQ(VariantClear(&object_ref), S_OK);
  EXPECT_EQ(OtherReferences(thing.get()), 0u);
  SysFreeString(text);
}

TEST(Variant, UnknownTypesAreRefusedAndLeftAlone) {
  VARIANT odd{};
  odd.vt = 0x2008;  // an array of texts: not served by this layer
  odd.lVal = 7;
  EXPECT_EQ(VariantClear(&odd), DISP_E_BADVARTYPE);
  EXPECT_EQ(odd.vt, 0x2008);
  com::Variant dest = com::Variant::Int16(3);
  EXPECT_EQ(VariantCopy(dest.get(), &odd), DISP_E_BADVARTYPE);
  EXPECT_EQ(dest.get()->vt, VT_I2);
  EXPECT_EQ(dest.get()->iVal, 3);
  VARIANT bare_variant{};
  bare_variant.vt = VT_VARIANT;  // a variant holds another only by reference
  EXPECT_EQ(VariantClear(&bare_variant), DISP_E_BADVARTYPE);
  EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
  EXPECT_EQ(VariantCopy(nullptr, dest.get()), E_INVALIDARG);
}

TEST(Variant, FactoriesSetTypeAndValue) {
  EXPECT_EQ(com::Variant::Int32(-5).get()->vt, VT_I4);
  EXPECT_EQ(com::Variant::Int32(-5).get()->lVal, -5);
  EXPECT_EQ(com::Variant::Int16(-7).get()->vt, VT_I2);
  EXPECT_EQ(com::Variant::Int16(-7).get()->iVal, -7);
  EXPECT_EQ(com::Variant::Real(2.5).get()->vt, VT_R8);
  EXPECT_EQ(com::Variant::Real(2.5).get()->dblVal, 2.5);
  EXPECT_EQ(com::Variant::Single(1.25f).get()->vt, VT_R4);
  EXPECT_EQ(com::Variant::Single(1.25f).get()->fltVal, 1.25f);
  EXPECT_EQ(com::Variant::Bool(true).get()->vt, VT_BOOL);
  EXPECT_EQ(com::Variant::Bool(true).get()->boolVal, -1);
  EXPECT_EQ(com::Variant::Bool(false).get()->boolVal, 0);
  com::Variant text = com::Variant::Text("T");
  EXPECT_EQ(text.get()->vt, VT_BSTR);
  EXPECT_EQ(com::FromBstr(text.get()->bstrVal), "T");
  com::Variant missing = com::Variant::Missing();
  EXPECT_TRUE(com::IsMissing(*missing.get()));
  EXPECT_FALSE(com::IsMissing(*com::Variant::Int32(0).get()));
}

TEST(Variant, OwnerMovesReleasesAndClearsForOutResults) {
  com::Variant a = com::Variant::Text("moved");
  com::Variant b(std::move(a));
  EXPECT_EQ(a.get()->vt, VT_EMPTY);
  EXPECT_EQ(com::FromBstr(b.get()->bstrVal), "moved");
  VARIANT* slot = b.out();  // frees the text
  EXPECT_EQ(slot->vt, VT_EMPTY);
  slot->vt = VT_BSTR;
  slot->bstrVal = com::AllocBstr("written");
  VARIANT raw = b.release();
  EXPECT_EQ(b.get()->vt, VT_EMPTY);
  EXPECT_EQ(com::FromBstr(raw.bstrVal), "written");
  VariantClear(&raw);
}

TEST(ErrorInfo, DescriptionIsTakenOnce) {
  com::SetErrorDescription("source", "Something \xC3\xA9 failed");
  EXPECT_EQ(com::TakeErrorDescription(), "Something \xC3\xA9 failed");
  EXPECT_EQ(com::TakeErrorDescription(), "");
}

TEST(ErrorInfo, ObjectCarriesSourceAndDescription) {
  com::SetErrorDescription("The source", "The description");
  IErrorInfo* info = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  ASSERT_NE(info, nullptr);
  com::Bstr source, description, help;
  EXPECT_EQ(info->GetSource(source.out()), S_OK);
  EXPECT_EQ(info->GetDescription(description.out()), S_OK);
  EXPECT_EQ(info->GetHelpFile(help.out()), S_OK);
  EXPECT_EQ(source.utf8(), "The source");
  EXPECT_EQ(description.utf8(), "The description");
  EXPECT_EQ(help.get(), nullptr);
  DWORD context = 99;
  EXPECT_EQ(info->GetHelpContext(&context), S_OK);
  EXPECT_EQ(context, 0u);
  void* as_error = nullptr;
  EXPECT_EQ(info->QueryInterface(IID_IErrorInfo, &as_error), S_OK);
  EXPECT_EQ(as_error, info);
  static_cast<IErrorInfo*>(as_error)->Release();
  info->Release();
  // Handed over: the thread holds nothing now.
  EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE);
  EXPECT_EQ(info, nullptr);
}

TEST(ErrorInfo, SetTakesItsOwnReferenceAndNullClears) {
  com::SetErrorDescription("s", "first");
  IErrorInfo* info = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  ASSERT_EQ(SetErrorInfo(0, info), S_OK);
  info->Release();  // the thread still holds one
  EXPECT_EQ(com::TakeErrorDescription(), "first");

  com::SetErrorDescription("s", "second");
  EXPECT_EQ(SetErrorInfo(0, nullptr), S_OK);
  EXPECT_EQ(com::TakeErrorDescription(), "");
  EXPECT_EQ(GetErrorInfo(0, nullptr), E_POINTER);
}

TEST(ErrorInfo, EachThreadHasItsOwn) {
  com::SetErrorDescription("main", "on the main thread");
  std::string seen_there = "unset";
  std::thread other([&] {
    seen_there = com::TakeErrorDescription();
    com::SetErrorDescription("other", "left on a thread that ends");  // released when it ends
  });
  other.join();
  EXPECT_EQ(seen_there, "");
  EXPECT_EQ(com::TakeErrorDescription(), "on the main thread");
}

}  // namespace
