// The one message table of the toolkit's statuses.
#include "toolkit/status.h"

namespace corvane::toolkit {

const char* StatusMessage(int status) {
  switch (status) {
    case TK_OK: return "success";
    case TK_BAD_ARGUMENT: return "an argument is not understood";
    case TK_UNIT_NOT_ATTACHED: return "no file is attached to the unit";
    case TK_FOLDER_NOT_FOUND: return "the folder does not exist or cannot be written";
    case TK_NOT_ORDINARY_FILE: return "the path names a symbolic link, a folder, a device or a file with several links";
    case TK_FILE_NOT_FOUND: return "the file does not exist";
    case TK_CANNOT_READ: return "the file cannot be read";
    case TK_CANNOT_WRITE: return "the log file cannot be written";
    case TK_SETTINGS_INVALID: return "a setting file is not valid";
    case TK_UNITS_SET_UNDEFINED: return "the units set is not defined in the units file";
    case TK_SUMMARY_INVALID: return "the summary file is not valid";
    case TK_NO_RESULTS: return "no summary file has been read";
    case TK_UNKNOWN_STREAM: return "the run has no such stream";
    case TK_UNKNOWN_BLOCK: return "the run has no such block";
    case TK_UNKNOWN_COMPONENT: return "the run has no such component";
    case TK_CLOSE_FAILED: return "the file could not be closed";
    case TK_UNKNOWN_ITEM: return "the block holds no such item";
    case TK_INTERNAL_FAILURE: return "the toolkit ran out of memory or met a fault of its own";
    case TK_AMBIGUOUS_PATH: return "the path matches several files without regard to case";
  }
  return "unknown status";
}

}  // namespace corvane::toolkit
