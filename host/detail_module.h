// The one count of live objects and server locks of the host library.
#pragma once

#include "com/object.h"

namespace host::detail {

// Every object and class factory of this library counts itself here, and LockServer adds its
// locks, so that DllCanUnloadNow answers S_OK exactly when nothing of the library is in use.
com::ModuleCount& Module();

}  // namespace host::detail
