#include "toolkit/path_resolve.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "com/ascii.h"

namespace corvane::toolkit {

namespace {

// The parts of `given` (views of it): "\\" and "/" separate them; empty parts and "." are left out.
std::vector<std::string_view> Components(std::string_view given) {
  std::vector<std::string_view> parts;
  parts.reserve(1 + std::count_if(given.begin(), given.end(), [](char c) { return c == '/' || c == '\\'; }));
  while (!given.empty()) {
    const std::size_t end = std::min(given.find_first_of("/\\"), given.size());
    const std::string_view part = given.substr(0, end);
    if (!part.empty() && part != ".") parts.push_back(part);
    given.remove_prefix(end == given.size() ? end : end + 1);
  }
  return parts;
}

// Adds `name` to `path` as its last part.
void Append(std::string& path, std::string_view name) {
  if (!path.empty() && path != "/") path.push_back('/');
  path.append(name);
}

// The walk along a path, one part at a time. It answers for each part exactly what a lookup of the
// whole path built so far would answer (lstat, opendir, stat of it), at the cost of that part alone:
// the folder reached is held open and each part is looked up in it by its name. Where the two could
// differ it falls back to the whole path:
// - a folder reached through a symbolic link is opened again by its whole path, so the kernel counts
//   the links followed (and gives up after as many) as it would for the whole path;
// - a part that is not a folder is looked at by its whole path too; where that cannot be opened as a
//   folder (it is none, or no descriptor is left), the walk goes on by whole paths;
// - a whole path of PATH_MAX bytes or more names nothing, as the kernel refuses it;
// - the number of the descriptor held is never the name looked up, so a folder of the process's
//   own descriptors (/proc/self/fd) shows what it would show without the walk.
// At most one descriptor is held between calls, closed by the destructor.
class Walk {
 public:
  // `longest` is the longest the path walked can grow (a part matched without regard to case is as
  // long as the part).
  Walk(bool absolute, std::size_t longest) : path_(absolute ? "/" : "") { path_.reserve(longest); }
  ~Walk() { Close(); }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  // The path walked so far: the parts found, spelt as on disk.
  const std::string& Path() const { return path_; }

  // Looks `name` up in the folder reached. When it exists, the walk moves onto it (into it as a
  // folder when `enter`) and answers true; else it stays where it is and answers false.
  bool Step(std::string_view name, bool enter) {
    const std::size_t folder_size = path_.size();
    Append(path_, name);
    if (path_.size() >= PATH_MAX || !Exists(path_.c_str() + path_.size() - name.size(), enter)) {
      path_.resize(folder_size);
      return false;
    }
    return true;
  }

  // The entries of the folder reached equal to `name` without regard to case, in byte order.
  std::vector<std::string> MatchesWithoutCase(std::string_view name) const {
    std::vector<std::string> matches;
    constexpr int kListing = O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC;  // as opendir opens a folder
    // Opening "." needs leave to search the folder, which a listing by path does not: by path then.
    int listing = fd_ >= 0 ? ::openat(fd_, ".", kListing) : -1;
    if (listing < 0) listing = ::open(path_.empty() ? "." : path_.c_str(), kListing);
    if (listing < 0) return matches;
    alignas(dirent64) char entries[16384];
    for (ssize_t got; (got = ::getdents64(listing, entries, sizeof entries)) > 0;) {
      for (ssize_t at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
        at += entry->d_reclen;
        const std::string_view candidate(entry->d_name);
        if (candidate == "." || candidate == "..") continue;
        if (com::EqualNoCaseAscii(candidate, name)) matches.emplace_back(candidate);
      }
    }
    ::close(listing);
    std::sort(matches.begin(), matches.end());
    return matches;
  }

  // Whether the folder reached is a folder (as stat of its path would say).
  bool AtFolder() const {
    if (fd_ >= 0 || path_.empty()) return true;
    struct stat info;
    return ::stat(path_.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }

 private:
  static constexpr int kByPath = -1;

  // Whether `name`, the last part of path_, exists (not followed if a link); when it does and
  // `enter`, the walk holds it as its folder.
  bool Exists(const char* name, bool enter) {
    KeepNumberFree(name);
    const int folder = fd_ >= 0 ? fd_ : AT_FDCWD;
    const char* lookup = fd_ >= 0 ? name : path_.c_str();
    if (enter) {
      // A folder that is no link is entered at once; what else exists is looked at first.
      const int next = ::openat(folder, lookup, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (next >= 0) {
        Close();
        fd_ = next;
        return true;
      }
      if (errno == ENOENT) return false;
    }
    struct stat info;
    if (::fstatat(folder, lookup, &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (enter) OpenByPath();
    return true;
  }

  // Holds path_ as the folder, following every link in it; on failure the walk goes on by path.
  void OpenByPath() {
    Close();
    fd_ = ::open(path_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }

  // Moves the descriptor held to another number when `name` is its number.
  void KeepNumberFree(const char* name) {
    if (fd_ < 0 || name[0] < '1' || name[0] > '9' || name != std::to_string(fd_)) return;
    const int moved = ::fcntl(fd_, F_DUPFD_CLOEXEC, fd_ + 1);
    Close();
    fd_ = moved;
  }

  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = kByPath;
  }

  std::string path_;
  int fd_ = kByPath;
};

// `path` followed by parts[from...].
std::string Joined(std::string path, const std::vector<std::string_view>& parts, std::size_t from) {
  std::size_t size = path.size();
  for (std::size_t j = from; j < parts.size(); ++j) size += 1 + parts[j].size();
  path.reserve(size);
  for (std::size_t j = from; j < parts.size(); ++j) Append(path, parts[j]);
  return path;
}

std::string FolderName(const std::string& folder) { return folder.empty() ? "." : folder; }

}  // namespace

ResolvedPath ResolvePath(std::string_view given) {
  ResolvedPath result;
  if (given.empty()) return result;
  if (given.find('\0') != std::string_view::npos) {
    result.path = std::string(given);
    result.folder.assign(1, '.');  // by count: the compiler warns wrongly of an overlap for the literal here
    return result;
  }
  const std::vector<std::string_view> parts = Components(given);
  const bool absolute = given.front() == '/' || given.front() == '\\';

  // A path that exists as written is found by one lookup of it whole: every shorter path on the way
  // then exists too, and is what the walk below would find part by part.
  if (!parts.empty()) {
    std::string written = Joined(absolute ? "/" : "", parts, 0);
    struct stat info;
    if (written.size() < PATH_MAX && ::lstat(written.c_str(), &info) == 0) {
      const std::size_t folder_size = written.size() - parts.back().size();  // with the separator after it
      result.folder = FolderName(written.substr(0, folder_size > 1 ? folder_size - 1 : folder_size));
      result.path = std::move(written);
      result.exists = true;
      result.folder_exists = true;
      return result;
    }
  }

  Walk walk(absolute, given.size() + 1);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    const bool last = i + 1 == parts.size();
    if (last) result.folder = FolderName(walk.Path());
    bool found = walk.Step(part, !last);
    if (!found && part != "..") {
      std::vector<std::string> matches = walk.MatchesWithoutCase(part);
      if (matches.size() == 1) found = walk.Step(matches.front(), !last);
      if (matches.size() > 1) {
        for (const std::string& match : matches) Append(result.ambiguous.emplace_back(walk.Path()), match);
        result.folder = FolderName(walk.Path());
        result.path = Joined(walk.Path(), parts, i);
        return result;
      }
    }
    if (!found) {
      result.folder_exists = last && walk.AtFolder();
      result.folder = FolderName(walk.Path());
      result.path = Joined(walk.Path(), parts, i);
      return result;
    }
  }
  if (parts.empty()) result.folder = FolderName(walk.Path());
  result.path = FolderName(walk.Path());
  result.exists = true;
  result.folder_exists = true;
  return result;
}

std::string AmbiguityMessage(std::string_view given, const ResolvedPath& resolved) {
  std::string message = std::string(given) + " matches several files without regard to case:";
  for (std::size_t i = 0; i < resolved.ambiguous.size(); ++i) message += (i ? ", " : " ") + resolved.ambiguous[i];
  return message;
}

}  // namespace corvane::toolkit
