// The one table of the library's status messages.
#include "bkpread/bkpread.h"

extern "C" const char* BGRStatusMessage(bgr_short status) {
  switch (status) {
    case BGR_OK: return "success";
    case BGR_NOT_LOADED: return "no drawing is loaded";
    case BGR_NOT_FOUND: return "no such block, stream or line in the drawing";
    case BGR_NO_SEGMENT: return "the segment index lies outside the stream's line";
    case BGR_NULL_RECORD: return "no record was given to fill";
    case BGR_BAD_LAYOUT: return "the caller asked for a record layout this library does not serve";
    case BGR_CANNOT_READ: return "the drawing file is missing, not an ordinary file, or cannot be read";
    case BGR_NOT_JSON: return "the drawing file is not valid JSON";
    case BGR_NOT_A_DRAWING: return "the drawing file has a member that is missing, unknown or of the wrong type";
    case BGR_TEXT_TOO_LONG: return "a name, title, icon name or text is longer than its record field";
    case BGR_TOO_MANY: return "more than 32767 flowsheets, streams or segments of one line";
    case BGR_DUPLICATE: return "a flowsheet, block or stream is listed twice";
    case BGR_WRONG_FLOWSHEET: return "a block or stream ID does not place it in its flowsheet";
    case BGR_OUT_OF_RANGE: return "a number does not fit its field";
    case BGR_OUT_OF_MEMORY: return "the drawing does not fit in memory";
  }
  return "unknown status";
}
