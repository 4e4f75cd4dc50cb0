// `corvane import-worker`: what each worker process of an import into a database runs
// (cli/import_runs.h starts them; cli/worker_process.h says how they are wired).
//
// It reads kTask frames from standard input, one run each, and imports each run in turn through
// its own reader (one reader per process), answering on descriptor 3 with that run's frames
// (cli/frames.h): the lines its import prints, each reader call as it is made, the items done,
// the run's tables and, last, its exit status. It ends when its input ends (status 0), or when its
// answers can no longer be sent (status 4).
#pragma once

#include <string>

namespace corvane::cli {

struct WorkerOptions {
  std::string units;       // the setting files, or empty for the bundled ones
  std::string properties;
};

int RunImportWorker(const WorkerOptions& options);

// The task frame for a run at `run` with the drawing `drawing` (empty: none).
std::string TaskFrame(const std::string& run, const std::string& drawing);

}  // namespace corvane::cli
