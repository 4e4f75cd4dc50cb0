#include "reader/guard.h"

namespace corvane {

HRESULT ReportFailure(const RunTimeFailure& failure) {
  com::SetErrorDescription(kErrorSource, failure.what());
  return failure.code();
}

}  // namespace corvane
