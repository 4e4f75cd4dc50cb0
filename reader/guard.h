// The one funnel from a run-time failure to a failing HRESULT.
//
// Every interface method runs its body through Guard. A RunTimeFailure that reaches it becomes the
// failure's HRESULT with its message as this thread's error description (what a host reads as the
// failure of that call); memory exhaustion becomes E_OUTOFMEMORY; any other exception E_FAIL with
// its text. Nothing thrown ever leaves Guard.
#pragma once

#include <exception>
#include <new>
#include <string>

#include "com/unknown.h"
#include "outside/failure.h"
#include "reader/identity.h"

namespace corvane {

// The source named in the component's error descriptions.
inline constexpr const char* kErrorSource = kProgId;

// Sets the error description for `failure` and returns its HRESULT.
HRESULT ReportFailure(const RunTimeFailure& failure);

template <class Body>
HRESULT Guard(Body&& body) noexcept {
  try {
    body();
    return S_OK;
  } catch (const RunTimeFailure& failure) {
    return ReportFailure(failure);
  } catch (const std::bad_alloc&) {
    com::SetErrorDescription(kErrorSource, "Out of memory");
    return E_OUTOFMEMORY;
  } catch (const std::exception& other) {
    com::SetErrorDescription(kErrorSource, other.what());
    return E_FAIL;
  } catch (...) {
    com::SetErrorDescription(kErrorSource, "Unexpected failure");
    return E_FAIL;
  }
}

// Ends the interface method with E_POINTER when its out-result pointer `p` is null; writes nothing.
#define CORVANE_REQUIRE_OUT(p) \
  do {                         \
    if (!(p)) return E_POINTER; \
  } while (0)

}  // namespace corvane
