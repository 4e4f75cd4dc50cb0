#include "toolkit/path_resolve.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "com/ascii.h"

namespace corvane::toolkit {

namespace {

std::vector<std::string> Components(std::string_view given) {
  std::vector<std::string> parts;
  while (!given.empty()) {
    const std::size_t end = std::min(given.find_first_of("/\\"), given.size());
    const std::string_view part = given.substr(0, end);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    given.remove_prefix(end == given.size() ? end : end + 1);
  }
  return parts;
}

std::string Join(const std::string& folder, std::string_view name) {
  std::string joined;
  joined.reserve(folder.size() + 1 + name.size());
  joined.append(folder);
  if (!folder.empty() && folder != "/") joined.push_back('/');
  joined.append(name);
  return joined;
}

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// The entries of `folder` equal to `name` without regard to case, in byte order.
std::vector<std::string> MatchesWithoutCase(const std::string& folder, std::string_view name) {
  std::vector<std::string> matches;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return matches;
  while (dirent* entry = readdir(dir)) {
    std::string_view candidate(entry->d_name);
    if (candidate == "." || candidate == "..") continue;
    if (com::EqualNoCaseAscii(candidate, name)) matches.emplace_back(candidate);
  }
  closedir(dir);
  std::sort(matches.begin(), matches.end());
  return matches;
}

}  // namespace

ResolvedPath ResolvePath(std::string_view given) {
  ResolvedPath result;
  if (given.empty()) return result;
  if (given.find('\0') != std::string_view::npos) {
    result.path = std::string(given);
    result.folder.assign(1, '.');  // by count: the compiler warns wrongly of an overlap for the literal here
    return result;
  }
  std::vector<std::string> parts = Components(given);
  const bool absolute = given.front() == '/' || given.front() == '\\';
  std::string current = absolute ? "/" : "";

  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string candidate = Join(current, part);
    bool found = Exists(candidate);
    if (!found && part != "..") {
      std::vector<std::string> matches = MatchesWithoutCase(current, part);
      if (matches.size() == 1) {
        candidate = Join(current, matches.front());
        found = Exists(candidate);
      }
      if (matches.size() > 1) {
        for (const std::string& match : matches) result.ambiguous.push_back(Join(current, match));
        result.folder = current.empty() ? "." : current;
        for (std::size_t j = i; j < parts.size(); ++j) current = Join(current, parts[j]);
        result.path = current;
        return result;
      }
    }
    if (!found) {
      const bool last = i + 1 == parts.size();
      struct stat info;
      result.folder_exists =
          last && (current.empty() || (stat(current.c_str(), &info) == 0 && S_ISDIR(info.st_mode)));
      result.folder = current.empty() ? "." : current;
      for (std::size_t j = i; j < parts.size(); ++j) current = Join(current, parts[j]);
      result.path = current;
      return result;
    }
    if (i + 1 == parts.size()) result.folder = current.empty() ? "." : current;
    current = candidate;
  }
  if (parts.empty()) result.folder = current.empty() ? "." : current;
  result.path = current.empty() ? "." : current;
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
