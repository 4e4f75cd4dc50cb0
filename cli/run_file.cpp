#include "cli/run_file.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace corvane::cli {

RunFile DescribeRunFile(const std::string& path, const std::string& drawing) {
  RunFile file;
  file.path = path;
  file.drawing = drawing;
  std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.c_str(), nullptr), &::free);
  if (resolved) {
    file.resolved_path = resolved.get();
  } else {
    std::error_code error;
    file.resolved_path = std::filesystem::absolute(path, error).lexically_normal().string();
    if (error) file.resolved_path = path;
  }
  struct stat info;
  if (::stat(path.c_str(), &info) == 0) {
    file.size = static_cast<std::int64_t>(info.st_size);
    file.modified = UtcTime(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
  }
  return file;
}

std::string UtcTime(std::int64_t seconds, long nanoseconds) {
  time_t whole = static_cast<time_t>(seconds);
  struct tm parts;
  if (!::gmtime_r(&whole, &parts)) return {};
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%09ldZ", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, nanoseconds);
  return text;
}

std::string UtcNow() {
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  return UtcTime(now.tv_sec, now.tv_nsec);
}

}  // namespace corvane::cli
