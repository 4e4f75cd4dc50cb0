#include "cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corvane::cli {

std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view content) {
  std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  int fd = mkstemp(temporary.data());
  if (fd < 0) return "cannot write in " + folder.string() + ": " + std::strerror(errno);
  // Same permissions an ordinary new file would get.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    ssize_t written = write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      std::string why = std::strerror(errno);
      close(fd);
      unlink(temporary.c_str());
      return "cannot write " + path.string() + ": " + why;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  if (close(fd) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::string why = std::strerror(errno);
    unlink(temporary.c_str());
    return "cannot write " + path.string() + ": " + why;
  }
  return {};
}

}  // namespace corvane::cli
