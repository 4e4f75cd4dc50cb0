#include "reader/host_objects.h"

#include <iterator>

namespace corvane {

BSTR LateBoundAdd::Hold(std::size_t slot, std::string_view utf8) { return HoldText(held_[slot], utf8); }

void LateBoundAdd::Invoke(std::initializer_list<BSTR> texts) {
  // Built in DISPPARAMS order (the last argument first); Invoke takes no ownership, so nothing
  // is cleared.
  VARIANT reversed[4];
  std::size_t count = 0;
  for (auto text = std::rbegin(texts); text != std::rend(texts) && count < 4; ++text, ++count) {
    reversed[count].vt = VT_BSTR;
    reversed[count].wReserved1 = reversed[count].wReserved2 = reversed[count].wReserved3 = 0;
    reversed[count].bstrVal = *text;
  }
  CheckHost(add_.InvokeReversed(DISPATCH_METHOD, std::span<VARIANT>(reversed, count), nullptr), "Add");
}

}  // namespace corvane
