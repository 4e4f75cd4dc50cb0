#include "reader/module.h"

namespace corvane {

com::ModuleCount& ComponentModule() {
  static com::ModuleCount count;
  return count;
}

}  // namespace corvane
