// The registration store file: locating it, reading it (once for as long as it stays the same
// file), and replacing it whole on every change. The text form is described in
// docs/registry-format.md.
#include "com/registry.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <set>

#include "com/detail_registry_format.h"
#include "com/system.h"
#include "com/unknown.h"

namespace com::registry {
namespace {

using detail::Fold;
using detail::Key;
using detail::NormalPath;
using detail::Store;

constexpr char kSource[] = "registration store";
constexpr mode_t kFileMode = 0600;
constexpr mode_t kFolderMode = 0700;

std::string SystemError(int error) { return std::strerror(error); }

// Leaves `what` as this thread's error description, for the failure the caller answers.
void Describe(const std::string& what) { SetErrorDescription(kSource, what); }

std::string HomeFolder() {
  if (auto home = Environment("HOME"); home && !home->empty()) return *home;
  struct passwd entry;
  struct passwd* found = nullptr;
  char buffer[4096];
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}

// Closes a file descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now; false when closing reports an error (a write that did not reach the file).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

enum class Read { kStore, kUnreadable, kForeign };

// What tells one state of the store file from another: a file replaced, rewritten or touched
// differs in one of these. A missing file is its own state.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{}, changed{};

  static FileIdentity Of(const struct stat& info) {
    return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
  }
  bool operator==(const FileIdentity& other) const {
    auto same = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           same(modified, other.modified) && same(changed, other.changed);
  }
};

std::string ForeignFile(const std::string& path) {
  return "The registration store " + path + " is corrupt (it is not in the store's text form); it is left as it is";
}

// The store in the file at `path`, and the identity of the file read; a missing file is an empty
// store.
Read Load(const std::string& path, Store* store, FileIdentity* identity = nullptr) {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    if (errno == ENOENT) {
      store->clear();
      if (identity) *identity = FileIdentity();
      return Read::kStore;
    }
    Describe("Cannot read the registration store " + path + ": " + SystemError(errno));
    return Read::kUnreadable;
  }
  struct stat info;
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    Describe("The registration store " + path + " is not an ordinary file");
    return Read::kUnreadable;
  }
  if (identity) *identity = FileIdentity::Of(info);
  std::string text;
  char chunk[8192];
  for (;;) {
    const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      Describe("Cannot read the registration store " + path + ": " + SystemError(errno));
      return Read::kUnreadable;
    }
    text.append(chunk, static_cast<std::size_t>(got));
  }
  std::optional<Store> parsed = detail::ParseStore(text);
  if (!parsed) {
    Describe(ForeignFile(path));
    return Read::kForeign;
  }
  *store = std::move(*parsed);
  return Read::kStore;
}

// The store as readers see it: read from the file once, and again only when the file at the path
// is no longer the one read (another identity, another path). A store that cannot be read is read
// again every time; a foreign file reports itself every time, as a fresh read would.
class ReadStore {
 public:
  // The store at `path`, or null with the failure described.
  std::shared_ptr<const Store> Get(const std::string& path) {
    std::lock_guard<std::mutex> guard(lock_);
    struct stat info;
    FileIdentity now;
    if (::stat(path.c_str(), &info) == 0)
      now = FileIdentity::Of(info);
    else if (errno != ENOENT)
      return Reload(path);  // describes why it cannot be read
    if (!store_ && !foreign_) return Reload(path);
    if (path != path_ || !(now == identity_)) return Reload(path);
    if (foreign_) Describe(ForeignFile(path));
    return store_;
  }

 private:
  std::shared_ptr<const Store> Reload(const std::string& path) {
    auto store = std::make_shared<Store>();
    FileIdentity identity;
    const Read read = Load(path, store.get(), &identity);
    store_.reset();
    foreign_ = read == Read::kForeign;
    path_ = path;
    identity_ = identity;
    if (read == Read::kStore) store_ = std::move(store);
    return store_;
  }

  std::mutex lock_;
  std::string path_;
  FileIdentity identity_;
  std::shared_ptr<const Store> store_;  // null before the first read and when not a store
  bool foreign_ = false;
};

ReadStore& Readers() {
  static ReadStore* store = new ReadStore();  // never destroyed: readers may run at exit
  return *store;
}

// Creates the missing folders above `path` with mode 0700.
bool MakeParents(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), kFolderMode) == 0 || errno == EEXIST) continue;
    Describe("Cannot create the folder " + folder + ": " + SystemError(errno));
    return false;
  }
  return true;
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = ::write(fd, text.data(), text.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

// Writes `store` to a new file beside `path` and renames it over `path`.
bool Save(const std::string& path, const Store& store) {
  const std::string text = detail::PrintStore(store);
  std::string temporary = path + ".XXXXXX";
  Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (file.get() < 0) {
    Describe("Cannot write the registration store " + path + ": " + SystemError(errno));
    return false;
  }
  const bool written = ::fchmod(file.get(), kFileMode) == 0 && WriteAll(file.get(), text) &&
                       ::fsync(file.get()) == 0 && file.Close();
  const int error = errno;
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    const int rename_error = written ? errno : error;
    ::unlink(temporary.c_str());
    Describe("Cannot write the registration store " + path + ": " + SystemError(rename_error));
    return false;
  }
  return true;
}

std::mutex& ProcessLock() {
  static std::mutex lock;
  return lock;
}

// Reads the store, lets `change` alter it (returning whether it did), and writes it back; false
// when the store cannot be read, parsed or written. Writers in this process and in others take
// turns, so no change is lost.
template <class Change>
bool Modify(Change change) {
  try {
    const std::string path = StorePath();
    if (path.empty()) {
      Describe("No place for the registration store: neither CORVANE_REGISTRY nor a home folder is known");
      return false;
    }
    std::lock_guard<std::mutex> guard(ProcessLock());
    if (!MakeParents(path)) return false;
    const std::string lock_path = path + ".lock";
    Descriptor lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kFileMode));
    if (lock.get() < 0 || ::flock(lock.get(), LOCK_EX) != 0) {
      Describe("Cannot lock the registration store " + lock_path + ": " + SystemError(errno));
      return false;
    }
    Store store;
    if (Load(path, &store) != Read::kStore) return false;
    if (!change(store)) return true;
    return Save(path, store);
  } catch (...) {
    return false;  // out of memory: nothing was written
  }
}

// The key of `path` in `store`, creating it and its parents.
Key& MakeKey(Store& store, std::string_view path) {
  std::string partial;
  Key* key = nullptr;
  for (std::string_view name : detail::SplitPath(path)) {
    if (!partial.empty()) partial.push_back('\\');
    partial += name;
    key = &store[Fold(partial)];
    if (key->path.empty()) key->path = partial;
  }
  return *key;
}

bool StartsWithKey(const std::string& folded, const std::string& prefix) {
  return folded.size() > prefix.size() && folded.compare(0, prefix.size(), prefix) == 0 &&
         folded[prefix.size()] == '\\';
}

}  // namespace

std::string StorePath() {
  if (auto path = Environment("CORVANE_REGISTRY"); path && !path->empty()) return *path;
  if (auto config = Environment("XDG_CONFIG_HOME"); config && !config->empty() && config->front() == '/')
    return *config + "/corvane/registry";
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/.config/corvane/registry";
}

std::string StoreProblem(bool* corrupt) {
  if (corrupt) *corrupt = false;
  try {
    const std::string path = StorePath();
    if (path.empty()) return "No place for the registration store: neither CORVANE_REGISTRY nor a home folder is known";
    Store store;
    const Read read = Load(path, &store);
    if (read == Read::kStore) return {};
    if (corrupt) *corrupt = read == Read::kForeign;
    return TakeErrorDescription();
  } catch (const std::bad_alloc&) {
    return "Out of memory";
  }
}

std::optional<std::string> GetValue(std::string_view key, std::string_view name) {
  try {
    const std::string path = StorePath();
    if (path.empty()) return std::nullopt;
    const std::shared_ptr<const Store> store = Readers().Get(path);
    if (!store) return std::nullopt;
    const auto found = store->find(Fold(NormalPath(key)));
    if (found == store->end()) return std::nullopt;
    const std::string folded_name = Fold(name);
    for (const detail::Value& v : found->second.values) {
      if (Fold(v.name) == folded_name) return v.data;
    }
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

bool SetValue(std::string_view key, std::string_view name, std::string_view value) {
  if (NormalPath(key).empty()) {
    Describe("A value needs a key to stand under");
    return false;
  }
  return Modify([&](Store& store) {
    Key& target = MakeKey(store, key);
    const std::string folded_name = Fold(name);
    for (detail::Value& v : target.values) {
      if (Fold(v.name) == folded_name) {
        v.data = std::string(value);
        return true;
      }
    }
    target.values.push_back({std::string(name), std::string(value)});
    return true;
  });
}

bool DeleteTree(std::string_view key) {
  const std::string folded = Fold(NormalPath(key));
  if (folded.empty()) {
    Describe("The whole registration store cannot be deleted as one key");
    return false;
  }
  return Modify([&](Store& store) {
    bool removed = false;
    for (auto it = store.lower_bound(folded); it != store.end();) {
      if (it->first != folded && !StartsWithKey(it->first, folded)) {
        // Keys below `folded` sort right after it, but a sibling such as "a-b" may sort between.
        if (it->first.compare(0, folded.size(), folded) != 0) break;
        ++it;
        continue;
      }
      it = store.erase(it);
      removed = true;
    }
    return removed;
  });
}

std::vector<std::string> SubKeys(std::string_view key) {
  std::vector<std::string> names;
  try {
    const std::string path = StorePath();
    if (path.empty()) return names;
    const std::shared_ptr<const Store> store = Readers().Get(path);
    if (!store) return names;
    const std::string folded = Fold(NormalPath(key));
    const std::size_t depth = detail::SplitPath(folded).size();
    std::set<std::string> seen;
    for (auto it = folded.empty() ? store->begin() : store->lower_bound(folded); it != store->end(); ++it) {
      if (!folded.empty() && it->first.compare(0, folded.size(), folded) != 0) break;
      if (!folded.empty() && !StartsWithKey(it->first, folded)) continue;
      const std::vector<std::string_view> parts = detail::SplitPath(it->second.path);
      if (parts.size() <= depth) continue;
      if (seen.insert(Fold(parts[depth])).second) names.emplace_back(parts[depth]);
    }
  } catch (const std::bad_alloc&) {
    names.clear();
  }
  return names;
}

}  // namespace com::registry
