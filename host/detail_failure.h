// How a host object answers a failure: one funnel that pairs the failing HRESULT with a
// description, so an early-bound caller (GetErrorInfo) and a late-bound one (EXCEPINFO) both learn
// what went wrong. No C++ exception leaves a member of this library.
#pragma once

#include <exception>
#include <new>
#include <stdexcept>
#include <string_view>

#include "com/unknown.h"

namespace host::detail {

// Sets this thread's error description to `description` with `source` (the class, as
// "VQMapperUtils.StreamIDList") and returns `code`, a failing HRESULT. Never throws.
HRESULT Refuse(HRESULT code, std::string_view source, std::string_view description) noexcept;

// E_POINTER for a null out-result pointer, with its description.
HRESULT NullResult(std::string_view source) noexcept;

// Runs `body` (returning an HRESULT) and answers what it returns. Exhausted storage
// (std::bad_alloc, std::length_error) becomes E_OUTOFMEMORY and any other C++ exception E_FAIL,
// each with a description; nothing is thrown.
template <class Body>
HRESULT Guard(std::string_view source, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return Refuse(E_OUTOFMEMORY, source, "Out of memory");
  } catch (const std::length_error& e) {
    return Refuse(E_OUTOFMEMORY, source, e.what());
  } catch (const std::exception& e) {
    return Refuse(E_FAIL, source, e.what());
  } catch (...) {
    return Refuse(E_FAIL, source, "Unexpected failure");
  }
}

// What Guard answers for the exception being handled, for a member that catches on its own.
// REQUIRES: called from a catch block.
HRESULT HandledFailure(std::string_view source) noexcept;

}  // namespace host::detail
