// The environment a test drives the component in, the way a host does.
//
// HostEnvironment gives the test a private registration store (CORVANE_REGISTRY in a fresh
// temporary folder) in which the built host library VQMapperUtils.so and component VQCvnRead.so
// are registered, a private TEMP folder, and a message sink that records every message shown.
// Everything is restored and removed when it goes out of scope.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "com/com.h"
#include "host/vqmapper.h"

namespace corvane::testing {

struct ShownMessage {
  std::string text;
  com::MessageIcon icon;
  bool operator==(const ShownMessage&) const = default;
};

// The build tree's folders of libraries and programs, and the source tree.
std::filesystem::path LibraryDir();
std::filesystem::path ProgramDir();
std::filesystem::path SourceDir();

class HostEnvironment {
 public:
  // `register_classes`: whether to run the two libraries' DllRegisterServer into the store.
  explicit HostEnvironment(bool register_classes = true);
  ~HostEnvironment();
  HostEnvironment(const HostEnvironment&) = delete;
  HostEnvironment& operator=(const HostEnvironment&) = delete;

  // A temporary folder for this test's files, removed at the end.
  const std::filesystem::path& Folder() const { return folder_; }
  // The TEMP folder set for this test (below Folder()).
  const std::filesystem::path& TempFolder() const { return temp_; }
  // The TMPDIR of the programs this test runs (below Folder()), unless the test gives them one:
  // what they leave in their temporary folder (the log of a refused run) goes with the test's.
  const std::filesystem::path& ProgramTempFolder() const { return program_temp_; }
  // The HostEnvironment made last of those still alive, or null.
  static const HostEnvironment* Current();
  // Messages shown so far, in order.
  const std::vector<ShownMessage>& Messages() const { return messages_; }
  void ClearMessages() { messages_.clear(); }

  // Writes `text` to a file below Folder() and returns its path.
  std::filesystem::path WriteFile(const std::string& name, const std::string& text) const;

  // Writes the host settings UNITS and PROPERTIES under `registry_path` (the bundled setting files
  // unless given).
  void WriteSettings(const std::string& registry_path, const std::string& units_file = {},
                     const std::string& properties_file = {}) const;

 private:
  std::filesystem::path folder_;
  std::filesystem::path temp_;
  std::filesystem::path program_temp_;
  const HostEnvironment* previous_current_ = nullptr;
  std::vector<ShownMessage> messages_;
  com::MessageSink previous_sink_;
  std::string previous_registry_, previous_temp_;
  bool had_registry_ = false, had_temp_ = false;
};

// A reader created through the store, as a host creates it (VQCvnRead.so, early-bound interface).
com::Ref<IVQMapperReader> CreateRegisteredReader();

// A reader created in this process from the component's static library, whose outside calls go
// through this process's binding (so a test can script the toolkit with Toolkit().UseTable).
com::Ref<IVQMapperReader> CreateInProcessReader();

// The bundled setting files.
std::filesystem::path BundledUnitsFile();
std::filesystem::path BundledPropertiesFile();

}  // namespace corvane::testing
