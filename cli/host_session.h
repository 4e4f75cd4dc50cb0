// What every command that drives the reader does first, the way a host does: a TEMP folder for the
// toolkit's log, the classes registered, the host settings under a key of its own, the reader
// created through the store and a run opened.
#pragma once

#include <string>

#include "com/com.h"
#include "host/vqmapper.h"

namespace corvane::cli {

// Sets TEMP to the system's temporary folder when it is unset, so the log never lands in "/".
void EnsureTemp();

// A path made absolute against the current folder (as given when that fails).
std::string Absolute(const std::string& path);

// The host settings of one command: UNITS and PROPERTIES under a key of its own
// ("Software\Corvane\<purpose>\<process id>"), removed again when the key goes out of scope.
class SettingsKey {
 public:
  explicit SettingsKey(const std::string& purpose);
  ~SettingsKey();
  SettingsKey(const SettingsKey&) = delete;
  SettingsKey& operator=(const SettingsKey&) = delete;

  // Writes the two settings, the bundled setting files where `units` or `properties` is empty.
  // Returns an empty text, or what went wrong.
  std::string Write(const std::string& units, const std::string& properties) const;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Registers what is missing (cli/installation.h) and creates a reader through the store.
// Returns an empty text, or what went wrong.
std::string CreateReader(com::Ref<IVQMapperReader>& reader);

// How OpenResultsFile went.
enum class OpenOutcome { Opened, Refused, CallFailed };

// Opens `run` in `reader` with the settings of `settings`. A refusal has been shown by the reader
// itself; a failed call leaves its description in `problem`.
OpenOutcome OpenRun(IVQMapperReader* reader, const std::string& run, const SettingsKey& settings,
                    std::string& problem);

}  // namespace corvane::cli
