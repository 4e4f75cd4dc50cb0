// Late binding by member name, the serving side: one table-driven IDispatch for every dual
// interface of the project (com/call_by_name.h is the calling side).
//
// A class implements its dual interface's early-bound members as usual and lists them once in a
// static table; Dispatchable<I> answers GetIDsOfNames (names compared without regard to ASCII case)
// and Invoke from it, calling the early-bound member through the vtable, so each member has exactly
// one implementation.
//
//   class ResultSet final : public com::Dispatchable<IStreamResultSet> {
//     static constexpr com::Member kMembers[] = {
//       com::Get<&IStreamResultSet::get_StreamID>(u"StreamID", 1),
//       com::Put<&IStreamResultSet::put_StreamID>(u"StreamID", 1),
//       com::Method<&IStreamResultSet::Add>(u"Add", 2, /*required=*/2),
//     };
//     std::span<const com::Member> Members() const override { return kMembers; }
//     ...
//   };
//
// Argument rules of Invoke:
//  - Arguments arrive in DISPPARAMS in reverse order; named arguments other than DISPID_PROPERTYPUT
//    are refused with DISP_E_NONAMEDARGS.
//  - A method or property get binds its member's parameters but the last one, which is the out-result
//    (written into `result` when that is not null). A property put binds all of its parameters.
//  - Fewer than `required` arguments, or more than the member takes, give DISP_E_BADPARAMCOUNT.
//    Omitted trailing arguments (and arguments passed as com::Variant::Missing()) reach the member as
//    a null BSTR, zero, VARIANT_FALSE, a null interface or a VT_ERROR/DISP_E_PARAMNOTFOUND VARIANT.
//  - Parameter types bound: BSTR and BSTR* (an in-text passed by reference), LONG, SHORT, FLOAT,
//    DOUBLE, VARIANT_BOOL, IDispatch* and VARIANT. A text parameter takes VT_BSTR; a number takes
//    any of VT_I2, VT_I4, VT_R4, VT_R8, VT_BOOL, VT_UI1 (converted; out of range gives
//    DISP_E_OVERFLOW); VT_BYREF forms and VT_VARIANT|VT_BYREF are followed. Anything else gives
//    DISP_E_TYPEMISMATCH with `argerr` set to the argument's position in DISPPARAMS.
//  - Out-result types: BSTR*, LONG*, SHORT*, FLOAT*, DOUBLE*, VARIANT_BOOL*, VARIANT*, and I** for
//    any interface I derived from IDispatch (given as VT_DISPATCH; a null result is VT_DISPATCH null).
//    When Invoke gets no `result`, the member still gets an out-result pointer and what it writes
//    there is freed, except for a member listed with OptionalResultMethod: that one gets a null
//    out-result pointer, so it can skip making an answer nobody takes.
//    VARIANT_BOOL is the same C++ type as SHORT, so Method and Get give it back as VT_I2; BoolMethod
//    and BoolGet give a VARIANT_BOOL* out-result back as VT_BOOL (-1 or 0).
//  - An argument passed as com::Variant::Missing() where the member requires one gives
//    DISP_E_PARAMNOTOPTIONAL with `argerr` set to its position (the first such one, before any
//    argument of the wrong type).
//  - A failing HRESULT from the member makes Invoke return DISP_E_EXCEPTION with `excepinfo` (when
//    not null) holding scode = that HRESULT and bstrDescription = this thread's error description
//    (com::TakeErrorDescription), or the HRESULT itself when `excepinfo` is null.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "com/object.h"

namespace com {

struct Member {
  std::u16string_view name;
  DISPID id;
  WORD kind;       // DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT
  UINT required;   // in-arguments that must be given
  UINT arity;      // in-arguments the member takes
  // Calls the member as Invoke does, with `params` checked for it (well formed, no named argument
  // but a put's value, as many arguments as it takes): `result` made empty, this thread's error
  // object dropped, the arguments bound (an omitted one among the first `required` refused; a
  // refusal sets *argerr, when not null, to the argument's DISPPARAMS position), and a failure of
  // the member given in `excepinfo` as DISP_E_EXCEPTION. Never throws.
  HRESULT (*call)(void* self, const DISPPARAMS& params, UINT required, VARIANT* result, EXCEPINFO* excepinfo,
                  UINT* argerr);
};

inline constexpr UINT kAllRequired = ~0u;

namespace detail {
template <auto Fn>
struct Binder;  // defined below: unpacks DISPPARAMS into the parameters of Fn
}  // namespace detail

// A method; its last parameter is the out-result. `required` defaults to every in-argument.
template <auto Fn>
constexpr Member Method(std::u16string_view name, DISPID id, UINT required = kAllRequired);
// A property get (its only parameter is the out-result).
template <auto Fn>
constexpr Member Get(std::u16string_view name, DISPID id);
// Method for a member that accepts a null out-result pointer (it then answers nothing), which it
// gets when the caller of Invoke passes no `result`. REQUIRES: the member accepts null there.
template <auto Fn>
constexpr Member OptionalResultMethod(std::u16string_view name, DISPID id, UINT required = kAllRequired);
// Method and Get for a member whose out-result is a VARIANT_BOOL*, given back as VT_BOOL.
template <auto Fn>
constexpr Member BoolMethod(std::u16string_view name, DISPID id, UINT required = kAllRequired);
template <auto Fn>
constexpr Member BoolGet(std::u16string_view name, DISPID id);
// A property put (its parameters are all in-arguments; the value is the last).
template <auto Fn>
constexpr Member Put(std::u16string_view name, DISPID id);

// Object<Interface> whose IDispatch part is answered from the derived class's member table.
// GetTypeInfoCount answers 0 and GetTypeInfo E_NOTIMPL: no type information is served.
template <class Interface>
class Dispatchable : public Object<Interface> {
 public:
  using Object<Interface>::Object;

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) final;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) final;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                          DISPID* ids) final;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* excepinfo, UINT* argerr) final;

 protected:
  // The members reachable by name; each name and DISPID may stand twice, once as Get, once as Put.
  virtual std::span<const Member> Members() const = 0;

 private:
  // Invoke of every call but the usual one (refusals included), apart so that the usual one
  // makes no call but the member's and needs no frame of its own; also keeps Members().
  [[gnu::noinline]] HRESULT InvokeOther(DISPID id, REFIID riid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                        EXCEPINFO* excepinfo, UINT* argerr);

  // Members(), kept by the first Invoke (a class's table never changes).
  std::span<const Member> members_;
};

}  // namespace com

#include "com/dispatch_inl.h"
