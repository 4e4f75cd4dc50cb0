// Where the program's own installation keeps its libraries and bundled settings, and making sure
// the component and the host library are registered before a host asks for them.
#pragma once

#include <filesystem>
#include <string>

namespace corvane::cli {

// The folder of the running program (…/bin).
std::filesystem::path ProgramFolder();
// The libraries beside the program (…/lib).
std::filesystem::path LibraryFolder();
// The bundled setting files (…/share/corvane/units.cfg and properties.cfg).
std::filesystem::path BundledUnitsFile();
std::filesystem::path BundledPropertiesFile();

// Registers VQMapperUtils.so and VQCvnRead.so of this installation unless their classes are already
// registered to files that exist. Returns an empty text on success, else what went wrong.
std::string EnsureRegistered();

// Runs the DllRegisterServer (or DllUnregisterServer) entry point of `library`. Returns an empty
// text on success, else what went wrong.
std::string CallRegistrationEntry(const std::filesystem::path& library, bool register_it);

}  // namespace corvane::cli
