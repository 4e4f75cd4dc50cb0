// The platform layer in one include: types, GUIDs, BSTR, VARIANT, IUnknown and IDispatch,
// objects, late binding, class factories, the registration store, the message box, code pages and
// the few system facts the component uses.
#pragma once

#include "com/bstr.h"
#include "com/call_by_name.h"
#include "com/codepage.h"
#include "com/dispatch.h"
#include "com/factory.h"
#include "com/guid.h"
#include "com/message.h"
#include "com/object.h"
#include "com/registry.h"
#include "com/system.h"
#include "com/types.h"
#include "com/unknown.h"
#include "com/variant.h"
