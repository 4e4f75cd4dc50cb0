// The exit statuses of corvane, documented in the README. Scripts tell outcomes apart by them:
// never renumber.
#pragma once

namespace corvane::cli {

inline constexpr int kExitSuccess = 0;
// The run (for `draw`: the run or the drawing) could not be opened; the reason is on standard error.
inline constexpr int kExitCannotOpen = 1;
// The command line is wrong: an unknown subcommand or option, a missing argument, an output that
// would overwrite an input, an output of the wrong kind for the format.
inline constexpr int kExitUsage = 2;
// Imported, but some calls failed (listed in "errors", each such item null).
inline constexpr int kExitWithErrors = 3;
// The output could not be written (full disk, file-size limit, no permission, ...); nothing of it
// is left behind.
inline constexpr int kExitCannotWrite = 4;
// The registration store cannot be read or written, or the installation's libraries cannot be
// registered or loaded.
inline constexpr int kExitRegistration = 5;
// The reader of standard output went away (a closed pipe): the program ends as SIGPIPE ends it,
// silently; a shell shows 128 + 13.
inline constexpr int kExitPipeClosed = 141;

}  // namespace corvane::cli
