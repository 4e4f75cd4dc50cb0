// The type-erased half of late binding: argument conversion, member lookup, Invoke's checks and
// failures, and calling by name.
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

const Member* FindMember(std::span<const Member> members, DISPID id, WORD kind) {
  for (const Member& m : members) {
    if (m.id == id && m.kind == kind) return &m;
  }
  return nullptr;
}

// The member an Invoke with `flags` means: a put for DISPATCH_PROPERTYPUT(REF); otherwise the
// method when DISPATCH_METHOD is among the flags, else (or failing that) the property get.
const Member* Resolve(std::span<const Member> members, DISPID id, WORD flags) {
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) return FindMember(members, id, DISPATCH_PROPERTYPUT);
  const Member* found = nullptr;
  if (flags & DISPATCH_METHOD) found = FindMember(members, id, DISPATCH_METHOD);
  if (!found && (flags & DISPATCH_PROPERTYGET)) found = FindMember(members, id, DISPATCH_PROPERTYGET);
  return found;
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
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  if (!params) params = &none;
  if ((params->cArgs > 0 && !params->rgvarg) || params->cNamedArgs > params->cArgs ||
      (params->cNamedArgs > 0 && !params->rgdispidNamedArgs))
    return E_INVALIDARG;

  const Member* member = Resolve(members, id, flags);
  if (!member) return DISP_E_MEMBERNOTFOUND;

  // The one named argument understood is the value of a property put.
  if (member->kind == DISPATCH_PROPERTYPUT) {
    if (params->cNamedArgs > 1 || (params->cNamedArgs == 1 && params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))
      return DISP_E_NONAMEDARGS;
  } else if (params->cNamedArgs > 0) {
    return DISP_E_NONAMEDARGS;
  }
  if (params->cArgs < member->required || params->cArgs > member->arity) return DISP_E_BADPARAMCOUNT;
  for (UINT i = 0; i < member->required; ++i) {
    if (!ArgumentAt(*params, i)) {
      if (argerr) *argerr = params->cArgs - 1 - i;
      return DISP_E_PARAMNOTOPTIONAL;
    }
  }

  if (result) VariantInit(result);
  SetErrorInfo(0, nullptr);  // what the member leaves there belongs to this call
  UINT bind_error = kNoArgumentError;
  const HRESULT hr = member->call(self, *params, result, &bind_error);
  if (bind_error != kNoArgumentError) {
    if (argerr) *argerr = bind_error;
    return hr;
  }
  if (FAILED(hr) && excepinfo) {
    FillException(excepinfo, hr);
    return DISP_E_EXCEPTION;
  }
  return hr;
}

}  // namespace

VARIANT* ArgumentFollowed(const DISPPARAMS& params, UINT index) {
  if (index >= params.cArgs) return nullptr;
  VARIANT* arg = Follow(&params.rgvarg[params.cArgs - 1 - index]);
  if (!arg || IsMissing(*arg)) return nullptr;
  return arg;
}

HRESULT ArgText(const VARIANT& arg, BSTR* value) {
  if (arg.vt == VT_BSTR) {
    *value = arg.bstrVal;
    return S_OK;
  }
  if (arg.vt == (VT_BSTR | VT_BYREF)) {
    if (!arg.pbstrVal) return E_POINTER;
    *value = *arg.pbstrVal;
    return S_OK;
  }
  return DISP_E_TYPEMISMATCH;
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
  if (arg.vt == VT_DISPATCH) {
    *value = arg.pdispVal;
    return S_OK;
  }
  if (arg.vt == (VT_DISPATCH | VT_BYREF)) {
    if (!arg.ppdispVal) return E_POINTER;
    *value = *arg.ppdispVal;
    return S_OK;
  }
  return DISP_E_TYPEMISMATCH;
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

namespace {

std::string HexCode(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

// Why Invoke refused the call, for the description of a failure that the member did not explain.
std::string RefusalReason(HRESULT hr, UINT args, UINT argerr) {
  const std::string position = argerr < args ? std::to_string(args - argerr) : "?";
  switch (hr) {
    case DISP_E_MEMBERNOTFOUND: return "no member of that kind";
    case DISP_E_BADPARAMCOUNT: return "wrong number of arguments";
    case DISP_E_TYPEMISMATCH: return "argument " + position + " has the wrong type";
    case DISP_E_OVERFLOW: return "argument " + position + " is out of range";
    case DISP_E_PARAMNOTOPTIONAL: return "argument " + position + " is required";
    case DISP_E_NONAMEDARGS: return "named arguments are not accepted";
    default: return "error " + HexCode(hr);
  }
}

// True when this thread holds an error object (which is left in place).
bool HasErrorInfo() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || !info) return false;
  SetErrorInfo(0, info);
  info->Release();
  return true;
}

// The DISPID of `name` on `object`, or the failure of the lookup, described.
HRESULT LookUp(IDispatch* object, std::u16string& name, DISPID* id) {
  if (!object) {
    SetErrorDescription("", "Cannot call \"" + Utf8FromUtf16(name) + "\": no object");
    return E_POINTER;
  }
  LPOLESTR names[] = {name.data()};
  *id = DISPID_UNKNOWN;
  if (HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, id); FAILED(hr)) {
    SetErrorDescription("", "The object has no member named \"" + Utf8FromUtf16(name) + "\"");
    return hr;
  }
  return S_OK;
}

// Arguments up to this many are reversed into DISPPARAMS order on the stack.
constexpr std::size_t kArgumentsOnStack = 8;

HRESULT InvokeReversed(IDispatch* object, DISPID id, std::u16string_view name, WORD flags,
                       std::span<VARIANT> reversed, VARIANT* result);

// Invoke of member `id` (named `name`, for the descriptions) with natural-order `args`.
HRESULT InvokeFound(IDispatch* object, DISPID id, std::u16string_view name, WORD flags, std::span<VARIANT> args,
                    VARIANT* result) {
  VARIANT on_stack[kArgumentsOnStack];
  std::vector<VARIANT> on_heap;
  VARIANT* reversed = on_stack;
  if (args.size() > kArgumentsOnStack) {
    on_heap.resize(args.size());
    reversed = on_heap.data();
  }
  std::reverse_copy(args.begin(), args.end(), reversed);  // views: Invoke takes no ownership
  return InvokeReversed(object, id, name, flags, std::span<VARIANT>(reversed, args.size()), result);
}

// Invoke of member `id` (named `name`, for the descriptions) with `reversed` arguments, already
// in DISPPARAMS order (last argument first).
HRESULT InvokeReversed(IDispatch* object, DISPID id, std::u16string_view name, WORD flags,
                       std::span<VARIANT> reversed, VARIANT* result) {
  DISPID put_id = DISPID_PROPERTYPUT;
  const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), put ? &put_id : nullptr,
                    static_cast<UINT>(reversed.size()), put ? 1u : 0u};
  EXCEPINFO excepinfo{};
  UINT argerr = 0;
  SetErrorInfo(0, nullptr);  // a description found afterwards belongs to this call
  const HRESULT hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &excepinfo, &argerr);
  if (hr == DISP_E_EXCEPTION) {
    if (excepinfo.pfnDeferredFillIn) excepinfo.pfnDeferredFillIn(&excepinfo);
    Bstr source = Bstr::Adopt(excepinfo.bstrSource), description = Bstr::Adopt(excepinfo.bstrDescription);
    Bstr help = Bstr::Adopt(excepinfo.bstrHelpFile);
    std::string text_of_failure = description.utf8();
    if (text_of_failure.empty())
      text_of_failure = "\"" + Utf8FromUtf16(name) + "\" failed with " + HexCode(excepinfo.scode);
    SetErrorDescription(source.utf8(), text_of_failure);
  } else if (FAILED(hr) && !HasErrorInfo()) {
    SetErrorDescription("", "Calling \"" + Utf8FromUtf16(name) + "\" failed: " +
                                RefusalReason(hr, params.cArgs, argerr));
  }
  return hr;
}

}  // namespace

HRESULT InvokeByName(IDispatch* object, std::u16string_view name, WORD flags, std::span<VARIANT> args,
                     VARIANT* result) {
  try {
    return LateBoundMember(object, name).Invoke(flags, args, result);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

LateBoundMember::LateBoundMember(IDispatch* object, std::u16string_view name) : object_(object), name_(name) {}

HRESULT LateBoundMember::Invoke(WORD flags, std::span<VARIANT> args, VARIANT* result) {
  try {
    if (!found_) {
      if (HRESULT hr = LookUp(object_, name_, &id_); FAILED(hr)) return hr;
      found_ = true;
    }
    return InvokeFound(object_, id_, name_, flags, args, result);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT LateBoundMember::InvokeReversed(WORD flags, std::span<VARIANT> reversed, VARIANT* result) {
  try {
    if (!found_) {
      if (HRESULT hr = LookUp(object_, name_, &id_); FAILED(hr)) return hr;
      found_ = true;
    }
    return com::InvokeReversed(object_, id_, name_, flags, reversed, result);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace com
