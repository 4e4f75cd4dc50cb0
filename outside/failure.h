// The one run-time failure of the component: a missing library or routine, an array index out of
// range, a 16-bit counter overflow or a failing host call.
//
// Component code raises it with Fail, CheckHost or the count checks of outside/buffer.h and never
// catches it except where an interface method's trap rule says so; reader/guard.h turns an
// untrapped one into a failing HRESULT with a description. No C++ exception crosses the ABI.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "com/types.h"

namespace corvane {

enum class FailureKind {
  MissingLibrary,   // an outside library cannot be loaded
  MissingRoutine,   // a routine is not exported by the library (or not in the test table)
  IndexOutOfRange,  // an array was indexed outside what it holds
  CounterOverflow,  // a count above what a 16-bit counter holds
  HostCall,         // a host object's member failed
};

class RunTimeFailure : public std::runtime_error {
 public:
  // The message is copied here, so that a throw of a failure built in place leaves no text for the
  // throwing frame to destroy while it unwinds.
  RunTimeFailure(FailureKind kind, std::string_view message, HRESULT code)
      : std::runtime_error(std::string(message)), kind_(kind), code_(code) {}
  FailureKind kind() const { return kind_; }
  // The HRESULT a host sees for this failure.
  HRESULT code() const { return code_; }

 private:
  FailureKind kind_;
  HRESULT code_;
};

// The HRESULT a host sees for a failure of `kind` raised by Fail.
HRESULT FailureCode(FailureKind kind);

// Raises a failure of `kind` with `message` (the HRESULT follows from the kind). Inline, so that a
// failure is thrown from the frame that finds it, with one frame fewer to unwind.
[[noreturn]] inline void Fail(FailureKind kind, std::string_view message) {
  throw RunTimeFailure(kind, message, FailureCode(kind));
}

// Raises a HostCall failure when `result` is a failing HRESULT; the message names `what` and the
// host's own description when it set one. Returns normally otherwise.
void CheckHost(HRESULT result, std::string_view what);

}  // namespace corvane
