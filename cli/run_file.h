// What the runs database records about a run's file before it is imported, and the times it
// writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corvane::cli {

struct RunFile {
  std::string path;           // as the user gave it
  std::string resolved_path;  // absolute, every link followed: the run's identity in a database
  std::optional<std::int64_t> size;  // bytes, when the file could be examined
  std::string modified;       // its modification time (UtcTime), or empty
  std::string drawing;        // the drawing's path as given, or empty
};

// Describes the run at `path` (and its drawing). A file that cannot be examined keeps its
// absolute path, lexically normalised, as its resolved path, and no size or time.
RunFile DescribeRunFile(const std::string& path, const std::string& drawing);

// A time as ISO 8601 in UTC with nanoseconds: "2024-03-14T10:22:05.123456789Z".
std::string UtcTime(std::int64_t seconds, long nanoseconds);

// The current time, as UtcTime writes it.
std::string UtcNow();

}  // namespace corvane::cli
