#include "toolkit/file_io.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "toolkit/status.h"

namespace corvane::toolkit {

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

}  // namespace

int ReadWholeFile(const std::string& path, std::string& text, std::string& reason, std::size_t spare) {
  text.clear();
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) {
    int error = errno;
    reason = SystemReason(error);
    if (error == ENOENT || error == ENOTDIR) return TK_FILE_NOT_FOUND;
    return TK_CANNOT_READ;
  }
  struct stat info;
  if (fstat(file.get(), &info) != 0) {
    reason = SystemReason(errno);
    return TK_CANNOT_READ;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not an ordinary file";
    return TK_NOT_ORDINARY_FILE;
  }
  // Read straight into the text; a file that grows meanwhile is read to its end all the same. The
  // room is made whole first: reserving after the resize would allocate and copy it all again.
  std::size_t size = 0;
  text.reserve(static_cast<std::size_t>(info.st_size) + 1 + spare);
  text.resize(static_cast<std::size_t>(info.st_size) + 1);
  for (;;) {
    if (size == text.size()) text.resize(2 * size);
    ssize_t got = ::read(file.get(), text.data() + size, text.size() - size);
    if (got < 0) {
      if (errno == EINTR) continue;
      reason = SystemReason(errno);
      text.clear();
      return TK_CANNOT_READ;
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  text.resize(size);
  return TK_OK;
}

int CreateForWriting(const std::string& path, std::string& reason) {
  Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
  if (file.get() < 0) {
    int error = errno;
    reason = error == ELOOP ? "it is a symbolic link" : error == EISDIR ? "it is a folder" : SystemReason(error);
    return -1;
  }
  struct stat info;
  if (fstat(file.get(), &info) != 0) {
    reason = SystemReason(errno);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = "it is not an ordinary file";
    return -1;
  }
  if (info.st_nlink > 1) {
    reason = "it has more than one link";
    return -1;
  }
  if (ftruncate(file.get(), 0) != 0) {
    reason = SystemReason(errno);
    return -1;
  }
  int flags = fcntl(file.get(), F_GETFL);
  if (flags >= 0) fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
  return file.release();
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace corvane::toolkit
