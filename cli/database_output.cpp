#include "cli/database_output.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "cli/exit_status.h"

namespace corvane::cli {

namespace {

// What SQLite may put beside a database file.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

// The whole content of the file at `path`; false when it cannot be read.
bool ReadBack(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

}  // namespace

DatabaseOutput::~DatabaseOutput() {
  if (database_) {
    database_.reset();
    if (new_file_ && !on_signal_.empty()) RemoveNewFile();
  }
}

void DatabaseOutput::RemoveNewFile() {
  ::unlink(path_.c_str());
  for (const char* companion : kCompanions) ::unlink((path_ + companion).c_str());
}

int DatabaseOutput::Open(double wait_seconds, std::ostream& errors) {
  path_ = target_.path;
  if (!target_.IsFile()) {
    built_ = std::make_unique<TemporaryFile>((std::filesystem::temp_directory_path() / "corvane.db").string(),
                                             target_.Name());
    if (!built_->ok()) {
      errors << "corvane: " << built_->problem() << "\n";
      return kExitCannotWrite;
    }
    for (const char* companion : kCompanions) built_->AlsoRemove(companion);
    path_ = built_->path();
  }
  new_file_ = target_.IsFile() && !target_.exists;
  DatabaseProblem problem;
  {
    SignalsHeld held;
    database_ = RunsDatabase::Open(path_, target_.Name(), wait_seconds, problem);
    if (new_file_) {
      on_signal_.emplace_back(path_, false);
      for (const char* companion : kCompanions) on_signal_.emplace_back(path_ + companion, false);
    }
  }
  if (!database_) {
    errors << "corvane: " << problem.message << "\n";
    if (new_file_) RemoveNewFile();
    on_signal_.clear();
    return problem.status;
  }
  return kExitSuccess;
}

int DatabaseOutput::Finish(int status, std::ostream& errors) {
  const bool nothing_written = !written_;
  if (std::string problem = database_->Close(); !problem.empty()) {
    errors << "corvane: " << problem << "\n";
    status = kExitCannotWrite;
  }
  database_.reset();
  if (new_file_ && nothing_written && status == kExitCannotWrite) RemoveNewFile();
  on_signal_.clear();
  if (!built_ || status == kExitCannotWrite) return status;
  std::string bytes;
  if (!ReadBack(path_, bytes)) {
    errors << "corvane: cannot write " << target_.Name() << ": the database built cannot be read back\n";
    return kExitCannotWrite;
  }
  WriteOutcome outcome = WriteOutput(target_, bytes);
  if (outcome.kind == WriteOutcome::Kind::kPipeClosed) return kExitPipeClosed;
  if (!outcome.ok()) {
    errors << "corvane: " << outcome.problem << "\n";
    return kExitCannotWrite;
  }
  return status;
}

}  // namespace corvane::cli
