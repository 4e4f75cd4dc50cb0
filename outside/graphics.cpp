#include "outside/graphics.h"

#include "com/codepage.h"

namespace corvane::outside {

void GraphicsBinding::UseTable(const GraphicsTable& table) {
  binding_.UseLookup([&table](std::string_view symbol) -> void* {
#define CORVANE_TABLE_LOOKUP(name, text) \
  if (symbol == text) return reinterpret_cast<void*>(table.name);
    CORVANE_GRAPHICS_ROUTINES(CORVANE_TABLE_LOOKUP)
#undef CORVANE_TABLE_LOOKUP
    return nullptr;
  });
}

std::optional<std::string> ZeroTerminated(std::string_view utf8) {
  if (utf8.find('\0') != std::string_view::npos) return std::nullopt;
  return com::ToCodePage(utf8);
}

GraphicsBinding& Graphics() {
  static GraphicsBinding binding;
  return binding;
}

}  // namespace corvane::outside
