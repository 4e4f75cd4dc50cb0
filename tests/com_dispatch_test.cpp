// Late binding through the member table: names, argument binding, results and failures.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "com/bstr.h"
#include "com/call_by_name.h"
#include "com/dispatch.h"
#include "com/variant.h"

namespace {

// A small dual interface with one member per binding rule.
class ISample : public IDispatch {
 public:
  // QueryInterface answers to this identity. GetIDsOfNames and Invoke refuse it as their riid,
  // which has to be IID_NULL.
  static constexpr IID kIid = com::MakeGuid("{8C3B6F0E-2D41-4A7B-B5E9-6F1C0A3D2E47}");
  virtual HRESULT Join(BSTR first, BSTR second, BSTR* joined) = 0;               // 1, second optional
  virtual HRESULT Scale(DOUBLE factor, LONG count, DOUBLE* scaled) = 0;          // 2
  virtual HRESULT get_Label(BSTR* label) = 0;                                    // 3
  virtual HRESULT put_Label(BSTR label) = 0;                                     // 3
  virtual HRESULT get_Enabled(VARIANT_BOOL* enabled) = 0;                        // 4
  virtual HRESULT put_Enabled(VARIANT_BOOL enabled) = 0;                         // 4
  virtual HRESULT Fail(LONG code, LONG* never) = 0;                              // 5
  virtual HRESULT Echo(VARIANT value, VARIANT* echoed) = 0;                      // 6, value optional
  virtual HRESULT Measure(BSTR* text, SHORT* length) = 0;                        // 7, text by reference
  virtual HRESULT Child(BSTR label, ISample** child) = 0;                        // 8
  virtual HRESULT Narrow(SHORT small, FLOAT single, LONG* sum) = 0;              // 9, both optional
  virtual HRESULT Holds(IDispatch* object, VARIANT_BOOL* same) = 0;              // 10
};

// The object under test. Its overrides are reached directly through ISample, or through Invoke,
// for which the base class uses the table that Members() returns. Both ways run the same code, so
// their results can be compared.
class Sample final : public com::Dispatchable<ISample> {
 public:
  explicit Sample(com::ModuleCount& module, std::string label = "")
      : com::Dispatchable<ISample>(module), module_(module), label_(std::move(label)) {}

  HRESULT Join(BSTR first, BSTR second, BSTR* joined) override {
    *joined = com::AllocBstr(com::FromBstr(first) + "|" + (second ? com::FromBstr(second) : "<none>"));
    return S_OK;
  }
  HRESULT Scale(DOUBLE factor, LONG count, DOUBLE* scaled) override {
    *scaled = factor * count;
    return S_OK;
  }
  HRESULT get_Label(BSTR* label) override {
    *label = com::AllocBstr(label_);
    return S_OK;
  }
  HRESULT put_Label(BSTR label) override {
    label_ = com::FromBstr(label);
    return S_OK;
  }
  HRESULT get_Enabled(VARIANT_BOOL* enabled) override {
    *enabled = enabled_;
    return S_OK;
  }
  HRESULT put_Enabled(VARIANT_BOOL enabled) override {
    enabled_ = enabled;
    return S_OK;
  }
  // The description is set before the failure code is returned, so that Invoke can move it into
  // EXCEPINFO or leave it with the thread. The result slot is not written.
  HRESULT Fail(LONG code, LONG*) override {
    com::SetErrorDescription("Sample", "Fail was asked to fail with " + std::to_string(code));
    return static_cast<HRESULT>(code);
  }
  // An omitted value arrives as the missing marker and is copied like any other, so the caller can
  // see what the binding passed. VariantCopy clears its destination first, so the slot must hold
  // an initialised VARIANT.
  HRESULT Echo(VARIANT value, VARIANT* echoed) override { return VariantCopy(echoed, &value); }
  // Keeps the address of the slot as well as reading the text, so a test can tell whether the
  // caller's own BSTR variable was passed or a temporary one.
  HRESULT Measure(BSTR* text, SHORT* length) override {
    last_text_slot_ = text;
    *length = static_cast<SHORT>(SysStringLen(*text));
    return S_OK;
  }
  // A null label gives success with a null object, the case that tests how an empty object result
  // is reported. A new object goes to the caller with its first reference and is counted in the
  // same module as its parent.
  HRESULT Child(BSTR label, ISample** child) override {
    *child = label ? new Sample(module_, com::FromBstr(label)) : nullptr;
    return S_OK;
  }
  // The cast truncates toward zero after the multiplication, so 7 and 0.25 give 7 + 250 = 257. Two
  // omitted arguments arrive as zeros and give 0.
  HRESULT Narrow(SHORT small, FLOAT single, LONG* sum) override {
    *sum = small + static_cast<LONG>(single * 1000);
    return S_OK;
  }
  // Compares addresses, so it holds just when the pointer reached the member unchanged and is this
  // object's own IDispatch.
  HRESULT Holds(IDispatch* object, VARIANT_BOOL* same) override {
    *same = object == static_cast<IDispatch*>(this) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }

  // Only compared with the address of a test's variable. After a call with text by value it may
  // point at a slot that is gone, so it must not be read through.
  BSTR* last_text_slot_ = nullptr;

 protected:
  // The span views a static table and so stays valid for as long as the program runs.
  std::span<const com::Member> Members() const override { return kMembers; }

 private:
  // Each entry gives a name and an id; a third number is the count of required arguments, where
  // some are optional: 1 of 2 for Join, 0 for Echo and Narrow. A get and a put share name and id
  // and are told apart by the call's flags. VARIANT_BOOL is a plain short to the compiler, so
  // boolean results need BoolGet or BoolMethod to come back as VT_BOOL and not VT_I2. Names and
  // ids must match what the tests use.
  static constexpr com::Member kMembers[] = {
      com::Method<&ISample::Join>(u"Join", 1, 1),
      com::Method<&ISample::Scale>(u"Scale", 2),
      com::Get<&ISample::get_Label>(u"Label", 3),
      com::Put<&ISample::put_Label>(u"Label", 3),
      com::BoolGet<&ISample::get_Enabled>(u"Enabled", 4),
      com::Put<&ISample::put_Enabled>(u"Enabled", 4),
      com::Method<&ISample::Fail>(u"Fail", 5),
      com::Method<&ISample::Echo>(u"Echo", 6, 0),
      com::Method<&ISample::Measure>(u"Measure", 7),
      com::Method<&ISample::Child>(u"Child", 8),
      com::Method<&ISample::Narrow>(u"Narrow", 9, 0),
      com::BoolMethod<&ISample::Holds>(u"Holds", 10),
  };

  // Kept so that Child can count its new objects in the same module. The module must outlive the
  // object.
  com::ModuleCount& module_;
  std::string label_;
  VARIANT_BOOL enabled_ = VARIANT_FALSE;
};

// Gives each test a fresh object labelled "start" and a module count of its own, so one test's
// puts and leaks cannot reach another.
class Dispatch : public ::testing::Test {
 protected:
  // The test body's variants are already destroyed here, so once the fixture drops its own
  // reference the count must be zero. Anything above that means a reference was taken and not
  // given back.
  void TearDown() override {
    sample_.reset();
    EXPECT_EQ(module_.Objects(), 0) << "an object was leaked";
  }

  IDispatch* object() { return sample_.get(); }
  // The downcast holds because the fixture creates the object as a Sample and does not replace it.
  Sample* impl() { return static_cast<Sample*>(sample_.get()); }

  // Invokes `id` with natural-order arguments, returning the HRESULT and filling the outputs.
  HRESULT Call(DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result, UINT* argerr = nullptr,
               EXCEPINFO* excepinfo = nullptr, std::vector<DISPID> named = {}) {
    // DISPPARAMS wants the last argument first, so argument i of n lands at n - 1 - i, and argerr
    // reports that position. The copies are shallow: the caller's variants still own their texts
    // and objects and must live until the call returns.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // Named ids belong to the first entries of the reversed array, so a single DISPID_PROPERTYPUT
    // names the last natural argument, the value being put.
    DISPPARAMS params{reversed.data(), named.data(), static_cast<UINT>(reversed.size()),
                      static_cast<UINT>(named.size())};
    return object()->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, excepinfo, argerr);
  }

  // Declared before the object, so it is built first and destroyed last; the object holds a
  // reference to it.
  com::ModuleCount module_;
  com::Ref<ISample> sample_ = com::Ref<ISample>::Adopt(new Sample(module_, "start"));
};

// A shallow copy for argument arrays. The text or object inside still belongs to v, so v must
// outlive the copy, and the copy must not be cleared, or the same text would be freed twice.
VARIANT Raw(const com::Variant& v) { return *v.get(); }

TEST_F(Dispatch, EarlyAndLateBoundGiveTheSameResult) {
  com::Bstr a("left"), b("right"), early;
  ASSERT_EQ(sample_->Join(a.get(), b.get(), early.out()), S_OK);

  com::Variant x = com::Variant::Text("left"), y = com::Variant::Text("right"), late;
  // InvokeByName takes its arguments in natural order, unlike a raw DISPPARAMS.
  std::array<VARIANT, 2> args{Raw(x), Raw(y)};
  ASSERT_EQ(com::InvokeByName(object(), u"Join", DISPATCH_METHOD, args, late.out()), S_OK);
  ASSERT_EQ(late.get()->vt, VT_BSTR);
  EXPECT_EQ(com::FromBstr(late.get()->bstrVal), early.utf8());
  EXPECT_EQ(early.utf8(), "left|right");
}

TEST_F(Dispatch, NamesAreFoundWithoutRegardToCase) {
  for (const char16_t* spelling : {u"Join", u"join", u"JOIN", u"jOiN"}) {
    // GetIDsOfNames takes pointers to writable text although the names are input, hence the cast
    // on a literal.
    LPOLESTR names[] = {const_cast<LPOLESTR>(spelling)};
    DISPID id = 0;
    EXPECT_EQ(object()->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    EXPECT_EQ(id, 1);
  }
  // Label has two table entries, a get and a put. Both carry id 3, so a lookup by name alone has
  // one answer.
  LPOLESTR label[] = {const_cast<LPOLESTR>(u"label")};
  DISPID id = 0;
  EXPECT_EQ(object()->GetIDsOfNames(IID_NULL, label, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  EXPECT_EQ(id, 3);
}

TEST_F(Dispatch, UnknownNamesGiveUnknownIds) {
  // A prefix of a name, a name with a letter too many, empty text and a name with an accented
  // letter: each must fail, so the match covers the whole name and folds nothing but case.
  for (const char16_t* spelling : {u"Joi", u"Joins", u"", u"J\u00f6in"}) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(spelling)};
    // Starts at 0 so that finding DISPID_UNKNOWN, which is -1, proves that the slot was written.
    DISPID id = 0;
    EXPECT_EQ(object()->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);
  }
  // Parameter names are not served: the member is found, its parameters are not.
  LPOLESTR with_parameter[] = {const_cast<LPOLESTR>(u"Scale"), const_cast<LPOLESTR>(u"factor")};
  // Each name has its own slot. The member's id is filled in even though the call as a whole fails
  // over the second name.
  DISPID ids[2] = {0, 0};
  EXPECT_EQ(object()->GetIDsOfNames(IID_NULL, with_parameter, 2, LOCALE_USER_DEFAULT, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 2);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  // Only one name is passed here, and it is a known one, so the refusal can come only from the
  // interface id.
  const IID other = ISample::kIid;
  EXPECT_EQ(object()->GetIDsOfNames(other, with_parameter, 1, LOCALE_USER_DEFAULT, ids), DISP_E_UNKNOWNINTERFACE);
}

TEST_F(Dispatch, OmittedOptionalArgumentsArriveEmpty) {
  // An argument left off the end and one passed as the explicit missing marker must reach the
  // member alike, here as a null second text.
  com::Variant first = com::Variant::Text("only"), missing = com::Variant::Missing();
  com::Variant result;
  ASSERT_EQ(Call(1, DISPATCH_METHOD, {Raw(first)}, result.out()), S_OK);
  EXPECT_EQ(com::FromBstr(result.get()->bstrVal), "only|<none>");
  ASSERT_EQ(Call(1, DISPATCH_METHOD, {Raw(first), Raw(missing)}, result.out()), S_OK);
  EXPECT_EQ(com::FromBstr(result.get()->bstrVal), "only|<none>");

  // Echo has a VARIANT parameter, which can carry the missing marker itself, while Narrow's
  // numeric parameters can only show an omission as zero.
  ASSERT_EQ(Call(6, DISPATCH_METHOD, {}, result.out()), S_OK);
  EXPECT_TRUE(com::IsMissing(*result.get()));
  ASSERT_EQ(Call(9, DISPATCH_METHOD, {}, result.out()), S_OK);
  EXPECT_EQ(result.get()->vt, VT_I4);
  EXPECT_EQ(result.get()->lVal, 0);
}

TEST_F(Dispatch, MissingRequiredArgumentIsRefused) {
  com::Variant missing = com::Variant::Missing(), text = com::Variant::Text("x"), result;
  // 99 is no valid position for these calls, so a test that finds another number knows argerr was
  // written.
  UINT argerr = 99;
  EXPECT_EQ(Call(1, DISPATCH_METHOD, {Raw(missing), Raw(text)}, result.out(), &argerr), DISP_E_PARAMNOTOPTIONAL);
  EXPECT_EQ(argerr, 1u);  // the first argument stands last in DISPPARAMS
  // The member did not run, so there is no result to store.
  EXPECT_EQ(result.get()->vt, VT_EMPTY);
}

// An omitted required argument is refused before any argument of the wrong type, wherever each
// stands; argerr names the refused one's DISPPARAMS position.
TEST_F(Dispatch, AnOmittedRequiredArgumentComesBeforeAWrongType) {
  com::Variant missing = com::Variant::Missing(), text = com::Variant::Text("x"), one = com::Variant::Int32(1);
  struct Case {
    std::vector<VARIANT> args;  // natural order, to Scale(factor, count)
    HRESULT refused;
    UINT argerr;
  } cases[] = {
      {{Raw(text), Raw(missing)}, DISP_E_PARAMNOTOPTIONAL, 0},
      {{Raw(missing), Raw(text)}, DISP_E_PARAMNOTOPTIONAL, 1},
      {{Raw(text), Raw(one)}, DISP_E_TYPEMISMATCH, 1},
      {{Raw(one), Raw(text)}, DISP_E_TYPEMISMATCH, 0},
  };
  // In {text, missing} the text is also wrong for a number, yet the omission wins and argerr is 2
  // - 1 - 1 = 0. Without an omission the text is refused where it stands: first in natural order
  // gives 1, second gives 0.
  for (const Case& c : cases) {
    com::Variant result;
    UINT argerr = 99;
    EXPECT_EQ(Call(2, DISPATCH_METHOD, c.args, result.out(), &argerr), c.refused) << c.argerr;
    EXPECT_EQ(argerr, c.argerr);
  }
}

TEST_F(Dispatch, WrongArgumentCountsAreRefused) {
  com::Variant one = com::Variant::Int32(1), result;
  struct Case {
    DISPID id;
    // Join takes one or two arguments, so 0 and 3 are wrong. Scale takes exactly two, Fail and
    // Holds exactly one, Narrow at most two.
    std::size_t args;
  } cases[] = {{1, 0}, {1, 3}, {2, 1}, {2, 3}, {5, 0}, {9, 3}, {10, 0}};
  for (const Case& c : cases) {
    // The arguments are integers even for Join, which wants text. The count is still what gets
    // reported, so it is checked before the types.
    std::vector<VARIANT> args(c.args, Raw(one));
    EXPECT_EQ(Call(c.id, DISPATCH_METHOD, args, result.out()), DISP_E_BADPARAMCOUNT) << c.id << " " << c.args;
  }
  // A get takes no arguments here, and a put needs its value.
  EXPECT_EQ(Call(3, DISPATCH_PROPERTYGET, {Raw(one)}, result.out()), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(Call(3, DISPATCH_PROPERTYPUT, {}, result.out()), DISP_E_BADPARAMCOUNT);
}

TEST_F(Dispatch, TypeMismatchNamesTheArgument) {
  // Binding does not parse or format: the text "2" is refused for a number, and the number 2 is
  // refused for a text. Text is refused for an object as well.
  com::Variant text = com::Variant::Text("2"), two = com::Variant::Int32(2), result;
  UINT argerr = 99;
  EXPECT_EQ(Call(2, DISPATCH_METHOD, {Raw(two), Raw(text)}, result.out(), &argerr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argerr, 0u);  // the second argument stands first in DISPPARAMS
  // Reset before each call, or the position left by the previous one could pass for a fresh
  // answer.
  argerr = 99;
  EXPECT_EQ(Call(2, DISPATCH_METHOD, {Raw(text), Raw(two)}, result.out(), &argerr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argerr, 1u);
  argerr = 99;
  EXPECT_EQ(Call(1, DISPATCH_METHOD, {Raw(two)}, result.out(), &argerr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argerr, 0u);
  argerr = 99;
  EXPECT_EQ(Call(10, DISPATCH_METHOD, {Raw(text)}, result.out(), &argerr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argerr, 0u);
  EXPECT_EQ(result.get()->vt, VT_EMPTY);
}

// One value offered to Scale's LONG parameter. The value is held as a double and cast to the type
// that vt names; count matters only where success is expected.
struct NumberCase {
  const char* label;
  VARTYPE vt;
  double value;
  HRESULT expected;
  LONG count;  // what Scale's LONG parameter received (factor 1)
};

class NumberBinding : public Dispatch, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberBinding, ConvertsRoundsOrOverflows) {
  const NumberCase& c = GetParam();
  // Zeroed first, since VT_EMPTY, VT_NULL and VT_I8 have no case below and go in with no value
  // stored. None of these types owns memory, so nothing needs clearing.
  VARIANT arg{};
  arg.vt = c.vt;
  switch (c.vt) {
    case VT_I2: arg.iVal = static_cast<SHORT>(c.value); break;
    case VT_I4: arg.lVal = static_cast<LONG>(c.value); break;
    case VT_R4: arg.fltVal = static_cast<FLOAT>(c.value); break;
    case VT_R8: arg.dblVal = c.value; break;
    case VT_BOOL: arg.boolVal = static_cast<VARIANT_BOOL>(c.value); break;
    case VT_UI1: arg.bVal = static_cast<BYTE>(c.value); break;
  }
  // With a factor of 1 the result is the converted count itself. The value under test is the
  // second of two arguments, hence position 0 when it is refused.
  com::Variant factor = com::Variant::Real(1), result;
  UINT argerr = 99;
  EXPECT_EQ(Call(2, DISPATCH_METHOD, {Raw(factor), arg}, result.out(), &argerr), c.expected);
  if (c.expected == S_OK) {
    EXPECT_EQ(result.get()->vt, VT_R8);
    EXPECT_EQ(result.get()->dblVal, c.count);
  } else {
    EXPECT_EQ(argerr, 0u);
  }
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. The LONG range ends
// at 2147483647, so 3e9 overflows while the limit itself passes. NaN fails every comparison and so
// needs a range test that does not let it through. VT_I8 is refused for its type even when its
// value is 0.
INSTANTIATE_TEST_SUITE_P(
    Values, NumberBinding,
    ::testing::Values(NumberCase{"i2", VT_I2, -12, S_OK, -12}, NumberCase{"i4", VT_I4, 70000, S_OK, 70000},
                      NumberCase{"r4", VT_R4, 3.0, S_OK, 3}, NumberCase{"r8_down", VT_R8, 2.4, S_OK, 2},
                      NumberCase{"r8_up", VT_R8, 2.6, S_OK, 3}, NumberCase{"half_to_even_down", VT_R8, 2.5, S_OK, 2},
                      NumberCase{"half_to_even_up", VT_R8, 3.5, S_OK, 4},
                      NumberCase{"negative_half", VT_R8, -2.5, S_OK, -2},
                      NumberCase{"bool_true", VT_BOOL, -1, S_OK, -1}, NumberCase{"ui1", VT_UI1, 200, S_OK, 200},
                      NumberCase{"too_large", VT_R8, 3e9, DISP_E_OVERFLOW, 0},
                      NumberCase{"too_small", VT_R8, -3e9, DISP_E_OVERFLOW, 0},
                      NumberCase{"largest", VT_R8, 2147483647.0, S_OK, 2147483647},
                      NumberCase{"not_a_number", VT_R8, std::numeric_limits<double>::quiet_NaN(), DISP_E_OVERFLOW, 0},
                      NumberCase{"empty", VT_EMPTY, 0, DISP_E_TYPEMISMATCH, 0},
                      NumberCase{"null", VT_NULL, 0, DISP_E_TYPEMISMATCH, 0},
                      NumberCase{"i8", VT_I8, 0, DISP_E_TYPEMISMATCH, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Dispatch, NarrowParametersOverflow) {
  // 40000 is beyond a SHORT's 32767, and 1e300 is beyond the largest FLOAT, about 3.4e38. Both are
  // valid in the type they arrive in, so the refusal is an overflow and not a mismatch.
  com::Variant big = com::Variant::Int32(40000), ok = com::Variant::Int16(7), huge = com::Variant::Real(1e300);
  com::Variant quarter = com::Variant::Real(0.25), result;
  UINT argerr = 99;
  EXPECT_EQ(Call(9, DISPATCH_METHOD, {Raw(big)}, result.out(), &argerr), DISP_E_OVERFLOW);
  EXPECT_EQ(argerr, 0u);
  argerr = 99;
  EXPECT_EQ(Call(9, DISPATCH_METHOD, {Raw(ok), Raw(huge)}, result.out(), &argerr), DISP_E_OVERFLOW);
  EXPECT_EQ(argerr, 0u);
  ASSERT_EQ(Call(9, DISPATCH_METHOD, {Raw(ok), Raw(quarter)}, result.out()), S_OK);
  // 7 + 0.25 * 1000 = 257.
  EXPECT_EQ(result.get()->lVal, 257);
}

TEST_F(Dispatch, ByReferenceArgumentsAreFollowed) {
  LONG count = 4;
  DOUBLE factor = 1.5;
  VARIANT count_ref{}, factor_ref{}, outer{};
  count_ref.vt = VT_I4 | VT_BYREF;
  count_ref.plVal = &count;
  factor_ref.vt = VT_R8 | VT_BYREF;
  factor_ref.pdblVal = &factor;
  // A reference to a VARIANT that is itself a reference, so two steps lead to the LONG. The call
  // then computes 1.5 * 4 = 6.
  outer.vt = VT_VARIANT | VT_BYREF;
  outer.pvarVal = &count_ref;
  com::Variant result;
  ASSERT_EQ(Call(2, DISPATCH_METHOD, {factor_ref, outer}, result.out()), S_OK);
  EXPECT_EQ(result.get()->dblVal, 6.0);

  // The zeroed VARIANT has a null plVal. Its type suits the parameter, so the refusal is
  // E_POINTER, and argerr still names the argument.
  VARIANT null_ref{};
  null_ref.vt = VT_I4 | VT_BYREF;
  UINT argerr = 99;
  EXPECT_EQ(Call(2, DISPATCH_METHOD, {factor_ref, null_ref}, result.out(), &argerr), E_POINTER);
  EXPECT_EQ(argerr, 0u);

  // A VARIANT parameter receives the value the reference points at.
  ASSERT_EQ(Call(6, DISPATCH_METHOD, {count_ref}, result.out()), S_OK);
  EXPECT_EQ(result.get()->vt, VT_I4);
  EXPECT_EQ(result.get()->lVal, 4);
}

TEST_F(Dispatch, TextByReferenceReachesTheCallersSlot) {
  BSTR text = SysAllocString(u"seven");
  VARIANT by_ref{};
  by_ref.vt = VT_BSTR | VT_BYREF;
  // Points at the test's own variable, which keeps ownership of the text. The VARIANT frees
  // nothing, so the test calls SysFreeString itself.
  by_ref.pbstrVal = &text;
  com::Variant result;
  ASSERT_EQ(Call(7, DISPATCH_METHOD, {by_ref}, result.out()), S_OK);
  EXPECT_EQ(result.get()->vt, VT_I2);
  EXPECT_EQ(result.get()->iVal, 5);
  // Equal addresses prove that no copy was made, so a member that replaced the text would change
  // the caller's variable.
  EXPECT_EQ(impl()->last_text_slot_, &text);
  SysFreeString(text);

  // A text passed by value has no slot of the caller's to hand over, yet the BSTR* parameter still
  // gets a pointer that can be read.
  com::Variant by_value = com::Variant::Text("four");
  ASSERT_EQ(Call(7, DISPATCH_METHOD, {Raw(by_value)}, result.out()), S_OK);
  EXPECT_EQ(result.get()->iVal, 4);
}

TEST_F(Dispatch, PropertiesPutAndGet) {
  com::Variant value = com::Variant::Text("renamed"), result;
  std::array<VARIANT, 1> args{Raw(value)};
  ASSERT_EQ(com::InvokeByName(object(), u"Label", DISPATCH_PROPERTYPUT, args, nullptr), S_OK);
  ASSERT_EQ(com::InvokeByName(object(), u"label", DISPATCH_PROPERTYGET, {}, result.out()), S_OK);
  EXPECT_EQ(com::FromBstr(result.get()->bstrVal), "renamed");
  // Reading through the interface shows that the late-bound put changed the object's own state.
  com::Bstr early;
  ASSERT_EQ(sample_->get_Label(early.out()), S_OK);
  EXPECT_EQ(early.utf8(), "renamed");

  // A put names its value DISPID_PROPERTYPUT; other named arguments are refused.
  com::Variant again = com::Variant::Text("again");
  // The last list holds the named ids. DISPID_PROPERTYPUT marks the value of a put; 0 would name
  // an ordinary parameter, which is refused for puts and methods alike.
  EXPECT_EQ(Call(3, DISPATCH_PROPERTYPUT, {Raw(again)}, nullptr, nullptr, nullptr, {DISPID_PROPERTYPUT}), S_OK);
  EXPECT_EQ(Call(3, DISPATCH_PROPERTYPUT, {Raw(again)}, nullptr, nullptr, nullptr, {0}), DISP_E_NONAMEDARGS);
  EXPECT_EQ(Call(1, DISPATCH_METHOD, {Raw(again)}, result.out(), nullptr, nullptr, {0}), DISP_E_NONAMEDARGS);
  ASSERT_EQ(sample_->get_Label(early.out()), S_OK);
  EXPECT_EQ(early.utf8(), "again");
}

TEST_F(Dispatch, MethodOrGetFlagsFindEither) {
  // Script languages often cannot tell a call without arguments from a property read, so they send
  // both flags and leave the choice to the object.
  const WORD either = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
  com::Variant result, text = com::Variant::Text("a");
  ASSERT_EQ(Call(3, either, {}, result.out()), S_OK);
  EXPECT_EQ(com::FromBstr(result.get()->bstrVal), "start");
  ASSERT_EQ(Call(1, either, {Raw(text)}, result.out()), S_OK);
  EXPECT_EQ(com::FromBstr(result.get()->bstrVal), "a|<none>");
  // One kind alone finds only that kind.
  EXPECT_EQ(Call(3, DISPATCH_METHOD, {}, result.out()), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Call(1, DISPATCH_PROPERTYGET, {Raw(text)}, result.out()), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Call(1, DISPATCH_PROPERTYPUT, {Raw(text)}, result.out()), DISP_E_MEMBERNOTFOUND);
  // An id that no entry carries gives the same code as a known id with the wrong kind.
  EXPECT_EQ(Call(77, either, {}, result.out()), DISP_E_MEMBERNOTFOUND);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // The id and flags would find the Label get, so only the interface id can be the cause of the
  // refusal.
  EXPECT_EQ(object()->Invoke(3, ISample::kIid, 0, either, &none, result.out(), nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
}

TEST_F(Dispatch, BooleansTravelAsMinusOneOrZero) {
  com::Variant on = com::Variant::Bool(true), result;
  std::array<VARIANT, 1> args{Raw(on)};
  ASSERT_EQ(com::InvokeByName(object(), u"Enabled", DISPATCH_PROPERTYPUT, args, nullptr), S_OK);
  ASSERT_EQ(com::InvokeByName(object(), u"Enabled", DISPATCH_PROPERTYGET, {}, result.out()), S_OK);
  // The type matters as much as the value: as VT_I2 the same bits would reach a script as the
  // number -1.
  EXPECT_EQ(result.get()->vt, VT_BOOL);
  EXPECT_EQ(result.get()->boolVal, VARIANT_TRUE);

  VARIANT self{};
  self.vt = VT_DISPATCH;
  // The pointer is borrowed without AddRef, which is correct as long as this VARIANT is not
  // cleared; clearing it would release a reference the test does not own.
  self.pdispVal = object();
  std::array<VARIANT, 1> self_arg{self};
  ASSERT_EQ(com::InvokeByName(object(), u"Holds", DISPATCH_METHOD, self_arg, result.out()), S_OK);
  EXPECT_EQ(result.get()->vt, VT_BOOL);
  EXPECT_EQ(result.get()->boolVal, VARIANT_TRUE);
}

TEST_F(Dispatch, FailingMemberGivesExceptionWithItsDescription) {
  // The code travels as a signed LONG, so 0x80070057 appears in the description as -2147024809.
  com::Variant code = com::Variant::Int32(static_cast<LONG>(E_INVALIDARG)), result;
  EXCEPINFO excepinfo{};
  // With an EXCEPINFO to fill, Invoke returns the general DISP_E_EXCEPTION, and the member's own
  // code moves to scode.
  EXPECT_EQ(Call(5, DISPATCH_METHOD, {Raw(code)}, result.out(), nullptr, &excepinfo), DISP_E_EXCEPTION);
  EXPECT_EQ(excepinfo.scode, E_INVALIDARG);
  EXPECT_EQ(com::FromBstr(excepinfo.bstrDescription), "Fail was asked to fail with -2147024809");
  EXPECT_EQ(com::FromBstr(excepinfo.bstrSource), "Sample");
  EXPECT_EQ(result.get()->vt, VT_EMPTY);
  // The texts in EXCEPINFO belong to the caller of Invoke, so the test frees them.
  SysFreeString(excepinfo.bstrDescription);
  SysFreeString(excepinfo.bstrSource);
  EXPECT_EQ(com::TakeErrorDescription(), "");  // moved into EXCEPINFO

  // Without EXCEPINFO the member's HRESULT comes back and the description stays with the thread.
  EXPECT_EQ(Call(5, DISPATCH_METHOD, {Raw(code)}, result.out()), E_INVALIDARG);
  EXPECT_EQ(com::TakeErrorDescription(), "Fail was asked to fail with -2147024809");
}

TEST_F(Dispatch, ACallDropsTheDescriptionTheThreadHeldBefore) {
  // Each call is made twice, since an object answers its first call and the ones after by
  // different ways; a description the thread held before must never outlive the call.
  com::Variant first = com::Variant::Text("a"), label = com::Variant::Text("b"), result;
  struct Case {
    DISPID id;
    WORD flags;
    std::vector<VARIANT> args;
  } cases[] = {
      {1, DISPATCH_METHOD, {Raw(first)}},
      {1, DISPATCH_METHOD, {Raw(first)}},
      {3, DISPATCH_PROPERTYGET, {}},
      {3, DISPATCH_PROPERTYPUT, {Raw(label)}},
      {3, DISPATCH_PROPERTYPUT, {Raw(label)}},
  };
  for (Case& c : cases) {
    // Plants a stale description. The call below succeeds, so if the text were still there
    // afterwards, a later reader would take it for this call's failure.
    com::SetErrorDescription("Earlier", "a failure before this call");
    std::vector<DISPID> named;
    // Puts go in the form that callers normally use, with the value named.
    if (c.flags == DISPATCH_PROPERTYPUT) named.push_back(DISPID_PROPERTYPUT);
    EXPECT_EQ(Call(c.id, c.flags, c.args, result.out(), nullptr, nullptr, named), S_OK) << c.id;
    EXPECT_EQ(com::TakeErrorDescription(), "") << c.id;
  }
}

TEST_F(Dispatch, CallByNameLeavesTheFailureDescribed) {
  com::Variant code = com::Variant::Int32(static_cast<LONG>(E_FAIL)), text = com::Variant::Text("x"), result;
  std::array<VARIANT, 1> fail_args{Raw(code)};
  EXPECT_EQ(com::InvokeByName(object(), u"Fail", DISPATCH_METHOD, fail_args, result.out()), DISP_E_EXCEPTION);
  // InvokeByName passes no EXCEPINFO back to its caller, so the member's own description has to be
  // found with the thread. E_FAIL, 0x80004005, reads as -2147467259.
  EXPECT_EQ(com::TakeErrorDescription(), "Fail was asked to fail with -2147467259");

  // Failures of the binding itself, where the member has set no description, so the call by name
  // words one. Arguments are counted from 1 in natural order: the bad text given to Scale is at
  // DISPPARAMS position 1 of two, which is argument 2 - 1 = 1. E_FAIL as a number is far below a
  // SHORT's range, hence the overflow for Narrow.
  struct Case {
    const char16_t* name;
    std::vector<VARIANT> args;
    HRESULT expected;
    std::string description;
  } cases[] = {
      {u"Nothing", {}, DISP_E_UNKNOWNNAME, "The object has no member named \"Nothing\""},
      {u"Scale", {Raw(text), Raw(code)}, DISP_E_TYPEMISMATCH, "Calling \"Scale\" failed: argument 1 has the wrong type"},
      {u"Scale", {Raw(code)}, DISP_E_BADPARAMCOUNT, "Calling \"Scale\" failed: wrong number of arguments"},
      {u"Narrow", {Raw(code)}, DISP_E_OVERFLOW, "Calling \"Narrow\" failed: argument 1 is out of range"},
  };
  for (Case& c : cases) {
    EXPECT_EQ(com::InvokeByName(object(), c.name, DISPATCH_METHOD, c.args, result.out()), c.expected);
    EXPECT_EQ(com::TakeErrorDescription(), c.description);
  }
  // There is no object to ask, so the name is reported as given.
  EXPECT_EQ(com::InvokeByName(nullptr, u"Join", DISPATCH_METHOD, {}, result.out()), E_POINTER);
  EXPECT_EQ(com::TakeErrorDescription(), "Cannot call \"Join\": no object");
}

TEST_F(Dispatch, ObjectResultsComeAsDispatchAndAreReleasedWhenUnwanted) {
  com::Variant label = com::Variant::Text("child"), result;
  ASSERT_EQ(Call(8, DISPATCH_METHOD, {Raw(label)}, result.out()), S_OK);
  ASSERT_EQ(result.get()->vt, VT_DISPATCH);
  ASSERT_NE(result.get()->pdispVal, nullptr);
  // The fixture's object and the child, which the result keeps alive.
  EXPECT_EQ(module_.Objects(), 2);
  com::Variant child_label;
  ASSERT_EQ(com::InvokeByName(result.get()->pdispVal, u"Label", DISPATCH_PROPERTYGET, {}, child_label.out()), S_OK);
  EXPECT_EQ(com::FromBstr(child_label.get()->bstrVal), "child");
  // Assigning an empty variant lets go of the child, so the count falls back to the fixture's
  // object alone.
  result = com::Variant();
  EXPECT_EQ(module_.Objects(), 1);

  // No result slot: the new object is released at once, a text result freed.
  ASSERT_EQ(Call(8, DISPATCH_METHOD, {Raw(label)}, nullptr), S_OK);
  EXPECT_EQ(module_.Objects(), 1);
  ASSERT_EQ(Call(3, DISPATCH_PROPERTYGET, {}, nullptr), S_OK);

  // A null object result is VT_DISPATCH null.
  VARIANT null_text{};
  null_text.vt = VT_BSTR;
  ASSERT_EQ(Call(8, DISPATCH_METHOD, {null_text}, result.out()), S_OK);
  EXPECT_EQ(result.get()->vt, VT_DISPATCH);
  EXPECT_EQ(result.get()->pdispVal, nullptr);
}

TEST_F(Dispatch, AnswersItsInterfacesAndNoTypeInformation) {
  void* as_dispatch = nullptr;
  ASSERT_EQ(object()->QueryInterface(IID_IDispatch, &as_dispatch), S_OK);
  EXPECT_EQ(as_dispatch, object());
  // QueryInterface hands out a reference of its own. Without this Release the leak check at
  // teardown would fail.
  static_cast<IDispatch*>(as_dispatch)->Release();
  void* as_sample = nullptr;
  ASSERT_EQ(object()->QueryInterface(ISample::kIid, &as_sample), S_OK);
  static_cast<ISample*>(as_sample)->Release();
  // Starts at 5 so that a count of 0 must have been written by the call.
  UINT count = 5;
  EXPECT_EQ(object()->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  // Any pointer that is not null will do: it shows that GetTypeInfo clears the slot even when it
  // fails. It is not dereferenced.
  ITypeInfo* info = reinterpret_cast<ITypeInfo*>(this);
  EXPECT_EQ(object()->GetTypeInfo(0, 0, &info), E_NOTIMPL);
  EXPECT_EQ(info, nullptr);
}

// A member that accepts a null out-result beside one that does not, and a count of name lookups.
class IAnswers : public IDispatch {
 public:
  static constexpr IID kIid = com::MakeGuid("{5E0C2B7A-91D4-4F36-8A1E-3C7B9D2F6E51}");
  virtual HRESULT Make(BSTR label, ISample** made) = 0;   // 1, takes a null out-result
  virtual HRESULT Copy(BSTR label, BSTR* copied) = 0;     // 2
};

// Counts its calls and keeps the out-pointers it was given, so the tests can see what the binding
// passed when the caller asked for no result.
class Answers final : public com::Dispatchable<IAnswers> {
 public:
  explicit Answers(com::ModuleCount& module) : com::Dispatchable<IAnswers>(module), module_(module) {}

  // The pointer is recorded before it is tested, so null ones are seen too. With a null pointer no
  // object is made, which spares the caller an object that would be released at once.
  HRESULT Make(BSTR label, ISample** made) override {
    ++calls;
    out_pointers.push_back(made);
    if (made) *made = new Sample(module_, com::FromBstr(label));
    return S_OK;
  }
  // Writes through copied without a check, so the binding must supply a slot even when the caller
  // wants no result.
  HRESULT Copy(BSTR label, BSTR* copied) override {
    ++calls;
    *copied = com::AllocBstr(com::FromBstr(label));
    return S_OK;
  }
  int calls = 0;
  std::vector<ISample**> out_pointers;

 protected:
  std::span<const com::Member> Members() const override { return kMembers; }

 private:
  // OptionalResultMethod lets a null result pointer through to Make. Copy is a plain Method and so
  // is given a slot in every case; entering it as the other kind would make it write through null.
  static constexpr com::Member kMembers[] = {
      com::OptionalResultMethod<&IAnswers::Make>(u"Make", 1),
      com::Method<&IAnswers::Copy>(u"Copy", 2),
  };
  com::ModuleCount& module_;
};

// Stands for another object and counts the names looked up on it; every call is passed on.
class CountingLookups final : public IDispatch {
 public:
  // The target is borrowed, not counted, so it must outlive this wrapper.
  explicit CountingLookups(IDispatch* target) : target_(target) {}
  // Interfaces obtained here are the target's own, so lookups made through them go past the
  // counter.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    return target_->QueryInterface(riid, object);
  }
  // The fixed counts never reach zero, so a caller's AddRef and Release cannot end the life of
  // this object; its scope does that.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // lives on the test's stack
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return target_->GetTypeInfoCount(count); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
    return target_->GetTypeInfo(index, lcid, info);
  }
  // Counts calls and not names, failed lookups included, since the count goes up before the target
  // is asked.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    ++lookups;
    return target_->GetIDsOfNames(riid, names, count, lcid, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* excepinfo, UINT* argerr) override {
    return target_->Invoke(id, riid, lcid, flags, params, result, excepinfo, argerr);
  }

  int lookups = 0;

 private:
  IDispatch* target_;
};

// The same arrangement as the Dispatch fixture, around an Answers object.
class OptionalResults : public ::testing::Test {
 protected:
  // Objects made by Make are counted in this module too, so one that a test or the binding forgot
  // to release shows here.
  void TearDown() override {
    answers_.reset();
    EXPECT_EQ(module_.Objects(), 0) << "an object was leaked";
  }
  Answers* impl() { return static_cast<Answers*>(answers_.get()); }

  com::ModuleCount module_;
  com::Ref<IAnswers> answers_ = com::Ref<IAnswers>::Adopt(new Answers(module_));
};

TEST_F(OptionalResults, AMemberThatTakesNullGetsNullWhenNoResultIsAsked) {
  com::Variant label = com::Variant::Text("made"), result;
  std::array<VARIANT, 1> args{*label.get()};
  ASSERT_EQ(com::InvokeByName(answers_.get(), u"Make", DISPATCH_METHOD, args, nullptr), S_OK);
  ASSERT_EQ(impl()->out_pointers.size(), 1u);
  EXPECT_EQ(impl()->out_pointers[0], nullptr);
  // The one object is the fixture's own Answers.
  EXPECT_EQ(module_.Objects(), 1) << "nothing made";

  ASSERT_EQ(com::InvokeByName(answers_.get(), u"Make", DISPATCH_METHOD, args, result.out()), S_OK);
  ASSERT_EQ(impl()->out_pointers.size(), 2u);
  EXPECT_NE(impl()->out_pointers[1], nullptr);
  ASSERT_EQ(result.get()->vt, VT_DISPATCH);
  ASSERT_NE(result.get()->pdispVal, nullptr);
  com::Variant made_label;
  ASSERT_EQ(com::InvokeByName(result.get()->pdispVal, u"Label", DISPATCH_PROPERTYGET, {}, made_label.out()), S_OK);
  EXPECT_EQ(com::FromBstr(made_label.get()->bstrVal), "made");
  result = com::Variant();
  EXPECT_EQ(module_.Objects(), 1);

  // Any other member still gets a place for its answer, which is freed when nobody takes it.
  ASSERT_EQ(com::InvokeByName(answers_.get(), u"Copy", DISPATCH_METHOD, args, nullptr), S_OK);
  // Two calls to Make and one to Copy: Copy ran although nobody asked for its result.
  EXPECT_EQ(impl()->calls, 3);
}

TEST_F(OptionalResults, ALateBoundMemberLooksItsNameUpOnceAndAnswersAsInvokeByName) {
  com::Variant label = com::Variant::Text("x"), result;
  std::array<VARIANT, 1> args{*label.get()};
  // The wrapper stands between the late-bound member and the object, so each lookup the member
  // makes is seen.
  CountingLookups counted(answers_.get());
  com::LateBoundMember copy(&counted, u"copy");  // names are found without regard to case
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(copy.Invoke(DISPATCH_METHOD, args, result.out()), S_OK);
    EXPECT_EQ(com::FromBstr(result.get()->bstrVal), "x");
  }
  // The id found on the first call serves the later ones. The calls count below shows that Invoke
  // itself still ran each time.
  EXPECT_EQ(counted.lookups, 1);
  EXPECT_EQ(impl()->calls, 3);

  // Refusals come back with InvokeByName's codes and descriptions.
  EXPECT_EQ(copy.Invoke(DISPATCH_METHOD, {}, result.out()), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(com::TakeErrorDescription(), "Calling \"copy\" failed: wrong number of arguments");
  EXPECT_EQ(com::InvokeByName(answers_.get(), u"copy", DISPATCH_METHOD, {}, result.out()), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(com::TakeErrorDescription(), "Calling \"copy\" failed: wrong number of arguments");

  // A name that is not found is looked up again on the next call, and described each time.
  com::LateBoundMember missing(&counted, u"Nothing");
  // The earlier member used the same counter, so the lookups are measured from here.
  const int before = counted.lookups;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(missing.Invoke(DISPATCH_METHOD, args, result.out()), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(com::TakeErrorDescription(), "The object has no member named \"Nothing\"");
  }
  EXPECT_EQ(counted.lookups, before + 2);

  // A null object is accepted at construction; the failure comes, described, with the call.
  com::LateBoundMember no_object(nullptr, u"Copy");
  EXPECT_EQ(no_object.Invoke(DISPATCH_METHOD, args, result.out()), E_POINTER);
  EXPECT_EQ(com::TakeErrorDescription(), "Cannot call \"Copy\": no object");
}

TEST_F(Dispatch, ALateBoundMemberTakesArgumentsInEitherOrder) {
  com::Variant first = com::Variant::Text("a"), second = com::Variant::Text("b"), result;
  // Both orders go through one member, so Invoke and InvokeReversed share its name and id and
  // differ only in how they read the array.
  com::LateBoundMember join(object(), u"Join");
  std::array<VARIANT, 2> natural{*first.get(), *second.get()};
  ASSERT_EQ(join.Invoke(DISPATCH_METHOD, natural, result.out()), S_OK);
  EXPECT_EQ(com::FromBstr(result.get()->bstrVal), "a|b");
  std::array<VARIANT, 2> reversed{*second.get(), *first.get()};  // DISPPARAMS order: the last first
  ASSERT_EQ(join.InvokeReversed(DISPATCH_METHOD, reversed, result.out()), S_OK);
  EXPECT_EQ(com::FromBstr(result.get()->bstrVal), "a|b");
  // A single argument is the same in both orders. Leaving out the second is allowed, but leaving
  // out both is not, since Join requires one.
  std::array<VARIANT, 1> only{*first.get()};
  ASSERT_EQ(join.InvokeReversed(DISPATCH_METHOD, only, result.out()), S_OK);
  EXPECT_EQ(com::FromBstr(result.get()->bstrVal), "a|<none>");
  EXPECT_EQ(join.InvokeReversed(DISPATCH_METHOD, {}, result.out()), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(com::TakeErrorDescription(), "Calling \"Join\" failed: wrong number of arguments");
}

TEST_F(Dispatch, CallByNameTakesMoreArgumentsThanFitOnTheStack) {
  // Twelve arguments for a member that takes two: refused by count, whatever their number.
  std::vector<com::Variant> owned;
  std::vector<VARIANT> args;
  for (int i = 0; i < 12; ++i) owned.push_back(com::Variant::Int32(i));
  for (const com::Variant& v : owned) args.push_back(*v.get());
  com::Variant result;
  // The long array has to be carried through to the object, which is what refuses it. The error
  // matches the one for a short list.
  EXPECT_EQ(com::InvokeByName(object(), u"Scale", DISPATCH_METHOD, args, result.out()), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(com::TakeErrorDescription(), "Calling \"Scale\" failed: wrong number of arguments");
  // Factor 3 and count 2, both integers, give 3 * 2 = 6; the factor is converted to a DOUBLE on
  // the way.
  std::array<VARIANT, 2> two{*owned[3].get(), *owned[2].get()};
  ASSERT_EQ(com::InvokeByName(object(), u"Scale", DISPATCH_METHOD, two, result.out()), S_OK);
  EXPECT_EQ(result.get()->dblVal, 6.0) << "arguments in natural order";
}

}  // namespace
