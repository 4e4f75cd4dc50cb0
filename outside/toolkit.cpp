#include "outside/toolkit.h"

#include <cstring>

namespace corvane::outside {

void ToolkitBinding::UseTable(const ToolkitTable& table) {
  binding_.UseLookup([&table](std::string_view symbol) -> void* {
#define CORVANE_TABLE_LOOKUP(name, text) \
  if (symbol == text) return reinterpret_cast<void*>(table.name);
    CORVANE_TOOLKIT_ROUTINES(CORVANE_TABLE_LOOKUP)
#undef CORVANE_TABLE_LOOKUP
    return nullptr;
  });
}

ToolkitBinding& Toolkit() {
  static ToolkitBinding binding;
  return binding;
}

}  // namespace corvane::outside
