// IUnknown, IClassFactory, IDispatch and IErrorInfo with their standard IIDs.
#pragma once

#include "com/guid.h"
#include "com/types.h"
#include "com/variant.h"

inline constexpr IID IID_IUnknown = com::MakeGuid("{00000000-0000-0000-C000-000000000046}");
inline constexpr IID IID_IClassFactory = com::MakeGuid("{00000001-0000-0000-C000-000000000046}");
inline constexpr IID IID_IDispatch = com::MakeGuid("{00020400-0000-0000-C000-000000000046}");
inline constexpr IID IID_IErrorInfo = com::MakeGuid("{1CF2B120-547D-101B-8E65-08002B2BD119}");
inline constexpr IID IID_ISupportErrorInfo = com::MakeGuid("{DF0B3D60-548F-101B-8E65-08002B2BD119}");
inline constexpr IID IID_NULL = {};

// Each interface names its IID as the static member kIid (no effect on the vtable).
class IUnknown {
 public:
  static constexpr IID kIid = com::MakeGuid("{00000000-0000-0000-C000-000000000046}");
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;
};

class IClassFactory : public IUnknown {
 public:
  static constexpr IID kIid = com::MakeGuid("{00000001-0000-0000-C000-000000000046}");
  virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
  virtual HRESULT STDMETHODCALLTYPE LockServer(INT lock) = 0;
};

// Not provided by this platform layer: GetTypeInfo answers E_NOTIMPL and a null pointer.
class ITypeInfo;

struct DISPPARAMS {
  VARIANTARG* rgvarg;        // arguments in reverse order: the last argument first
  DISPID* rgdispidNamedArgs;  // DISPID_PROPERTYPUT for the value of a property put
  UINT cArgs;
  UINT cNamedArgs;
};

struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  HRESULT(STDMETHODCALLTYPE* pfnDeferredFillIn)(EXCEPINFO*);
  SCODE scode;
};

class IDispatch : public IUnknown {
 public:
  static constexpr IID kIid = com::MakeGuid("{00020400-0000-0000-C000-000000000046}");
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                                  DISPID* ids) = 0;
  virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                           VARIANT* result, EXCEPINFO* excepinfo, UINT* argerr) = 0;
};

// The description that goes with a failing HRESULT.
class IErrorInfo : public IUnknown {
 public:
  static constexpr IID kIid = com::MakeGuid("{1CF2B120-547D-101B-8E65-08002B2BD119}");
  virtual HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetSource(BSTR* source) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDescription(BSTR* description) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* file) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* context) = 0;
};

extern "C" {
// Sets (or with null clears) this thread's error object; takes a reference of its own.
CORVANE_EXPORT HRESULT SetErrorInfo(DWORD reserved, IErrorInfo* info);
// Hands over this thread's error object and clears it; S_FALSE and null when there is none.
CORVANE_EXPORT HRESULT GetErrorInfo(DWORD reserved, IErrorInfo** info);
}

namespace com {

// Sets this thread's error object to one with the given source and description.
CORVANE_EXPORT void SetErrorDescription(std::string_view source, std::string_view description);
// Takes this thread's error object and returns its description (empty when there is none).
CORVANE_EXPORT std::string TakeErrorDescription();

namespace detail {
// This thread's error object (null when there is none), of which SetErrorInfo and GetErrorInfo
// are the interface. A plain pointer in the initial TLS block, so that the clearing done around
// every late-bound call is a load and a test.
CORVANE_EXPORT extern constinit thread_local IErrorInfo* t_error_info [[gnu::tls_model("initial-exec")]];
// Releases this thread's error object and leaves none.
CORVANE_EXPORT void DropErrorInfo() noexcept;
// True when this thread holds an error object.
inline bool HeldErrorInfo() noexcept { return t_error_info != nullptr; }
// Drops this thread's error object, if any: SetErrorInfo(0, nullptr) without the exported call.
inline void ClearErrorInfo() noexcept {
  if (HeldErrorInfo()) [[unlikely]]
    DropErrorInfo();
}
}  // namespace detail

}  // namespace com
