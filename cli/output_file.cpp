#include "cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "cli/exit_status.h"

namespace corvane::cli {

namespace {

std::string Why(int error) { return std::strerror(error); }

// Writes all of `bytes` to `fd`; the errno of the refusal, or 0.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// `wanted` less the umask: the mode a new file or folder gets.
mode_t NewMode(mode_t wanted) {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return wanted & ~mask;
}

WriteOutcome Refused(const std::string& name, int error) {
  if (error == EPIPE) return {WriteOutcome::Kind::kPipeClosed, {}};
  return WriteOutcome::Failed("cannot write " + name + ": " + Why(error));
}

}  // namespace

TemporaryFile::TemporaryFile(const std::string& final_path, const std::string& shown)
    : final_path_(final_path), shown_(shown.empty() ? final_path : shown) {
  std::size_t slash = final_path.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string(".") : final_path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? final_path : final_path.substr(slash + 1);
  path_ = (slash == std::string::npos ? std::string() : folder) + "." + name + ".XXXXXX";
  SignalsHeld held;
  descriptor_ = ::mkostemp(path_.data(), O_CLOEXEC);
  if (descriptor_ < 0) {
    problem_ = "cannot write " + shown_ + ": " + Why(errno);
    path_.clear();
    return;
  }
  on_signal_.emplace_back(path_, false);
}

TemporaryFile::~TemporaryFile() {
  if (!committed_) Remove();
}

void TemporaryFile::AlsoRemove(const std::string& suffix) {
  if (path_.empty()) return;
  also_.push_back(path_ + suffix);
  on_signal_.emplace_back(also_.back(), false);
}

bool TemporaryFile::Write(std::string_view bytes) {
  if (descriptor_ < 0) return false;
  if (int error = WriteAll(descriptor_, bytes); error != 0) {
    problem_ = "cannot write " + shown_ + ": " + Why(error);
    return false;
  }
  return true;
}

bool TemporaryFile::CloseDescriptor() {
  if (descriptor_ < 0) return true;
  int fd = descriptor_;
  descriptor_ = -1;
  if (::close(fd) != 0) {
    problem_ = "cannot write " + shown_ + ": " + Why(errno);
    return false;
  }
  return true;
}

bool TemporaryFile::Commit(mode_t mode) {
  if (path_.empty()) return false;
  bool ready = descriptor_ >= 0 ? ::fsync(descriptor_) == 0 && ::fchmod(descriptor_, mode) == 0
                                : ::chmod(path_.c_str(), mode) == 0;
  if (!ready) problem_ = "cannot write " + shown_ + ": " + Why(errno);
  if (!ready || !CloseDescriptor()) {
    Remove();
    return false;
  }
  if (::rename(path_.c_str(), final_path_.c_str()) != 0) {
    problem_ = "cannot write " + shown_ + ": " + Why(errno);
    Remove();
    return false;
  }
  committed_ = true;
  for (const std::string& other : also_) ::unlink(other.c_str());
  on_signal_.clear();
  return true;
}

void TemporaryFile::Remove() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  if (!path_.empty()) ::unlink(path_.c_str());
  for (const std::string& other : also_) ::unlink(other.c_str());
  on_signal_.clear();
}

int StatusAfterWriting(const WriteOutcome& outcome, int status, std::ostream& errors) {
  switch (outcome.kind) {
    case WriteOutcome::Kind::kWritten: return status;
    case WriteOutcome::Kind::kPipeClosed: return kExitPipeClosed;
    case WriteOutcome::Kind::kFailed: break;
  }
  errors << "corvane: " << outcome.problem << "\n";
  return kExitCannotWrite;
}

mode_t ModeFor(const OutputTarget& target) { return target.exists ? target.mode : NewMode(0666); }

namespace {

// A folder that does not exist yet: built hidden beside its place, renamed into place whole.
WriteOutcome WriteNewFolder(const OutputTarget& target, const std::vector<FolderFile>& files) {
  std::size_t slash = target.path.find_last_of('/');
  std::string temporary = target.path.substr(0, slash + 1) + "." + target.path.substr(slash + 1) + ".XXXXXX";
  std::vector<RemovedOnSignal> on_signal;
  {
    SignalsHeld held;
    if (!::mkdtemp(temporary.data())) return Refused(target.Name(), errno);
    on_signal.emplace_back(temporary, true);
  }
  std::vector<std::string> written;
  auto fail = [&](int error, const std::string& name) {
    for (const std::string& path : written) ::unlink(path.c_str());
    ::rmdir(temporary.c_str());
    return Refused(name, error);
  };
  for (const auto& [name, content] : files) {
    std::string path = temporary + "/" + name;
    std::string shown = target.Name() + "/" + name;
    int fd = -1;
    {
      SignalsHeld held;
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) on_signal.emplace_back(path, false);
    }
    if (fd < 0) return fail(errno, shown);
    written.push_back(path);
    int error = WriteAll(fd, content);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return fail(error, shown);
  }
  if (::chmod(temporary.c_str(), NewMode(0777)) != 0 || ::rename(temporary.c_str(), target.path.c_str()) != 0)
    return fail(errno, target.Name());
  return WriteOutcome::Written();
}

}  // namespace

WriteOutcome WriteFolder(const OutputTarget& target, const std::vector<FolderFile>& files) {
  if (target.kind != OutputTarget::Kind::kFolder) return WriteOutcome::Failed("cannot write " + target.Name() + ": it is not a folder");
  if (!target.exists) return WriteNewFolder(target, files);
  // Every file is written before any is put in place.
  std::vector<std::unique_ptr<TemporaryFile>> pending;
  std::vector<std::pair<OutputTarget, const std::string*>> streams;
  std::vector<mode_t> modes;
  for (const auto& [name, content] : files) {
    std::string shown = target.Name() + "/" + name;
    OutputTarget file;
    if (std::string problem = ResolveOutput(target.path + "/" + name, false, file); !problem.empty())
      return WriteOutcome::Failed("cannot write " + shown + ": " + problem);
    file.given = shown;
    if (!file.IsFile()) {
      streams.emplace_back(std::move(file), &content);
      continue;
    }
    pending.push_back(std::make_unique<TemporaryFile>(file.path, shown));
    modes.push_back(ModeFor(file));
    if (!pending.back()->ok() || !pending.back()->Write(content)) return WriteOutcome::Failed(pending.back()->problem());
  }
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (!pending[i]->Commit(modes[i])) return WriteOutcome::Failed(pending[i]->problem());
  }
  for (const auto& [file, content] : streams) {
    if (WriteOutcome outcome = WriteOutput(file, *content); !outcome.ok()) return outcome;
  }
  return WriteOutcome::Written();
}

OutputStream::~OutputStream() {
  if (!finished_) TakeBack();
}

bool OutputStream::Fail(int error) {
  if (failure_.ok()) failure_ = Refused(target_.Name(), error);
  return false;
}

bool OutputStream::Start() {
  started_ = true;
  switch (target_.kind) {
    case OutputTarget::Kind::kFile:
      file_ = std::make_unique<TemporaryFile>(target_.path, target_.Name());
      if (!file_->ok()) failure_ = WriteOutcome::Failed(file_->problem());
      return file_->ok();
    case OutputTarget::Kind::kStream:
      fd_ = ::open(target_.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (fd_ < 0) return Fail(errno);
      own_fd_ = true;
      break;
    case OutputTarget::Kind::kDescriptor:
      fd_ = target_.descriptor;
      break;
    case OutputTarget::Kind::kFolder:
      failure_ = WriteOutcome::Failed("cannot write " + target_.Name() + ": it is a folder");
      return false;
  }
  struct stat info;
  regular_ = ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
  size_before_ = regular_ ? info.st_size : 0;
  return true;
}

bool OutputStream::Write(std::string_view bytes) {
  if (!failure_.ok() || (!started_ && !Start())) return false;
  if (file_) {
    if (file_->Write(bytes)) return true;
    failure_ = WriteOutcome::Failed(file_->problem());
    return false;
  }
  if (int error = WriteAll(fd_, bytes); error != 0) return Fail(error);
  return true;
}

void OutputStream::TakeBack() {
  file_.reset();  // removes the temporary file
  if (fd_ >= 0 && regular_ && started_) (void)!::ftruncate(fd_, size_before_);
  if (own_fd_ && fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

WriteOutcome OutputStream::Finish() {
  if (failure_.ok() && !started_) Start();
  if (failure_.ok()) {
    if (file_) {
      if (!file_->Commit(ModeFor(target_))) failure_ = WriteOutcome::Failed(file_->problem());
    } else if (regular_ && ::fsync(fd_) != 0 && errno != EINVAL) {
      Fail(errno);
    }
  }
  if (!failure_.ok()) {
    TakeBack();
    finished_ = true;
    return failure_;
  }
  finished_ = true;
  if (own_fd_ && ::close(fd_) != 0) return Refused(target_.Name(), errno);
  fd_ = -1;
  return WriteOutcome::Written();
}

WriteOutcome WriteOutput(const OutputTarget& target, std::string_view content) {
  OutputStream output(target);
  output.Write(content);
  return output.Finish();
}

}  // namespace corvane::cli
