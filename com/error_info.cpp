// The description that goes with a failing HRESULT, kept per thread.
#include <cstdio>
#include <string>
#include <utility>

#include "com/bstr.h"
#include "com/detail_error_text.h"
#include "com/object.h"
#include "com/unknown.h"

namespace com {
namespace {

// This library's own objects; nothing unloads the platform layer, so the count is only kept.
ModuleCount& PlatformModule() {
  static ModuleCount module;
  return module;
}

// Fills a BSTR out-result with a copy of `text`.
HRESULT CopyOut(const std::u16string& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

class ErrorObject final : public Object<IErrorInfo> {
 public:
  ErrorObject(std::u16string source, std::u16string description)
      : Object<IErrorInfo>(PlatformModule()), source_(std::move(source)), description_(std::move(description)) {}

  HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) override {
    if (!guid) return E_POINTER;
    *guid = IID_NULL;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSource(BSTR* source) override { return CopyOut(source_, source); }
  HRESULT STDMETHODCALLTYPE GetDescription(BSTR* description) override {
    return CopyOut(description_, description);
  }
  HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* file) override {
    if (!file) return E_POINTER;
    *file = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* context) override {
    if (!context) return E_POINTER;
    *context = 0;
    return S_OK;
  }

 private:
  std::u16string source_;
  std::u16string description_;
};

using detail::t_error_info;

struct ReleaseAtThreadEnd {
  ~ReleaseAtThreadEnd() {
    if (IErrorInfo* info = std::exchange(t_error_info, nullptr)) info->Release();
  }
};

// Makes `next` (whose reference is adopted; may be null) this thread's error object and releases
// the one held before.
void ReplaceErrorInfo(IErrorInfo* next) {
  if (next) {
    thread_local ReleaseAtThreadEnd release_at_thread_end;
    (void)release_at_thread_end;
  }
  IErrorInfo* previous = t_error_info;
  if (!previous && !next) return;
  t_error_info = next;
  if (previous) previous->Release();
}

}  // namespace

void SetErrorDescription(std::string_view source, std::string_view description) {
  try {
    auto* info = new ErrorObject(Utf16FromUtf8(source), Utf16FromUtf8(description));
    ReplaceErrorInfo(info);  // adopts the object's first reference
  } catch (...) {
    ReplaceErrorInfo(nullptr);  // out of memory: better no description than a stale one
  }
}

std::string TakeErrorDescription() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || !info) return {};
  Bstr description;
  const HRESULT hr = info->GetDescription(description.out());
  info->Release();
  return SUCCEEDED(hr) ? description.utf8() : std::string();
}

namespace detail {

std::string HexCode(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

// A thread that ever stores an object registers, once, the release of what it holds when it
// ends (ReplaceErrorInfo).
constinit thread_local IErrorInfo* t_error_info [[gnu::tls_model("initial-exec")]] = nullptr;

void DropErrorInfo() noexcept { ReplaceErrorInfo(nullptr); }

bool HasErrorInfo() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || !info) return false;
  SetErrorInfo(0, info);
  info->Release();
  return true;
}

}  // namespace detail

}  // namespace com

extern "C" {

HRESULT SetErrorInfo(DWORD, IErrorInfo* info) {
  if (info) info->AddRef();
  com::ReplaceErrorInfo(info);
  return S_OK;
}

HRESULT GetErrorInfo(DWORD, IErrorInfo** info) {
  if (!info) return E_POINTER;
  *info = std::exchange(com::detail::t_error_info, nullptr);  // the thread's reference passes to the caller
  return *info ? S_OK : S_FALSE;
}

}  // extern "C"
