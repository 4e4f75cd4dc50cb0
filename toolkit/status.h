/* The statuses the summary-file toolkit's routines answer (toolkit/sumaccess.h).
 *
 * 0 is success; every other value is a failure, and the routine writes its reason to the log file
 * of the last TKINI2 when that unit is still attached. The values are part of the interface: keep
 * them as they are and add new ones at the end.
 */
#ifndef CORVANE_TOOLKIT_STATUS_H_
#define CORVANE_TOOLKIT_STATUS_H_

enum tk_status {
  TK_OK = 0,
  TK_BAD_ARGUMENT = 1,          /* a keyword, record length, unit or argument address not understood */
  TK_UNIT_NOT_ATTACHED = 2,     /* the unit named has no file attached (TKOPEN) */
  TK_FOLDER_NOT_FOUND = 3,      /* the folder of a path does not exist or cannot be written */
  TK_NOT_ORDINARY_FILE = 4,     /* a symbolic link, folder, device or file with several links stands at the path */
  TK_FILE_NOT_FOUND = 5,        /* the file does not exist */
  TK_CANNOT_READ = 6,           /* the file exists but cannot be read */
  TK_CANNOT_WRITE = 7,          /* the log file cannot be created or written */
  TK_SETTINGS_INVALID = 8,      /* a units or properties setting file is not valid */
  TK_UNITS_SET_UNDEFINED = 9,   /* the units set asked for is not defined in the units file */
  TK_SUMMARY_INVALID = 10,      /* the summary file is not valid */
  TK_NO_RESULTS = 11,           /* no summary file has been read (TKINI2) */
  TK_UNKNOWN_STREAM = 12,       /* the run has no stream of that ID */
  TK_UNKNOWN_BLOCK = 13,        /* the run has no block of that ID */
  TK_UNKNOWN_COMPONENT = 14,    /* the run has no component of that ID */
  TK_CLOSE_FAILED = 15,         /* the file of the unit could not be closed cleanly */
  TK_UNKNOWN_ITEM = 16,         /* the block has no column, section, profile, curve or list asked for */
  TK_INTERNAL_FAILURE = 17,     /* the toolkit ran out of memory or met a fault of its own */
  TK_AMBIGUOUS_PATH = 18        /* a path matches several files without regard to case, none exactly */
};

#ifdef __cplusplus
namespace corvane::toolkit {
/* One line saying what a status means; "unknown status" for a value not listed above. */
const char* StatusMessage(int status);
/* The largest status value listed above. */
inline constexpr int kLastStatus = TK_AMBIGUOUS_PATH;
}  // namespace corvane::toolkit
#endif

#endif /* CORVANE_TOOLKIT_STATUS_H_ */
