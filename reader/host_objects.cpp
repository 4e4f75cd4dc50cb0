#include "reader/host_objects.h"


namespace corvane {

BSTR LateBoundAdd::Hold(std::size_t slot, std::string_view utf8) { return HoldText(held_[slot], utf8); }

template <std::size_t N>
void LateBoundAdd::Invoke(const BSTR (&texts)[N]) {
  // Built in DISPPARAMS order (the last argument first); Invoke takes no ownership, so nothing
  // is cleared.
  VARIANT reversed[N];
#pragma GCC unroll 4
  for (std::size_t i = 0; i < N; ++i) {
    VARIANT& arg = reversed[N - 1 - i];
    arg.vt = VT_BSTR;
    arg.wReserved1 = arg.wReserved2 = arg.wReserved3 = 0;
    arg.bstrVal = texts[i];
  }
  CheckHost(add_.InvokeReversed(DISPATCH_METHOD, std::span<VARIANT>(reversed, N), nullptr), "Add");
}

template void LateBoundAdd::Invoke(const BSTR (&)[2]);
template void LateBoundAdd::Invoke(const BSTR (&)[3]);
template void LateBoundAdd::Invoke(const BSTR (&)[4]);

}  // namespace corvane
