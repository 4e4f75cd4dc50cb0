#include "cli/private_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "com/ascii.h"
#include "com/codepage.h"
#include "com/system.h"

namespace corvane::cli {

namespace {

// The width of the toolkit's path buffers.
constexpr std::size_t kPathWidth = 256;
// The longest folder path taken for the private folder: its longest name inside still fits.
constexpr std::size_t kLongestBase = 200;
constexpr const char* kLogName = "SFT.LOG";

std::string Why(int error) { return std::strerror(error); }

std::string Absolute(const std::string& path) {
  std::error_code ignored;
  std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  return absolute.empty() ? path : absolute.string();
}

// True when `path` (absolute, links resolved) still names itself once upper-cased, as the toolkit
// resolves a path: a component that does not exist as written is matched without regard to case,
// and must then match exactly one entry of its folder.
bool NamesItselfInUpperCase(const std::string& path) {
  std::string folder = "/";
  std::size_t start = 1;
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(start, end - start);
    const std::string upper = com::UpperAscii(name);
    const std::string next = folder == "/" ? "/" + name : folder + "/" + name;
    if (upper != name) {
      struct stat info;
      if (::lstat((folder == "/" ? "/" + upper : folder + "/" + upper).c_str(), &info) == 0) return false;
      DIR* dir = ::opendir(folder.c_str());
      if (!dir) return false;
      int matches = 0;
      while (dirent* entry = ::readdir(dir)) matches += com::UpperAscii(entry->d_name) == upper;
      ::closedir(dir);
      if (matches != 1) return false;
    }
    folder = next;
    start = end + 1;
  }
  return true;
}

bool SingleOrdinaryFile(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1;
}

// Copies the file at `from` to the new file `to` (mode 0600); an empty text, else why not.
std::string CopyFile(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Why(errno);
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    int error = errno;
    ::close(in);
    return Why(error);
  }
  static constexpr std::size_t kChunk = 1 << 20;
  std::string buffer(kChunk, '\0');
  int error = 0;
  for (;;) {
    ssize_t got = ::read(in, buffer.data(), kChunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = errno;
      break;
    }
    for (ssize_t done = 0; done < got && error == 0;) {
      ssize_t put = ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno != EINTR) error = errno;
      if (put > 0) done += put;
    }
    if (error != 0) break;
  }
  ::close(in);
  if (::close(out) != 0 && error == 0) error = errno;
  return error == 0 ? std::string() : Why(error);
}

}  // namespace

bool Expressible(std::string_view path, std::size_t width) {
  if (path.empty()) return true;
  if (path.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) return false;
  if (path.front() == ' ' || path.back() == ' ') return false;
  return com::InCodePage(path) && com::ToCodePage(path).size() <= width;
}

PrivateFolder::PrivateFolder() {
  std::vector<std::string> bases;
  if (auto tmpdir = com::Environment("TMPDIR"); tmpdir && !tmpdir->empty() && tmpdir->front() == '/')
    bases.push_back(*tmpdir);
  bases.push_back("/tmp");
  for (const std::string& base : bases) {
    char real[PATH_MAX];
    if (!::realpath(base.c_str(), real) || !Expressible(real, kLongestBase) || !NamesItselfInUpperCase(real)) continue;
    for (int n = 0; n < 100; ++n) {
      std::string candidate = std::string(real) + (real[1] ? "/" : "") + "CORVANE-" + std::to_string(::getpid()) + "-" +
                              std::to_string(n);
      SignalsHeld held;
      if (::mkdir(candidate.c_str(), 0700) == 0) {
        on_signal_.emplace_back(candidate, true);
        path_ = candidate;
        return;
      }
      if (errno != EEXIST) {
        problem_ = "cannot make a private folder in " + std::string(real) + ": " + Why(errno);
        break;
      }
    }
  }
  if (problem_.empty())
    problem_ = "cannot make a private folder whose path the component can name (in $TMPDIR or /tmp)";
}

PrivateFolder::~PrivateFolder() {
  if (temp_set_) {
    if (previous_temp_) ::setenv("TEMP", previous_temp_->c_str(), 1); else ::unsetenv("TEMP");
  }
  for (auto made = made_.rbegin(); made != made_.rend(); ++made) ::unlink(made->c_str());
  if (holds_log_ && !keep_log_) ::unlink((path_ + "/" + kLogName).c_str());
  if (!path_.empty()) ::rmdir(path_.c_str());
}

void PrivateFolder::Made(const std::string& made, const std::string& user) {
  made_.push_back(made);
  names_.emplace_back(made, user);
}

std::string PrivateFolder::SetTemp() {
  std::optional<std::string> temp = com::Environment("TEMP");
  previous_temp_ = temp;
  temp_set_ = true;
  if (!temp || temp->empty()) {
    ::setenv("TEMP", path_.c_str(), 1);
    holds_log_ = true;
    on_signal_.emplace_back(path_ + "/" + kLogName, false);
    return path_ + "/" + kLogName;
  }
  std::string log = *temp + "/" + kLogName;
  if (Expressible(*temp + "\\" + kLogName, kPathWidth)) return log;
  // A link with a plain name to the user's TEMP folder: the log still lands there.
  std::string problem;
  std::string link = LinkTo(*temp, "TEMP", problem);
  if (!link.empty()) ::setenv("TEMP", link.c_str(), 1);
  return log;
}

std::string PrivateFolder::LinkTo(const std::string& user, std::string_view name, std::string& problem) {
  std::string link = path_ + "/" + std::string(name);
  SignalsHeld held;
  if (::symlink(Absolute(user).c_str(), link.c_str()) != 0) {
    problem = "cannot make a link to " + user + " for the component: " + Why(errno);
    return {};
  }
  on_signal_.emplace_back(link, false);
  Made(link, user);
  return link;
}

std::string PrivateFolder::ForRun(const std::string& user, std::string& problem) {
  if (user.empty()) return user;
  const bool plain = Expressible(user, kPathWidth);
  if (plain && SingleOrdinaryFile(user)) return user;
  struct stat info;
  if (::stat(user.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    if (plain) return user;  // the component says it cannot open it
    return LinkTo(user, "RUN", problem);  // a link: refused as the file is
  }
  char real[PATH_MAX];
  if (::realpath(user.c_str(), real) && Expressible(real, kPathWidth) && SingleOrdinaryFile(real)) {
    names_.emplace_back(real, user);
    return real;
  }
  std::string copy = path_ + "/RUN";
  {
    SignalsHeld held;
    on_signal_.emplace_back(copy, false);
    if (std::string why = CopyFile(user, copy); !why.empty()) {
      ::unlink(copy.c_str());
      problem = "cannot copy the run " + user + " for the component: " + why;
      return {};
    }
  }
  Made(copy, user);
  return copy;
}

std::string PrivateFolder::ForSettingFile(const std::string& user, std::string_view name, std::string& problem) {
  return LinkTo(user, name, problem);
}

std::string PrivateFolder::ForDrawing(const std::string& user, std::string& problem) {
  if (user.empty() || Expressible(user, std::string::npos)) return user;
  return LinkTo(user, "DRAWING", problem);
}

std::string PrivateFolder::ForUser(std::string text) const {
  std::vector<std::pair<std::string, std::string>> names;
  for (const auto& [given, user] : names_) {
    names.emplace_back(given, user);
    if (com::UpperAscii(given) != given) names.emplace_back(com::UpperAscii(given), user);
  }
  // Longer names first, so that no name is replaced inside a longer one.
  std::stable_sort(names.begin(), names.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    bool replaced = false;
    for (const auto& [given, user] : names) {
      if (!given.empty() && text.compare(at, given.size(), given) == 0) {
        out += user;
        at += given.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[at++];
  }
  return out;
}

}  // namespace corvane::cli
