// `corvane merge A.db B.db... -o ALL.db`: the runs of several runs databases joined into one
// (attached one after the other, each run copied in one transaction).
//
// Every source must be a runs database of this schema version, and none may be the output; all
// are checked before anything is written, and the sources are only read. A run whose file (by
// resolved path) is in the output already is replaced when the copy was imported later, and kept
// otherwise; a failed run never replaces an imported one. A run keeps its number when it replaces
// one and gets the next free number otherwise.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace corvane::cli {

struct MergeOptions {
  std::vector<std::string> sources;
  std::string output;
  double wait_seconds = 10;
};

// Merges; what was merged is said on `out`, problems on `errors`. Exit status: 0 merged, 1 a
// source cannot be opened, 2 a source or the output is no runs database of this version (or the
// output is a source), 4 the output cannot be written.
int RunMerge(const MergeOptions& options, std::ostream& out, std::ostream& errors);

}  // namespace corvane::cli
