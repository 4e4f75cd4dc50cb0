// What the component writes into the registration store, and takes out again.
#pragma once

#include <string>

namespace corvane {

// Registers the class, its ProgID, its default interface and the type library, with `module_path`
// as the in-process server. False when the store cannot be written.
bool RegisterComponent(const std::string& module_path);

// Removes exactly the keys RegisterComponent writes. False when the store cannot be written.
bool UnregisterComponent();

}  // namespace corvane
