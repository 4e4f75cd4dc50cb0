// The class object that creates CorvaneReader instances.
#pragma once

#include "com/object.h"

namespace corvane {

// A new class factory for CorvaneReader (one reference, owned by the caller).
IClassFactory* NewReaderFactory();

}  // namespace corvane
