// The creatable classes of the host library and the interfaces of its type library.
#pragma once

#include <span>
#include <string_view>

#include "com/unknown.h"

namespace host::detail {

// Each makes a new object of its class with one reference (the caller's); throws std::bad_alloc.
IDispatch* NewSettingsReader();
IDispatch* NewFlowsheetIDList();
IDispatch* NewSheetConnectionList();
IDispatch* NewStreamIDList();
IDispatch* NewBlockIDList();
IDispatch* NewComponentIDList();
IDispatch* NewStreamResultSet();
IDispatch* NewStreamResultItem();
IDispatch* NewBlockResultSet();
IDispatch* NewComponentResultSet();
IDispatch* NewBlockGraphicInfo();
IDispatch* NewStreamGraphicInfo();
IDispatch* NewConnectionList();

struct HostClass {
  CLSID clsid;
  std::string_view name;  // registered as the class key's default value
  IDispatch* (*create)();
};

struct HostInterface {
  IID iid;
  std::string_view name;  // registered as the interface key's default value
};

// Every creatable class, each once.
std::span<const HostClass> HostClasses();
// Every interface of the type library, each once.
std::span<const HostInterface> HostInterfaces();
// The class with `clsid`, or null.
const HostClass* FindHostClass(REFCLSID clsid);

inline constexpr std::string_view kTypeLibraryName = "VQMapperUtils380";
inline constexpr std::string_view kTypeLibraryVersion = "1.0";

}  // namespace host::detail
