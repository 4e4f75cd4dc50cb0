#include "outside/graphics.h"

#include "com/codepage.h"

namespace corvane::outside {

std::optional<std::string> ZeroTerminated(std::string_view utf8) {
  if (utf8.find('\0') != std::string_view::npos) return std::nullopt;
  return com::ToCodePage(utf8);
}

CORVANE_ROUTINE_BINDING_OBJECT(GraphicsBinding, Graphics)

}  // namespace corvane::outside
