// What every command that drives the reader does first, the way a host does: the paths the
// component is given (cli/private_folder.h), the classes registered, the host settings under a key
// of its own, the reader created through the store and a run opened.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/json.h"
#include "cli/private_folder.h"
#include "com/com.h"
#include "host/vqmapper.h"

namespace corvane::cli {

class ImportObserver;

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

// One command's session with the reader, set up as above in this order: the private folder and
// the component's paths, the registration store checked, the host settings written, the reader's
// messages shown on `errors` with the user's paths (and kept, for the document), the reader
// created. Problems are printed on `errors`, each as one "corvane: " line.
class HostSession {
 public:
  HostSession(const std::string& purpose, std::ostream& errors);
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // Sets everything up for the user's files (empty: none). kExitSuccess, or the exit status of
  // the problem printed.
  int Start(const std::string& run, const std::string& units, const std::string& properties,
            const std::string& drawing);
  // Opens the run given to Start: kExitSuccess, or kExitCannotOpen after the component's message
  // and the reasons (the log is then kept). `observer` (may be null) is told of the call.
  int OpenRun(ImportObserver* observer = nullptr);

  IVQMapperReader* reader() const { return reader_.get(); }
  // Lets the reader go (it closes what it holds).
  void ReleaseReader() { reader_.reset(); }
  const ComponentPaths& paths() const { return paths_; }
  // The messages shown so far, as the document's "messages" ({"text", "icon"} each).
  Json TakeMessages() { return std::move(messages_); }

 private:
  // Prints "corvane: <problem>" and answers `status`.
  int Refuse(const std::string& problem, int status);

  std::ostream& errors_;
  PrivateFolder folder_;
  ComponentPaths paths_;
  std::string user_run_;
  SettingsKey settings_;
  Json messages_ = Json::MakeArray();
  com::MessageSink previous_sink_;
  bool sink_set_ = false;
  com::Ref<IVQMapperReader> reader_;
};

}  // namespace corvane::cli
