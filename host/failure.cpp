#include "host/detail_failure.h"

namespace host::detail {

HRESULT Refuse(HRESULT code, std::string_view source, std::string_view description) noexcept {
  try {
    com::SetErrorDescription(source, description);
  } catch (...) {
    // Without storage for the description the code alone still tells the caller what failed.
  }
  return code;
}

HRESULT NullResult(std::string_view source) noexcept {
  return Refuse(E_POINTER, source, "The result pointer is null");
}

HRESULT HandledFailure(std::string_view source) noexcept {
  return Guard(source, []() -> HRESULT { throw; });
}

}  // namespace host::detail
