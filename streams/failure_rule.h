// The failure rule of a stream's results: failures end the call until the first value is about to
// be added, and from then on each failing step is skipped and the walk goes on with the next one.
#pragma once

#include "outside/failure.h"

namespace corvane {

class StreamFailureRule {
 public:
  // From now on run-time failures of Run are ignored; there is no way back.
  void StartIgnoring() { ignoring_ = true; }
  bool Ignoring() const { return ignoring_; }

  // Runs `step`. Before StartIgnoring a RunTimeFailure passes to the caller; afterwards it is
  // dropped and the step counts as not done. Other exceptions always pass.
  template <class Step>
  void Run(Step&& step) const {
    if (!ignoring_) {
      step();
      return;
    }
    try {
      step();
    } catch (const RunTimeFailure&) {
    }
  }

 private:
  bool ignoring_ = false;
};

}  // namespace corvane
