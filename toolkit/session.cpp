#include "toolkit/session.h"

#include "com/codepage.h"
#include "toolkit/file_io.h"
#include "toolkit/status.h"

namespace corvane::toolkit {

static_assert(kInternalFailure == TK_INTERNAL_FAILURE, "Guarded() sets TK_INTERNAL_FAILURE");

Session& TheSession() {
  static Session session;
  return session;
}

bool WriteLine(UnitFile& file, std::string_view line, std::string& reason) {
  if (file.fd < 0) {
    file.fd = CreateForWriting(file.path, reason);
    if (file.fd < 0) return false;
  }
  std::string text;
  text.reserve(line.size() + 1);
  text.append(line).push_back('\n');
  if (!WriteAll(file.fd, text)) {
    reason = "the system refused to write";
    return false;
  }
  return true;
}

void LogLine(std::string_view line) {
  Session& session = TheSession();
  if (!session.log_unit) return;
  auto found = session.units.find(*session.log_unit);
  if (found == session.units.end()) return;
  std::string ignored;
  WriteLine(found->second, line, ignored);
}

int SetStatus(tk_int* status, int value) {
  if (status) *status = value;
  return value;
}

int Refuse(tk_int* status, int value, std::string_view routine, std::string_view message) {
  std::string line;
  line.reserve(routine.size() + 2 + message.size());
  line.append(routine).append(": ").append(message);
  LogLine(line);
  return SetStatus(status, value);
}

const Summary* Results(std::string_view routine, tk_int* status) {
  Session& session = TheSession();
  if (session.summary) return &*session.summary;
  Refuse(status, TK_NO_RESULTS, routine, "no summary file has been read");
  return nullptr;
}

std::string LogName(std::string_view code_page_text) { return "\"" + com::FromCodePage(code_page_text) + "\""; }

}  // namespace corvane::toolkit
