#include "cli/output_target.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace corvane::cli {

namespace {

// Symbolic links followed before a path is taken for a loop, as the system does.
constexpr int kMaxLinks = 40;

std::string Why(int error) { return std::strerror(error); }

// `path` split into its folder and last name ("." for a bare name).
void Split(const std::string& path, std::string& folder, std::string& name) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    folder = ".";
    name = path;
  } else {
    folder = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The descriptor N of a path /proc/<this process>/fd/N, or -1.
int OwnDescriptor(const std::string& path) {
  const std::string prefix = "/proc/" + std::to_string(getpid()) + "/fd/";
  if (path.compare(0, prefix.size(), prefix) != 0) return -1;
  std::string_view digits(path);
  digits.remove_prefix(prefix.size());
  int fd = -1;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) return -1;
  return fd;
}

// Whether the user may write the file: the system says so, and the file's mode grants writing to
// someone (a file without any write permission is kept from the superuser too).
bool MayWrite(const std::string& path, const struct stat& info) {
  if (::access(path.c_str(), W_OK) != 0) return false;
  return ::geteuid() != 0 || (info.st_mode & 0222) != 0;
}

std::string SetExisting(OutputTarget& target, const std::string& path, const struct stat& info) {
  target.path = path;
  target.exists = true;
  target.mode = info.st_mode & 07777;
  target.device = info.st_dev;
  target.inode = info.st_ino;
  return {};
}

}  // namespace

std::string OutputTarget::Name() const {
  if (given.empty() || given == "-") return "standard output";
  return given;
}

std::string ResolveOutput(std::string_view given_view, bool folder_format, OutputTarget& target) {
  target = OutputTarget();
  target.given = std::string(given_view);
  if (given_view.empty() || given_view == "-") {
    target.given = "-";
    target.kind = OutputTarget::Kind::kDescriptor;
    target.descriptor = STDOUT_FILENO;
    return {};
  }
  const std::string& given = target.given;
  std::string current = given;
  // A path that ends in "/" (or names "." or "..") can only be a folder.
  std::string folder, name;
  Split(current, folder, name);
  if (name.empty() || name == "." || name == "..") {
    char resolved[PATH_MAX];
    if (!::realpath(current.c_str(), resolved)) return "the output " + given + " cannot be used: " + Why(errno);
    current = resolved;
    Split(current, folder, name);
    if (current == "/") folder = "/", name = "";
  }
  for (int links = 0; links <= kMaxLinks; ++links) {
    char resolved[PATH_MAX];
    if (!::realpath(folder.c_str(), resolved))
      return "the output " + given + " cannot be written: its folder " + folder + " " +
             (errno == ENOENT ? std::string("does not exist") : "cannot be used: " + Why(errno));
    current = name.empty() ? std::string(resolved) : Join(resolved, name);
    if (int fd = OwnDescriptor(current); fd >= 0) {
      if (::fcntl(fd, F_GETFD) < 0) return "the output " + given + " is a descriptor the program does not have open";
      target.kind = OutputTarget::Kind::kDescriptor;
      target.descriptor = fd;
      return {};
    }
    struct stat info;
    if (::lstat(current.c_str(), &info) != 0) {
      if (errno != ENOENT) return "the output " + given + " cannot be used: " + Why(errno);
      // A new file (or folder), created in a folder that must let the user write in it.
      if (::access(resolved, W_OK | X_OK) != 0)
        return "the output " + given + " cannot be created: " + Why(errno) + " (in " + resolved + ")";
      target.kind = folder_format ? OutputTarget::Kind::kFolder : OutputTarget::Kind::kFile;
      target.path = current;
      return {};
    }
    if (S_ISLNK(info.st_mode)) {
      char link[PATH_MAX];
      ssize_t length = ::readlink(current.c_str(), link, sizeof link - 1);
      if (length < 0) return "the output " + given + " cannot be used: " + Why(errno);
      std::string target_text(link, static_cast<std::size_t>(length));
      if (target_text.empty()) return "the output " + given + " is a link to nothing";
      std::string next = target_text.front() == '/' ? target_text : Join(resolved, target_text);
      Split(next, folder, name);
      if (name.empty() || name == "." || name == "..") {
        if (!::realpath(next.c_str(), link)) return "the output " + given + " cannot be used: " + Why(errno);
        Split(std::string(link), folder, name);
      }
      continue;
    }
    if (S_ISDIR(info.st_mode)) {
      if (!folder_format)
        return "the output " + given + " is a folder; this format writes one file (name a file in it)";
      if (::access(current.c_str(), W_OK | X_OK) != 0)
        return "the output folder " + given + " cannot be written: " + Why(errno);
      target.kind = OutputTarget::Kind::kFolder;
      return SetExisting(target, current, info);
    }
    if (S_ISREG(info.st_mode)) {
      if (folder_format)
        return "the output " + given + " is a file; this format writes a folder of files (name a folder)";
      if (!MayWrite(current, info))
        return "the output " + given + " cannot be written: " + Why(EACCES) + " (it is read-only)";
      if (::access(resolved, W_OK | X_OK) != 0)
        return "the output " + given + " cannot be replaced: its folder " + resolved + " cannot be written: " + Why(errno);
      target.kind = OutputTarget::Kind::kFile;
      return SetExisting(target, current, info);
    }
    if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) {
      if (folder_format)
        return "the output " + given + " is not a folder; this format writes a folder of files (name a folder)";
      target.kind = OutputTarget::Kind::kStream;
      return SetExisting(target, current, info);
    }
    return "the output " + given + " is neither a file, a FIFO, a character device nor a folder";
  }
  return "the output " + given + " cannot be used: " + Why(ELOOP);
}

bool SameNode(const std::string& path, const std::string& input) {
  struct stat a, b;
  if (path.empty() || input.empty()) return false;
  if (::stat(path.c_str(), &a) != 0 || ::stat(input.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace corvane::cli
