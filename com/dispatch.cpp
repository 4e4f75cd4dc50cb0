// The type-erased half of serving late-bound calls: argument conversion, member lookup, Invoke's
// checks and failures.
#include "com/dispatch.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "com/ascii.h"
#include "com/bstr.h"
#include "com/detail_error_text.h"
#include "com/unknown.h"

namespace com {
namespace detail {
namespace {

// How deep VT_VARIANT|VT_BYREF chains are followed; deeper (or circular) chains do not bind.
constexpr int kMaxIndirection = 8;

VARIANT* Follow(VARIANT* v) {
  for (int depth = 0; v && v->vt == (VT_VARIANT | VT_BYREF) && depth < kMaxIndirection; ++depth) {
    v = v->pvarVal;
  }
  return v;
}

// A number argument read as one of two kinds, so that integers stay exact.
struct Number {
  bool integral;
  std::int64_t integer;
  double real;
};

HRESULT ReadNumber(const VARIANT& arg, Number* out) {
  const bool by_ref = (arg.vt & VT_BYREF) != 0;
  if (by_ref && !arg.byref) return E_POINTER;
  switch (arg.vt & ~VT_BYREF) {
    case VT_I2:
      *out = {true, by_ref ? *arg.piVal : arg.iVal, 0};
      return S_OK;
    case VT_I4:
      *out = {true, by_ref ? *arg.plVal : arg.lVal, 0};
      return S_OK;
    case VT_BOOL:
      *out = {true, by_ref ? *arg.pboolVal : arg.boolVal, 0};
      return S_OK;
    case VT_UI1:
      *out = {true, by_ref ? *static_cast<const BYTE*>(arg.byref) : arg.bVal, 0};
      return S_OK;
    case VT_R4:
      *out = {false, 0, by_ref ? *arg.pfltVal : arg.fltVal};
      return S_OK;
    case VT_R8:
      *out = {false, 0, by_ref ? *arg.pdblVal : arg.dblVal};
      return S_OK;
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

// Rounds to the nearest integer, halves to the even one (the platform's rule for a real given
// where an integer is taken).
double RoundHalfEven(double x) {
  const double floor = std::floor(x);
  const double fraction = x - floor;
  if (fraction > 0.5) return floor + 1;
  if (fraction < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

template <class T>
HRESULT ToInteger(const VARIANT& arg, T* value) {
  Number n;
  if (HRESULT hr = ReadNumber(arg, &n); FAILED(hr)) return hr;
  std::int64_t whole;
  if (n.integral) {
    whole = n.integer;
  } else {
    if (!std::isfinite(n.real)) return DISP_E_OVERFLOW;
    const double rounded = RoundHalfEven(n.real);
    if (rounded < static_cast<double>(std::numeric_limits<T>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<T>::max()))
      return DISP_E_OVERFLOW;
    whole = static_cast<std::int64_t>(rounded);
  }
  if (whole < std::numeric_limits<T>::min() || whole > std::numeric_limits<T>::max()) return DISP_E_OVERFLOW;
  *value = static_cast<T>(whole);
  return S_OK;
}

// Moves this thread's error object into `excepinfo`, with `hr` as its scode.
void FillException(EXCEPINFO* excepinfo, HRESULT hr) {
  std::memset(excepinfo, 0, sizeof *excepinfo);
  excepinfo->scode = hr;
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || !info) return;
  Bstr source, description;
  if (SUCCEEDED(info->GetSource(source.out())) && source.size() > 0) excepinfo->bstrSource = source.release();
  if (SUCCEEDED(info->GetDescription(description.out())) && description.size() > 0)
    excepinfo->bstrDescription = description.release();
  info->Release();
}

HRESULT InvokeChecked(std::span<const Member> members, void* self, DISPID id, REFIID riid, WORD flags,
                      DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepinfo, UINT* argerr) {
  if (!(riid == IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  static constexpr DISPPARAMS kNone{nullptr, nullptr, 0, 0};
  const DISPPARAMS& args = params ? *params : kNone;
  if ((args.cArgs > 0 && !args.rgvarg) || args.cNamedArgs > args.cArgs ||
      (args.cNamedArgs > 0 && !args.rgdispidNamedArgs))
    return E_INVALIDARG;

  const Member* member = Resolve(members, id, flags);
  if (!member) return DISP_E_MEMBERNOTFOUND;

  // The one named argument understood is the value of a property put.
  if (member->kind == DISPATCH_PROPERTYPUT) {
    if (args.cNamedArgs > 1 || (args.cNamedArgs == 1 && args.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))
      return DISP_E_NONAMEDARGS;
  } else if (args.cNamedArgs > 0) {
    return DISP_E_NONAMEDARGS;
  }
  if (args.cArgs < member->required || args.cArgs > member->arity) return DISP_E_BADPARAMCOUNT;
  return member->call(self, args, member->required, result, excepinfo, argerr);
}

// The argument's value when it has type `vt`, given as the value or by reference to one.
template <class T>
HRESULT ValueOrReferenced(const VARIANT& arg, VARTYPE vt, T VARIANT::*by_value, T* VARIANT::*by_reference, T* out) {
  if (arg.vt == vt) {
    *out = arg.*by_value;
    return S_OK;
  }
  if (arg.vt == (vt | VT_BYREF)) {
    if (!(arg.*by_reference)) return E_POINTER;
    *out = *(arg.*by_reference);
    return S_OK;
  }
  return DISP_E_TYPEMISMATCH;
}

}  // namespace

VARIANT* ArgumentFollowed(const DISPPARAMS& params, UINT index) {
  if (index >= params.cArgs) return nullptr;
  VARIANT* arg = Follow(&params.rgvarg[params.cArgs - 1 - index]);
  if (!arg || IsMissing(*arg)) return nullptr;
  return arg;
}

HRESULT ArgText(const VARIANT& arg, BSTR* value) {
  return ValueOrReferenced(arg, VT_BSTR, &VARIANT::bstrVal, &VARIANT::pbstrVal, value);
}

HRESULT ArgTextRef(VARIANT& arg, BSTR* local, BSTR** ref) {
  if (arg.vt == VT_BSTR) {
    *local = arg.bstrVal;
    *ref = local;
    return S_OK;
  }
  if (arg.vt == (VT_BSTR | VT_BYREF)) {
    if (!arg.pbstrVal) return E_POINTER;
    *ref = arg.pbstrVal;
    return S_OK;
  }
  return DISP_E_TYPEMISMATCH;
}

HRESULT ArgInt32(const VARIANT& arg, LONG* value) { return ToInteger(arg, value); }
HRESULT ArgInt16(const VARIANT& arg, SHORT* value) { return ToInteger(arg, value); }

HRESULT ArgReal(const VARIANT& arg, DOUBLE* value) {
  Number n;
  if (HRESULT hr = ReadNumber(arg, &n); FAILED(hr)) return hr;
  *value = n.integral ? static_cast<double>(n.integer) : n.real;
  return S_OK;
}

HRESULT ArgSingle(const VARIANT& arg, FLOAT* value) {
  double real;
  if (HRESULT hr = ArgReal(arg, &real); FAILED(hr)) return hr;
  if (std::isfinite(real) && std::fabs(real) > FLT_MAX) return DISP_E_OVERFLOW;
  *value = static_cast<float>(real);
  return S_OK;
}

HRESULT ArgDispatch(const VARIANT& arg, IDispatch** value) {
  return ValueOrReferenced(arg, VT_DISPATCH, &VARIANT::pdispVal, &VARIANT::ppdispVal, value);
}

HRESULT ArgVariant(const VARIANT& arg, VARIANT* value) {
  if (!(arg.vt & VT_BYREF)) {
    *value = arg;
    return S_OK;
  }
  if (!arg.byref) return E_POINTER;
  VARIANT v{};
  v.vt = arg.vt & ~VT_BYREF;
  switch (v.vt) {
    case VT_I2: v.iVal = *arg.piVal; break;
    case VT_I4:
    case VT_INT: v.lVal = *arg.plVal; break;
    case VT_ERROR: v.scode = *static_cast<const SCODE*>(arg.byref); break;
    case VT_R4: v.fltVal = *arg.pfltVal; break;
    case VT_R8: v.dblVal = *arg.pdblVal; break;
    case VT_BOOL: v.boolVal = *arg.pboolVal; break;
    case VT_UI1: v.bVal = *static_cast<const BYTE*>(arg.byref); break;
    case VT_I8: v.llVal = *static_cast<const std::int64_t*>(arg.byref); break;
    case VT_BSTR: v.bstrVal = *arg.pbstrVal; break;
    case VT_DISPATCH: v.pdispVal = *arg.ppdispVal; break;
    case VT_UNKNOWN: v.punkVal = *static_cast<IUnknown* const*>(arg.byref); break;
    default: return DISP_E_TYPEMISMATCH;
  }
  *value = v;
  return S_OK;
}

HRESULT RefuseArgument(const DISPPARAMS& params, UINT required, UINT at, HRESULT hr, UINT* argerr) {
  if (hr != DISP_E_PARAMNOTOPTIONAL) {
    for (UINT i = at + 1; i < required; ++i) {
      if (!ArgumentAt(params, i)) {
        hr = DISP_E_PARAMNOTOPTIONAL;
        at = i;
        break;
      }
    }
  }
  if (argerr) *argerr = params.cArgs - 1 - at;
  return hr;
}

HRESULT MemberFailed(HRESULT hr, EXCEPINFO* excepinfo) {
  if (!excepinfo) return hr;
  FillException(excepinfo, hr);
  return DISP_E_EXCEPTION;
}

HRESULT InvokeMember(std::span<const Member> members, void* self, DISPID id, REFIID riid, WORD flags,
                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepinfo, UINT* argerr) {
  try {
    return InvokeChecked(members, self, id, riid, flags, params, result, excepinfo, argerr);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT FindNames(std::span<const Member> members, REFIID riid, LPOLESTR* names, UINT count, DISPID* ids) {
  if (!(riid == IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  if (count == 0) return S_OK;
  if (!names || !ids) return E_POINTER;
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  if (names[0]) {
    const std::u16string_view wanted(names[0]);
    for (const Member& m : members) {
      if (EqualNoCaseAscii(m.name, wanted)) {
        ids[0] = m.id;
        break;
      }
    }
  }
  // Parameter names are not served, so any beyond the member's own name are unknown.
  return ids[0] != DISPID_UNKNOWN && count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

}  // namespace detail

}  // namespace com
