// The templates of com/dispatch.h: binders that unpack DISPPARAMS into a member's parameters.
// Include com/dispatch.h, not this file.
//
// Each binder is a thin typed layer; the checks that do not depend on the member's types (finding
// the member, counting arguments, named arguments, failures) are one routine compiled once in the
// platform library (detail::InvokeMember).
#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "com/bstr.h"
#include "com/variant.h"

namespace com {
namespace detail {

// The argument at natural position `index` (0 = first), with VT_VARIANT|VT_BYREF followed; null
// when it was omitted (beyond cArgs, or passed as com::Variant::Missing()). The common case (an
// argument given by value) is answered inline.
CORVANE_EXPORT VARIANT* ArgumentFollowed(const DISPPARAMS& params, UINT index);
inline VARIANT* ArgumentAt(const DISPPARAMS& params, UINT index) {
  if (index >= params.cArgs) return nullptr;
  VARIANT* arg = &params.rgvarg[params.cArgs - 1 - index];
  if (arg->vt == (VT_VARIANT | VT_BYREF)) return ArgumentFollowed(params, index);
  return IsMissing(*arg) ? nullptr : arg;
}

// Converters of one argument (never null) into a parameter. Each answers S_OK,
// DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW or (a VT_BYREF form with a null pointer) E_POINTER, and
// leaves its output alone on failure.
CORVANE_EXPORT HRESULT ArgText(const VARIANT& arg, BSTR* value);
// An in-text by reference: `*ref` is the caller's BSTR when passed VT_BSTR|VT_BYREF, else `local`
// holding the passed BSTR.
CORVANE_EXPORT HRESULT ArgTextRef(VARIANT& arg, BSTR* local, BSTR** ref);
CORVANE_EXPORT HRESULT ArgInt32(const VARIANT& arg, LONG* value);
CORVANE_EXPORT HRESULT ArgInt16(const VARIANT& arg, SHORT* value);
CORVANE_EXPORT HRESULT ArgSingle(const VARIANT& arg, FLOAT* value);
CORVANE_EXPORT HRESULT ArgReal(const VARIANT& arg, DOUBLE* value);
CORVANE_EXPORT HRESULT ArgDispatch(const VARIANT& arg, IDispatch** value);
// A VARIANT parameter: a by-value view of the argument (VT_BYREF forms read through), not owned.
CORVANE_EXPORT HRESULT ArgVariant(const VARIANT& arg, VARIANT* value);

// The Invoke and GetIDsOfNames of every Dispatchable, over its member table.
CORVANE_EXPORT HRESULT InvokeMember(std::span<const Member> members, void* self, DISPID id, REFIID riid,
                                    WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepinfo,
                                    UINT* argerr);
CORVANE_EXPORT HRESULT FindNames(std::span<const Member> members, REFIID riid, LPOLESTR* names, UINT count,
                                 DISPID* ids);

// One in-parameter: Bind(arg) with the argument or null when omitted, then Get() for the call.
template <class T>
struct InArg {
  static_assert(sizeof(T) == 0, "this parameter type cannot be bound by late binding");
};

template <>
struct InArg<BSTR> {
  BSTR value = nullptr;
  HRESULT Bind(VARIANT* arg) {
    if (!arg) return S_OK;
    if (arg->vt == VT_BSTR) {  // the common case, inline
      value = arg->bstrVal;
      return S_OK;
    }
    return ArgText(*arg, &value);
  }
  BSTR Get() const { return value; }
};

// The refusal of a call whose argument at natural position `at` failed to bind with `hr`: an
// omitted required argument (the first) comes before any other refusal. Sets *argerr (when not
// null) to the refused argument's DISPPARAMS position; answers the HRESULT.
CORVANE_EXPORT HRESULT RefuseArgument(const DISPPARAMS& params, UINT required, UINT at, HRESULT hr, UINT* argerr);

template <>
struct InArg<BSTR*> {
  BSTR local = nullptr;
  BSTR* ref = nullptr;
  HRESULT Bind(VARIANT* arg) {
    ref = &local;
    return arg ? ArgTextRef(*arg, &local, &ref) : S_OK;
  }
  BSTR* Get() const { return ref; }
};

// LONG and SHORT (SHORT is also VARIANT_BOOL), FLOAT, DOUBLE.
template <class T, HRESULT (*Convert)(const VARIANT&, T*)>
struct NumberArg {
  T value{};
  HRESULT Bind(VARIANT* arg) { return arg ? Convert(*arg, &value) : S_OK; }
  T Get() const { return value; }
};
template <> struct InArg<LONG> : NumberArg<LONG, &ArgInt32> {};
template <> struct InArg<SHORT> : NumberArg<SHORT, &ArgInt16> {};
template <> struct InArg<FLOAT> : NumberArg<FLOAT, &ArgSingle> {};
template <> struct InArg<DOUBLE> : NumberArg<DOUBLE, &ArgReal> {};

template <>
struct InArg<IDispatch*> {
  IDispatch* value = nullptr;
  HRESULT Bind(VARIANT* arg) { return arg ? ArgDispatch(*arg, &value) : S_OK; }
  IDispatch* Get() const { return value; }
};

template <>
struct InArg<VARIANT> {
  VARIANT value{VT_ERROR, 0, 0, 0, {}};
  HRESULT Bind(VARIANT* arg) {
    value.scode = DISP_E_PARAMNOTFOUND;
    return arg ? ArgVariant(*arg, &value) : S_OK;
  }
  VARIANT Get() const { return value; }
};

// The out-result: Ptr() for the call, then Store(result) after a successful call, which hands what
// the member wrote to `result` or frees it when there is no `result`.
template <class T, bool AsBool = false>
struct OutArg {
  static_assert(sizeof(T) == 0, "this out-result type cannot be given back by late binding");
};

template <>
struct OutArg<BSTR*> {
  BSTR value = nullptr;
  BSTR* Ptr() { return &value; }
  void Store(VARIANT* result) {
    if (!result) return SysFreeString(value);
    result->vt = VT_BSTR;
    result->bstrVal = value;
  }
};

template <class T, VARTYPE Tag, T VARIANT::*Field>
struct ScalarOut {
  T value{};
  T* Ptr() { return &value; }
  void Store(VARIANT* result) {
    if (!result) return;
    result->vt = Tag;
    result->*Field = value;
  }
};
template <> struct OutArg<LONG*> : ScalarOut<LONG, VT_I4, &VARIANT::lVal> {};
template <> struct OutArg<SHORT*> : ScalarOut<SHORT, VT_I2, &VARIANT::iVal> {};
template <> struct OutArg<FLOAT*> : ScalarOut<FLOAT, VT_R4, &VARIANT::fltVal> {};
template <> struct OutArg<DOUBLE*> : ScalarOut<DOUBLE, VT_R8, &VARIANT::dblVal> {};

// A VARIANT_BOOL out-result (the same C++ type as SHORT) given back as VT_BOOL, -1 or 0.
template <>
struct OutArg<VARIANT_BOOL*, true> {
  VARIANT_BOOL value = VARIANT_FALSE;
  VARIANT_BOOL* Ptr() { return &value; }
  void Store(VARIANT* result) {
    if (!result) return;
    result->vt = VT_BOOL;
    result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  }
};

template <>
struct OutArg<VARIANT*> {
  VARIANT value{VT_EMPTY, 0, 0, 0, {}};
  VARIANT* Ptr() { return &value; }
  void Store(VARIANT* result) {
    if (result) {
      *result = value;
    } else {
      VariantClear(&value);
    }
  }
};

template <class I>
  requires std::is_base_of_v<IDispatch, I>
struct OutArg<I**> {
  I* value = nullptr;
  I** Ptr() { return &value; }
  void Store(VARIANT* result) {
    if (!result) {
      if (value) value->Release();
      return;
    }
    result->vt = VT_DISPATCH;
    result->pdispVal = static_cast<IDispatch*>(value);
  }
};

// Set in *argerr by InvokeMember before a call, so that it can tell a binding failure (the binder
// writes the argument's position) from a failure of the member itself.
inline constexpr UINT kNoArgumentError = ~0u;

template <class C, class... P, HRESULT (STDMETHODCALLTYPE C::*Fn)(P...)>
struct Binder<Fn> {
  static constexpr std::size_t kParameters = sizeof...(P);
  template <std::size_t I>
  using Param = std::tuple_element_t<I, std::tuple<P...>>;

  template <std::size_t I, class Slot>
  static HRESULT BindOne(Slot& slot, const DISPPARAMS& params, UINT required, UINT* argerr) {
    constexpr UINT kAt = static_cast<UINT>(I);
    VARIANT* arg = ArgumentAt(params, kAt);
    const HRESULT hr = !arg && kAt < required ? DISP_E_PARAMNOTOPTIONAL : slot.Bind(arg);
    return FAILED(hr) ? RefuseArgument(params, required, kAt, hr, argerr) : hr;
  }

  // Calls with the bound in-arguments and the out-result, if any, last (null when OptionalResult
  // and Invoke was given no `result`).
  template <bool WithResult, bool AsBool, bool OptionalResult, class... Values>
  static HRESULT CallWith(void* self, [[maybe_unused]] VARIANT* result, Values... values) {
    C* object = static_cast<C*>(self);
    if constexpr (WithResult) {
      OutArg<Param<kParameters - 1>, AsBool> out;
      const HRESULT hr = (object->*Fn)(values..., OptionalResult && !result ? nullptr : out.Ptr());
      if (SUCCEEDED(hr)) out.Store(result);
      return hr;
    } else {
      return (object->*Fn)(values...);
    }
  }

  // Binds the in-arguments at positions I... and calls. REQUIRES: cArgs is within the member's
  // range (InvokeMember checks it).
  template <bool WithResult, bool AsBool, bool OptionalResult, std::size_t... I>
  static HRESULT Call(void* self, [[maybe_unused]] const DISPPARAMS& params, [[maybe_unused]] UINT required,
                      [[maybe_unused]] VARIANT* result, [[maybe_unused]] UINT* argerr, std::index_sequence<I...>) {
    if constexpr (sizeof...(I) > 0 && (std::is_same_v<std::remove_cv_t<Param<I>>, BSTR> && ...)) {
      // The common call of a member that takes texts: every argument given is a text by value,
      // each omitted one a null text. Bound without the general checks.
      const UINT given = params.cArgs;
      if (((I >= given || params.rgvarg[given - 1 - I].vt == VT_BSTR) && ...))
        return CallWith<WithResult, AsBool, OptionalResult>(
            self, result, (I < given ? params.rgvarg[given - 1 - I].bstrVal : BSTR{nullptr})...);
    }
    return BindAndCall<WithResult, AsBool, OptionalResult, I...>(self, params, required, result, argerr);
  }

  // Call's general case, each argument bound by its slot, apart so that the common call above
  // stays small.
  template <bool WithResult, bool AsBool, bool OptionalResult, std::size_t... I>
  [[gnu::noinline]] static HRESULT BindAndCall(void* self, [[maybe_unused]] const DISPPARAMS& params,
                                               [[maybe_unused]] UINT required, VARIANT* result,
                                               [[maybe_unused]] UINT* argerr) {
    [[maybe_unused]] std::tuple<InArg<std::remove_cv_t<Param<I>>>...> in;
    HRESULT hr = S_OK;
    [[maybe_unused]] const bool bound =
        ((hr = BindOne<I>(std::get<I>(in), params, required, argerr), SUCCEEDED(hr)) && ...);
    if (FAILED(hr)) return hr;
    return CallWith<WithResult, AsBool, OptionalResult>(self, result, std::get<I>(in).Get()...);
  }

  template <bool AsBool, bool OptionalResult>
  static HRESULT CallWithResult(void* self, const DISPPARAMS& params, UINT required, VARIANT* result,
                                UINT* argerr) {
    return Call<true, AsBool, OptionalResult>(self, params, required, result, argerr,
                                              std::make_index_sequence<kParameters - 1>{});
  }
  static HRESULT CallPut(void* self, const DISPPARAMS& params, UINT required, VARIANT* result, UINT* argerr) {
    return Call<false, false, false>(self, params, required, result, argerr, std::make_index_sequence<kParameters>{});
  }
};

template <auto Fn, WORD Kind, bool AsBool, bool OptionalResult = false>
constexpr Member MakeResultMember(std::u16string_view name, DISPID id, UINT required) {
  using B = Binder<Fn>;
  static_assert(B::kParameters >= 1, "the last parameter of a method or property get is its out-result");
  if constexpr (AsBool) {
    static_assert(std::is_same_v<typename B::template Param<B::kParameters - 1>, VARIANT_BOOL*>,
                  "a Boolean member's out-result is a VARIANT_BOOL*");
  }
  constexpr UINT arity = static_cast<UINT>(B::kParameters - 1);
  if (required != kAllRequired && required > arity) throw "more required arguments than the member takes";
  return Member{name, id, Kind, required == kAllRequired ? arity : required, arity,
                &B::template CallWithResult<AsBool, OptionalResult>};
}

}  // namespace detail

template <auto Fn>
constexpr Member Method(std::u16string_view name, DISPID id, UINT required) {
  return detail::MakeResultMember<Fn, DISPATCH_METHOD, false>(name, id, required);
}

template <auto Fn>
constexpr Member OptionalResultMethod(std::u16string_view name, DISPID id, UINT required) {
  return detail::MakeResultMember<Fn, DISPATCH_METHOD, false, true>(name, id, required);
}

template <auto Fn>
constexpr Member BoolMethod(std::u16string_view name, DISPID id, UINT required) {
  return detail::MakeResultMember<Fn, DISPATCH_METHOD, true>(name, id, required);
}

template <auto Fn>
constexpr Member Get(std::u16string_view name, DISPID id) {
  static_assert(detail::Binder<Fn>::kParameters == 1, "a property get has only its out-result");
  return detail::MakeResultMember<Fn, DISPATCH_PROPERTYGET, false>(name, id, kAllRequired);
}

template <auto Fn>
constexpr Member BoolGet(std::u16string_view name, DISPID id) {
  static_assert(detail::Binder<Fn>::kParameters == 1, "a property get has only its out-result");
  return detail::MakeResultMember<Fn, DISPATCH_PROPERTYGET, true>(name, id, kAllRequired);
}

template <auto Fn>
constexpr Member Put(std::u16string_view name, DISPID id) {
  using B = detail::Binder<Fn>;
  static_assert(B::kParameters >= 1, "a property put takes its value");
  constexpr UINT arity = static_cast<UINT>(B::kParameters);
  return Member{name, id, DISPATCH_PROPERTYPUT, arity, arity, &B::CallPut};
}

template <class Interface>
HRESULT STDMETHODCALLTYPE Dispatchable<Interface>::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

template <class Interface>
HRESULT STDMETHODCALLTYPE Dispatchable<Interface>::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

template <class Interface>
HRESULT STDMETHODCALLTYPE Dispatchable<Interface>::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count,
                                                                 LCID, DISPID* ids) {
  return detail::FindNames(Members(), riid, names, count, ids);
}

template <class Interface>
HRESULT STDMETHODCALLTYPE Dispatchable<Interface>::Invoke(DISPID id, REFIID riid, LCID, WORD flags,
                                                          DISPPARAMS* params, VARIANT* result,
                                                          EXCEPINFO* excepinfo, UINT* argerr) {
  return detail::InvokeMember(Members(), static_cast<Interface*>(this), id, riid, flags, params, result,
                              excepinfo, argerr);
}

}  // namespace com
