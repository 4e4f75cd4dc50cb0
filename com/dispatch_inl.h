// The templates of com/dispatch.h: binders that unpack DISPPARAMS into a member's parameters.
// Include com/dispatch.h, not this file.
//
// Each binder is a thin typed layer; the checks that do not depend on the member's types (finding
// the member, counting arguments, named arguments, failures) are one routine compiled once in the
// platform library (detail::InvokeMember). The usual call (a method or property get with arguments
// by position, as many as the member takes) is recognised inline and goes straight to the binder,
// so that the call made again and again costs one call through the table and the member's.
#pragma once

#include <cstddef>
#include <new>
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

inline const Member* FindMember(std::span<const Member> members, DISPID id, WORD kind) {
  const Member* const table = members.data();
  for (std::size_t i = 0, n = members.size(); i < n; ++i) {
    if (table[i].id == id && table[i].kind == kind) return &table[i];
  }
  return nullptr;
}

// The member an Invoke with `flags` means: a put for DISPATCH_PROPERTYPUT(REF); otherwise the
// method when DISPATCH_METHOD is among the flags, else (or failing that) the property get.
inline const Member* Resolve(std::span<const Member> members, DISPID id, WORD flags) {
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) return FindMember(members, id, DISPATCH_PROPERTYPUT);
  const Member* found = nullptr;
  if (flags & DISPATCH_METHOD) found = FindMember(members, id, DISPATCH_METHOD);
  if (!found && (flags & DISPATCH_PROPERTYGET)) found = FindMember(members, id, DISPATCH_PROPERTYGET);
  return found;
}

// The member of the usual late-bound call: a method or property get with arguments by position
// only, in well-formed DISPPARAMS, as many as the member takes. Null for any other call, which
// InvokeMember answers (its refusals included), so that the usual one is answered without it.
inline const Member* UsualCall(std::span<const Member> members, DISPID id, REFIID riid, WORD flags,
                               const DISPPARAMS* params) {
  if (!params || params->cNamedArgs != 0 || (params->cArgs > 0 && !params->rgvarg) ||
      (flags != DISPATCH_METHOD && flags != DISPATCH_PROPERTYGET) || !(riid == IID_NULL))
    return nullptr;
  const Member* member = FindMember(members, id, flags);
  if (!member || params->cArgs < member->required || params->cArgs > member->arity) return nullptr;
  return member;
}

// The end of a member's call that failed with `hr`: the failure given in `excepinfo` (with this
// thread's error description) as DISP_E_EXCEPTION, or `hr` itself when there is no `excepinfo`.
CORVANE_EXPORT HRESULT MemberFailed(HRESULT hr, EXCEPINFO* excepinfo);
inline HRESULT Ended(HRESULT hr, EXCEPINFO* excepinfo) { return SUCCEEDED(hr) ? hr : MemberFailed(hr, excepinfo); }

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
  static HRESULT CallWith(void* self, [[maybe_unused]] VARIANT* result, EXCEPINFO* excepinfo, Values... values) {
    C* object = static_cast<C*>(self);
    if constexpr (WithResult) {
      if (OptionalResult && !result) return Ended((object->*Fn)(values..., nullptr), excepinfo);
      OutArg<Param<kParameters - 1>, AsBool> out;
      const HRESULT hr = (object->*Fn)(values..., out.Ptr());
      if (SUCCEEDED(hr)) out.Store(result);
      return Ended(hr, excepinfo);
    } else {
      return Ended((object->*Fn)(values...), excepinfo);
    }
  }

  // Binds the in-arguments at positions I... and calls. REQUIRES: cArgs is within the member's
  // range (Invoke checks it).
  template <bool WithResult, bool AsBool, bool OptionalResult, std::size_t... I>
  static HRESULT Call(void* self, [[maybe_unused]] const DISPPARAMS& params, [[maybe_unused]] UINT required,
                      [[maybe_unused]] VARIANT* result, EXCEPINFO* excepinfo, [[maybe_unused]] UINT* argerr,
                      std::index_sequence<I...>) {
    if constexpr (sizeof...(I) > 0 && (std::is_same_v<std::remove_cv_t<Param<I>>, BSTR> && ...)) {
      // The common call of a member that takes texts: every argument given is a text by value,
      // each omitted one a null text. Bound without the general checks.
      const UINT given = params.cArgs;
      constexpr UINT kAll = sizeof...(I);
      const VARIANT* const args = params.rgvarg;
      if (given == kAll) {
        if (((args[kAll - 1 - I].vt == VT_BSTR) && ...))
          return CallWith<WithResult, AsBool, OptionalResult>(self, result, excepinfo, args[kAll - 1 - I].bstrVal...);
      } else if (((I >= given || args[given - 1 - I].vt == VT_BSTR) && ...)) {
        return CallWith<WithResult, AsBool, OptionalResult>(
            self, result, excepinfo, (I < given ? args[given - 1 - I].bstrVal : BSTR{nullptr})...);
      }
    }
    return BindAndCall<WithResult, AsBool, OptionalResult, I...>(self, params, required, result, excepinfo, argerr);
  }

  // Call's general case, each argument bound by its slot, apart so that the common call above
  // stays small.
  template <bool WithResult, bool AsBool, bool OptionalResult, std::size_t... I>
  [[gnu::noinline]] static HRESULT BindAndCall(void* self, [[maybe_unused]] const DISPPARAMS& params,
                                               [[maybe_unused]] UINT required, VARIANT* result,
                                               EXCEPINFO* excepinfo, [[maybe_unused]] UINT* argerr) {
    [[maybe_unused]] std::tuple<InArg<std::remove_cv_t<Param<I>>>...> in;
    HRESULT hr = S_OK;
    [[maybe_unused]] const bool bound =
        ((hr = BindOne<I>(std::get<I>(in), params, required, argerr), SUCCEEDED(hr)) && ...);
    if (FAILED(hr)) return hr;
    return CallWith<WithResult, AsBool, OptionalResult>(self, result, excepinfo, std::get<I>(in).Get()...);
  }

  // Member::call: the result made empty first and this thread's error object dropped, so that
  // what the member leaves there belongs to this call; then Call with the member's parameters.
  template <bool WithResult, bool AsBool, bool OptionalResult, std::size_t kInArguments>
  static HRESULT Serve(void* self, const DISPPARAMS& params, UINT required, VARIANT* result, EXCEPINFO* excepinfo,
                       UINT* argerr) noexcept {
    if (HeldErrorInfo()) [[unlikely]]
      return ServeAfterDropping<WithResult, AsBool, OptionalResult, kInArguments>(self, params, required, result,
                                                                                  excepinfo, argerr);
    try {
      static_assert(VT_EMPTY == 0, "an empty VARIANT is all zero");
      if (result) *result = VARIANT{};  // VariantInit
      return Call<WithResult, AsBool, OptionalResult>(self, params, required, result, excepinfo, argerr,
                                                      std::make_index_sequence<kInArguments>{});
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_UNEXPECTED;
    }
  }
  // Serve for a thread that holds an error object: drops it first. Apart, so that Serve makes
  // no call before the member's.
  template <bool WithResult, bool AsBool, bool OptionalResult, std::size_t kInArguments>
  [[gnu::noinline, gnu::cold]] static HRESULT ServeAfterDropping(void* self, const DISPPARAMS& params, UINT required,
                                                                 VARIANT* result, EXCEPINFO* excepinfo,
                                                                 UINT* argerr) noexcept {
    DropErrorInfo();
    return Serve<WithResult, AsBool, OptionalResult, kInArguments>(self, params, required, result, excepinfo, argerr);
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
                &B::template Serve<true, AsBool, OptionalResult, B::kParameters - 1>};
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
  return Member{name, id, DISPATCH_PROPERTYPUT, arity, arity, &B::template Serve<false, false, false, B::kParameters>};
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
  if (const Member* member = detail::UsualCall(members_, id, riid, flags, params))
    return member->call(static_cast<Interface*>(this), *params, member->required, result, excepinfo, argerr);
  return InvokeOther(id, riid, flags, params, result, excepinfo, argerr);
}

template <class Interface>
HRESULT Dispatchable<Interface>::InvokeOther(DISPID id, REFIID riid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                             EXCEPINFO* excepinfo, UINT* argerr) {
  members_ = Members();
  return detail::InvokeMember(members_, static_cast<Interface*>(this), id, riid, flags, params, result, excepinfo,
                              argerr);
}

}  // namespace com
