#include "outside/failure.h"

#include "com/unknown.h"

namespace corvane {

namespace {
// HRESULT values of our own failures (facility ITF, codes 0x0200 and up).
constexpr HRESULT kMissingLibrary = static_cast<HRESULT>(0x80040200u);
constexpr HRESULT kMissingRoutine = static_cast<HRESULT>(0x80040201u);
constexpr HRESULT kIndexOutOfRange = static_cast<HRESULT>(0x80040202u);
constexpr HRESULT kCounterOverflow = static_cast<HRESULT>(0x80040203u);
}  // namespace

HRESULT FailureCode(FailureKind kind) {
  switch (kind) {
    case FailureKind::MissingLibrary: return kMissingLibrary;
    case FailureKind::MissingRoutine: return kMissingRoutine;
    case FailureKind::IndexOutOfRange: return kIndexOutOfRange;
    case FailureKind::CounterOverflow: return kCounterOverflow;
    case FailureKind::HostCall: return E_FAIL;
  }
  return E_FAIL;
}

void CheckHost(HRESULT result, std::string_view what) {
  if (SUCCEEDED(result)) return;
  std::string message = "Host call ";
  message += what;
  message += " failed";
  std::string description = com::TakeErrorDescription();
  if (!description.empty()) {
    message += ": ";
    message += description;
  }
  throw RunTimeFailure(FailureKind::HostCall, message, result);
}

}  // namespace corvane
