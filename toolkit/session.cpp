#include "toolkit/session.h"

#include <cstring>

#include "com/codepage.h"
#include "toolkit/file_io.h"
#include "toolkit/status.h"

namespace corvane::toolkit {

static_assert(kInternalFailure == TK_INTERNAL_FAILURE, "Guarded() sets TK_INTERNAL_FAILURE");

namespace {

// A text composed of pieces, held in place while it is short: composing a log line allocates
// nothing.
class ComposedLine {
 public:
  ComposedLine& Append(std::string_view piece) {
    if (piece.empty()) return *this;
    if (large_.empty() && size_ + piece.size() <= sizeof small_) {
      std::memcpy(small_ + size_, piece.data(), piece.size());
      size_ += piece.size();
    } else {
      if (large_.empty()) large_.assign(small_, size_);
      large_.append(piece);
    }
    return *this;
  }
  std::string_view view() const { return large_.empty() ? std::string_view(small_, size_) : large_; }

 private:
  char small_[512];
  std::size_t size_ = 0;
  std::string large_;
};

}  // namespace

Session& TheSession() {
  static Session session;
  return session;
}

bool WriteLine(UnitFile& file, std::string_view line, std::string& reason) {
  if (file.fd < 0) {
    file.fd = CreateForWriting(file.path, reason);
    if (file.fd < 0) return false;
  }
  ComposedLine text;
  text.Append(line).Append("\n");
  if (!WriteAll(file.fd, text.view())) {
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
  ComposedLine line;
  line.Append(routine).Append(": ").Append(message);
  LogLine(line.view());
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
