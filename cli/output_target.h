// Where a command's output goes, decided from the path given to -o before anything is read.
//
//   "" or "-"                      standard output
//   /dev/stdout, /dev/fd/N, ...    a descriptor of the program itself (a path that ends in
//                                  /proc/<this process>/fd/N): written through, like "-"
//   a FIFO or character device     written through as it is (also through a symbolic link)
//   a regular file                 replaced by the complete output, keeping its mode; through a
//                                  symbolic link the file it points to is replaced, the link stays
//   a name that does not exist     created (the folder it names must exist); through a dangling
//                                  link, the file the link names
//   a folder                       only for a format that writes a folder of files (csv)
// Anything else (a socket, a block device, a folder for a one-file format, a regular file that
// the user may not write or that grants nobody writing, even to the superuser) is refused, before
// the import starts.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace corvane::cli {

struct OutputTarget {
  enum class Kind {
    kDescriptor,  // `descriptor`, open already (standard output for "-")
    kStream,      // `path`, a FIFO or character device: opened and written through
    kFile,        // `path`, a regular file, replaced whole (or created)
    kFolder,      // `path`, a folder, whose files the format replaces (or creates)
  };
  Kind kind = Kind::kDescriptor;
  std::string given;     // the path as the user gave it ("-" for standard output)
  std::string path;      // the node written, every link followed (kStream, kFile, kFolder)
  int descriptor = 1;    // kDescriptor
  bool exists = false;   // kFile, kFolder: the node is there already
  mode_t mode = 0;       // its permission bits when it exists
  dev_t device = 0;      // its identity when it exists
  ino_t inode = 0;

  // How messages name the output: "standard output", or the path as given.
  std::string Name() const;
  bool IsFile() const { return kind == Kind::kFile; }
};

// Resolves `given`. `folder_format`: the format writes a folder of files, so a folder (or a name
// that does not exist yet, which becomes one) is what it takes; every other format takes one
// file, a stream or a descriptor. Answers an empty text, or the problem (a usage error).
std::string ResolveOutput(std::string_view given, bool folder_format, OutputTarget& target);

// True when `input` is the very node `path` names (both exist and are the same file, whatever the
// links and spellings between them).
bool SameNode(const std::string& path, const std::string& input);

}  // namespace corvane::cli
