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
// registered to these very files: a store that names another installation's libraries (or files
// that are gone) is brought back to this one's, so that the program never loads a component or host
// library of another version. Returns an empty text on success, else what went wrong.
std::string EnsureRegistered();

// Runs the DllRegisterServer (or DllUnregisterServer) entry point of `library`. Returns an empty
// text on success, else what went wrong.
std::string CallRegistrationEntry(const std::filesystem::path& library, bool register_it);

// An empty text when the registration store can be used, else what is wrong with it and, for a
// corrupt store, what to do about it.
std::string RegistrationStoreProblem();

// What the status `status` of OpenGraphicsFile means: the graphics library's own words for its
// statuses (BGRStatusMessage of the library the component uses), the reader's for 20.
std::string DrawingStatusMeaning(int status);

}  // namespace corvane::cli
