// Reading a whole file and writing the log file, with the toolkit's statuses.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane::toolkit {

// Reads the whole file at `path` (a symbolic link is followed) into `text`, with room for `spare`
// bytes more. Answers TK_OK, or TK_FILE_NOT_FOUND, TK_NOT_ORDINARY_FILE (a folder, device or pipe)
// or TK_CANNOT_READ with the system's reason in `reason`; `text` is then empty.
int ReadWholeFile(const std::string& path, std::string& text, std::string& reason, std::size_t spare = 0);

// Creates or empties the file at `path` for writing, never through a symbolic link, created with
// mode 0600. Answers the open descriptor, or -1 with the reason in `reason` (a symbolic link, a
// folder, a device, a pipe or a file with more than one link at the path is refused: nothing
// another name stands for is emptied).
int CreateForWriting(const std::string& path, std::string& reason);

// Writes all of `bytes` to `fd`; false when the system refuses.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace corvane::toolkit
