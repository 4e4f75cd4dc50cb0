#include "outside/toolkit.h"

namespace corvane::outside {

CORVANE_ROUTINE_BINDING_OBJECT(ToolkitBinding, Toolkit)

}  // namespace corvane::outside
