#include "outside/graphics.h"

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

GraphicsBinding& Graphics() {
  static GraphicsBinding binding;
  return binding;
}

}  // namespace corvane::outside
