// Late binding by member name, the calling side: looking a member up by name on any IDispatch and
// invoking it, once or again and again (com/dispatch.h serves such calls).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "com/types.h"
#include "com/unknown.h"

namespace com {

// Late-bound call helpers for callers (the component calling "Add" on a result set it holds as a
// generic object, the program reading hosts' objects): look the name up, then Invoke.
// `args` are in natural order (first argument first). Returns the HRESULT of Invoke; a failure's
// description is left as this thread's error description.
CORVANE_EXPORT HRESULT InvokeByName(IDispatch* object, std::u16string_view name, WORD flags,
                                    std::span<VARIANT> args, VARIANT* result);

// One member of one object called by name again and again: InvokeByName, except that the name is
// looked up (GetIDsOfNames) on the first call only; a lookup that failed is tried again on the next
// call. `object` is not owned and must outlive this; `name` is copied (std::bad_alloc).
class LateBoundMember {
 public:
  CORVANE_EXPORT LateBoundMember(IDispatch* object, std::u16string_view name);
  // As InvokeByName(object, name, flags, args, result), with the same results and descriptions.
  CORVANE_EXPORT HRESULT Invoke(WORD flags, std::span<VARIANT> args, VARIANT* result);
  // The same with the arguments already in DISPPARAMS order (the last one first), handed to
  // Invoke as they are, for a caller that builds them in that order and saves the copy. Inline,
  // so that a caller calling again and again makes one call, Invoke's.
  HRESULT InvokeReversed(WORD flags, std::span<VARIANT> reversed, VARIANT* result) {
    if (!found_) [[unlikely]] {
      if (HRESULT hr = Find(); FAILED(hr)) return hr;
    }
    DISPID put_id = DISPID_PROPERTYPUT;
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), put ? &put_id : nullptr,
                      static_cast<UINT>(reversed.size()), put ? 1u : 0u};
    EXCEPINFO excepinfo{};
    UINT argerr = 0;
    detail::ClearErrorInfo();  // a description found afterwards belongs to this call
    const HRESULT hr = object_->Invoke(id_, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &excepinfo, &argerr);
    if (FAILED(hr)) [[unlikely]]
      return DescribeFailure(hr, excepinfo, params.cArgs, argerr);
    return hr;
  }

 private:
  // Describes the failure `hr` of an Invoke with `args` arguments, unless the callee left a
  // description of its own; answers `hr` (E_OUTOFMEMORY when the description cannot be made).
  [[gnu::cold]] CORVANE_EXPORT HRESULT DescribeFailure(HRESULT hr, EXCEPINFO& excepinfo, UINT args, UINT argerr) noexcept;
  // Looks name_ up (GetIDsOfNames) into id_; a failure is described.
  CORVANE_EXPORT HRESULT Find() noexcept;

  IDispatch* object_;
  std::u16string name_;
  DISPID id_ = 0;
  bool found_ = false;  // id_ holds the DISPID of name_
};

}  // namespace com
