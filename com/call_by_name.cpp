// Calling a member by name: the lookup, Invoke with the arguments in DISPPARAMS order, and the
// description of a call that failed.
#include "com/call_by_name.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "com/bstr.h"
#include "com/detail_error_text.h"

namespace com {

namespace {

using detail::HasErrorInfo;
using detail::HexCode;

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
    VARIANT on_stack[kArgumentsOnStack];
    std::vector<VARIANT> on_heap;
    VARIANT* reversed = on_stack;
    if (args.size() > kArgumentsOnStack) {
      on_heap.resize(args.size());
      reversed = on_heap.data();
    }
    std::reverse_copy(args.begin(), args.end(), reversed);  // views: Invoke takes no ownership
    return InvokeReversed(flags, std::span<VARIANT>(reversed, args.size()), result);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT LateBoundMember::DescribeFailure(HRESULT hr, EXCEPINFO& excepinfo, UINT args, UINT argerr) noexcept {
  try {
    if (hr == DISP_E_EXCEPTION) {
      if (excepinfo.pfnDeferredFillIn) excepinfo.pfnDeferredFillIn(&excepinfo);
      Bstr source = Bstr::Adopt(excepinfo.bstrSource), description = Bstr::Adopt(excepinfo.bstrDescription);
      Bstr help = Bstr::Adopt(excepinfo.bstrHelpFile);
      std::string text_of_failure = description.utf8();
      if (text_of_failure.empty())
        text_of_failure = "\"" + Utf8FromUtf16(name_) + "\" failed with " + HexCode(excepinfo.scode);
      SetErrorDescription(source.utf8(), text_of_failure);
    } else if (!HasErrorInfo()) {
      SetErrorDescription("", "Calling \"" + Utf8FromUtf16(name_) + "\" failed: " + RefusalReason(hr, args, argerr));
    }
    return hr;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT LateBoundMember::Find() noexcept {
  try {
    if (HRESULT hr = LookUp(object_, name_, &id_); FAILED(hr)) return hr;
    found_ = true;
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace com
