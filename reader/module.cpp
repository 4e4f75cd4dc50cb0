#include "reader/corvane_reader.h"

namespace corvane {

com::ModuleCount& ComponentModule() {
  static com::ModuleCount count;
  return count;
}

}  // namespace corvane
