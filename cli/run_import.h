// One run imported the way a host does, once HostSession has it open: every section in order
// (cli/sections.h), then the run closed and the reader let go. import, report and the import
// workers all import through this.
#pragma once

#include <string>

#include "cli/host_session.h"
#include "cli/import_context.h"
#include "cli/json.h"
#include "cli/json_sink.h"

namespace corvane::cli {

// Imports the run `session` has open, its document ("messages" and "errors" last) handed to `out`
// part by part as it is made, telling `observer` (may be null) what it does. `drawing` is the
// drawing as the user named it (empty: none). Answers kExitSuccess, or kExitWithErrors when some
// call failed.
int ImportOpenRun(HostSession& session, const std::string& drawing, ImportObserver* observer, JsonSink& out);
// The same into `document`, whole.
int ImportOpenRun(HostSession& session, const std::string& drawing, ImportObserver* observer, Json& document);

// The files of one run as a command names them (empty: none, or the bundled setting file).
struct RunFiles {
  std::string run, drawing, units, properties;
};

// One run imported in this process, as `import` (to JSON or CSV) and `report` do it: a session
// for `purpose`, the status line on `errors` (unless `quiet`, and only on a terminal), each call
// named there when `verbose`, the run opened and imported into `document`. Answers kExitSuccess,
// kExitWithErrors, or the status of the problem printed (the run not opened, the store); nothing
// is handed to `out` unless the run was opened.
int ImportRunHere(const std::string& purpose, const RunFiles& files, bool quiet, bool verbose, std::ostream& errors,
                  JsonSink& out);
// The same into `document`, whole.
int ImportRunHere(const std::string& purpose, const RunFiles& files, bool quiet, bool verbose, std::ostream& errors,
                  Json& document);

}  // namespace corvane::cli
