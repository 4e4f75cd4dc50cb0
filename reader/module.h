// The live objects and server locks of VQCvnRead.so, which its unload query answers from.
#pragma once

#include "com/object.h"

namespace corvane {

com::ModuleCount& ComponentModule();

}  // namespace corvane
