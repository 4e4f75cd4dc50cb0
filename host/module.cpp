#include "host/detail_module.h"

namespace host::detail {

com::ModuleCount& Module() {
  static com::ModuleCount count;
  return count;
}

}  // namespace host::detail
