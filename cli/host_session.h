// What every command that drives the reader does first, the way a host does: the paths the
// component is given (cli/private_folder.h), the classes registered, the host settings under a key
// of its own, the reader created through the store and a run opened.
#pragma once

#include <string>
#include <vector>

#include "cli/private_folder.h"
#include "com/com.h"
#include "host/vqmapper.h"

namespace corvane::cli {

// The files of one command as the component is to be given them, and the toolkit's log.
struct ComponentPaths {
  std::string log;         // as the user knows it
  std::string run;         // empty when the command has no run
  std::string units;       // the setting files (the bundled ones unless the user named others)
  std::string properties;
  std::string drawing;     // empty when the command has no drawing
};

// Sets TEMP and makes the paths of the user's files the component can name. Answers an empty
// text, or the problem.
std::string PreparePaths(PrivateFolder& folder, const std::string& run, const std::string& units,
                         const std::string& properties, const std::string& drawing, ComponentPaths& paths);

// What corvane adds, line by line, when the component refused to open `user_run`: the lines the
// toolkit logged to `log` (and where it is), or, when it logged nothing, what is wrong with the
// run as the program sees it. Paths are the user's.
std::vector<std::string> RefusalReasons(const PrivateFolder& folder, const std::string& log, const std::string& user_run);

// The host settings of one command: UNITS and PROPERTIES under a key of its own
// ("Software\Corvane\<purpose>\<process id>"), removed again when the key goes out of scope.
class SettingsKey {
 public:
  explicit SettingsKey(const std::string& purpose);
  ~SettingsKey();
  SettingsKey(const SettingsKey&) = delete;
  SettingsKey& operator=(const SettingsKey&) = delete;

  // Writes the two settings, the paths of the setting files as given. Returns an empty text, or
  // what went wrong.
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
