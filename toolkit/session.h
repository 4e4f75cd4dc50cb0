// The toolkit's process-wide state: the units attached to files, the log, and the run read by the
// last successful TKINI2. The toolkit is not reentrant: one reader at a time per process.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "toolkit/settings.h"
#include "toolkit/sumaccess.h"
#include "toolkit/summary.h"

namespace corvane::toolkit {

// A file attached to a unit by TKOPEN.
struct UnitFile {
  std::string path;          // resolved (toolkit/path_resolve.h)
  bool for_writing = false;  // action "WRITE"
  int fd = -1;               // open for writing once first written
};

struct Session {
  std::unordered_map<int, UnitFile> units;
  std::optional<int> log_unit;     // the log unit of the last TKINI2
  std::optional<Summary> summary;  // the run of the last successful TKINI2
  double missing = 1e35;           // the missing-value threshold of that TKINI2
  // The setting files as last read, each with the text it was read from (the settings of an empty
  // text at first). They are the run's settings while there is a run; a TKINI2 that finds the
  // same texts again does not parse them anew, and TKCLOS keeps them for the next one.
  UnitsSettings units_settings;
  std::string units_text;
  PropertySettings property_settings;
  std::string properties_text;
  std::string units_set;           // the units set asked for, in upper case
  // The block (ID) and column of the last TKNPET call since TKINI2: the column TKPTPP answers for.
  std::string sub_column_block;
  int sub_column = 0;
};

Session& TheSession();

// Writes `line` and a line feed to the file of `file`, creating or emptying it (mode 0600, never
// through a symbolic link) on its first write. False, with the reason, when it cannot.
bool WriteLine(UnitFile& file, std::string_view line, std::string& reason);

// Detaches `unit` from its file, closing it; nothing when it is not attached.
void DetachUnit(int unit);

// Writes `line` to the log of the last TKINI2 when that unit is still attached; a log that cannot
// be written loses the line.
void LogLine(std::string_view line);

// Stores `value` in `*status` (when the address is not null) and answers it.
int SetStatus(tk_int* status, int value);
// Logs "<routine>: <message>", sets the failing status `value` and answers it.
int Refuse(tk_int* status, int value, std::string_view routine, std::string_view message);

// The run, or null after logging "<routine>: no summary file has been read" and setting
// TK_NO_RESULTS.
const Summary* Results(std::string_view routine, tk_int* status);

// A name from the code page, quoted, for the log.
std::string LogName(std::string_view code_page_text);

// The status of a routine that met an exception (TK_INTERNAL_FAILURE).
inline constexpr int kInternalFailure = 17;

// Runs `body` so that no C++ exception leaves a routine: an exception sets TK_INTERNAL_FAILURE.
template <class Body>
void Guarded(std::string_view routine, tk_int* status, Body&& body) noexcept {
  try {
    body();
  } catch (...) {
    try {
      Refuse(status, kInternalFailure, routine, "the toolkit ran out of memory or met a fault of its own");
    } catch (...) {
      if (status) *status = kInternalFailure;
    }
  }
}

}  // namespace corvane::toolkit
