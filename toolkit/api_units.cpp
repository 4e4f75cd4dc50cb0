// TKOPEN and TKCLFL: attaching files to units and detaching them.
#include <sys/stat.h>
#include <unistd.h>

#include "com/ascii.h"
#include "com/codepage.h"
#include "toolkit/path_resolve.h"
#include "toolkit/records.h"
#include "toolkit/session.h"
#include "toolkit/status.h"
#include "toolkit/sumaccess.h"

namespace corvane::toolkit {

namespace {

// Closes the file of a unit; false when the system reports a failure.
bool CloseUnitFile(UnitFile& file) {
  bool closed = true;
  if (file.fd >= 0) closed = ::close(file.fd) == 0;
  file.fd = -1;
  return closed;
}

}  // namespace

void DetachUnit(int unit) {
  Session& session = TheSession();
  auto found = session.units.find(unit);
  if (found == session.units.end()) return;
  CloseUnitFile(found->second);
  session.units.erase(found);
}

}  // namespace corvane::toolkit

using namespace corvane::toolkit;

extern "C" TK_API void TKOPEN(tk_int* unit, char* path, tk_width path_width, char* access, tk_width access_width,
                              char* form, tk_width form_width, tk_int* record_length, char* status_word,
                              tk_width status_width, char* action, tk_width action_width, tk_int* status) {
  Guarded("TKOPEN", status, [&] {
    if (!unit) return (void)Refuse(status, TK_BAD_ARGUMENT, "TKOPEN", "no unit given");
    const std::string name = "TKOPEN";
    const std::string unit_text = "unit " + std::to_string(*unit);
    const std::string access_word = com::UpperAscii(FieldText(access, access_width));
    const std::string form_word = com::UpperAscii(FieldText(form, form_width));
    const std::string open_word = com::UpperAscii(FieldText(status_word, status_width));
    const std::string action_word = com::UpperAscii(FieldText(action, action_width));
    if (access_word != "SEQUENTIAL")
      return (void)Refuse(status, TK_BAD_ARGUMENT, name, unit_text + ": the access " + LogName(access_word) + " is not understood");
    if (form_word != "FORMATTED")
      return (void)Refuse(status, TK_BAD_ARGUMENT, name, unit_text + ": the form " + LogName(form_word) + " is not understood");
    if (open_word != "UNKNOWN" && open_word != "OLD")
      return (void)Refuse(status, TK_BAD_ARGUMENT, name, unit_text + ": the status " + LogName(open_word) + " is not understood");
    if (action_word != "WRITE" && action_word != "READ")
      return (void)Refuse(status, TK_BAD_ARGUMENT, name, unit_text + ": the action " + LogName(action_word) + " is not understood");
    if (!record_length || *record_length < 1)
      return (void)Refuse(status, TK_BAD_ARGUMENT, name, unit_text + ": the record length must be above 0");
    const std::string given = com::FromCodePage(FieldText(path, path_width));
    if (given.empty()) return (void)Refuse(status, TK_BAD_ARGUMENT, name, unit_text + ": no path given");
    if (given.find('\0') != std::string::npos)
      return (void)Refuse(status, TK_FILE_NOT_FOUND, name, unit_text + ": a path holding a zero character names no file");

    ResolvedPath resolved = ResolvePath(given);
    if (!resolved.ambiguous.empty())
      return (void)Refuse(status, TK_AMBIGUOUS_PATH, name, unit_text + ": " + AmbiguityMessage(given, resolved));
    const bool for_writing = action_word == "WRITE";
    if (resolved.exists) {
      struct stat info;
      if (lstat(resolved.path.c_str(), &info) != 0)
        return (void)Refuse(status, TK_FILE_NOT_FOUND, name, unit_text + ": " + resolved.path + " does not exist");
      if (S_ISLNK(info.st_mode))
        return (void)Refuse(status, TK_NOT_ORDINARY_FILE, name, unit_text + ": " + resolved.path + " is a symbolic link");
      if (S_ISDIR(info.st_mode))
        return (void)Refuse(status, TK_NOT_ORDINARY_FILE, name, unit_text + ": " + resolved.path + " is a folder");
      if (!S_ISREG(info.st_mode))
        return (void)Refuse(status, TK_NOT_ORDINARY_FILE, name, unit_text + ": " + resolved.path + " is not an ordinary file");
      if (info.st_nlink > 1)
        return (void)Refuse(status, TK_NOT_ORDINARY_FILE, name, unit_text + ": " + resolved.path + " has more than one link");
    } else if (open_word == "OLD") {
      return (void)Refuse(status, TK_FILE_NOT_FOUND, name, unit_text + ": " + resolved.path + " does not exist");
    } else if (!resolved.folder_exists) {
      return (void)Refuse(status, TK_FOLDER_NOT_FOUND, name, unit_text + ": the folder of " + resolved.path + " does not exist");
    } else if (for_writing && ::access(resolved.folder.c_str(), W_OK | X_OK) != 0) {
      return (void)Refuse(status, TK_FOLDER_NOT_FOUND, name, unit_text + ": " + resolved.path + " cannot be created in " + resolved.folder);
    }

    DetachUnit(*unit);
    UnitFile file;
    file.path = std::move(resolved.path);
    file.for_writing = for_writing;
    TheSession().units.emplace(*unit, std::move(file));
    SetStatus(status, TK_OK);
  });
}

extern "C" TK_API void TKCLFL(tk_int* unit, tk_int* status) {
  Guarded("TKCLFL", status, [&] {
    if (!unit) return (void)Refuse(status, TK_BAD_ARGUMENT, "TKCLFL", "no unit given");
    Session& session = TheSession();
    auto found = session.units.find(*unit);
    if (found == session.units.end()) return (void)SetStatus(status, TK_OK);
    const bool closed = CloseUnitFile(found->second);
    const std::string path = found->second.path;
    session.units.erase(found);
    if (session.log_unit == *unit) session.log_unit.reset();
    if (!closed)
      return (void)Refuse(status, TK_CLOSE_FAILED, "TKCLFL", "unit " + std::to_string(*unit) + ": " + path +
                                                               " could not be closed cleanly");
    SetStatus(status, TK_OK);
  });
}
