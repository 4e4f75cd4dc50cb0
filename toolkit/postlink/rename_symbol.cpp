// rename-symbol LIBRARY FROM TO: renames the symbol FROM to TO in the symbol tables of the ELF
// shared library LIBRARY, in place, for a name no ordinary link can give (one with "@", which ELF
// tools read as a symbol version).
//
// The two names must have the same length and the same GNU hash, so that the string tables keep
// their layout and the library's .gnu.hash table finds TO where it found FROM; a library with a
// SysV .hash table is refused (link it with --hash-style=gnu). Exactly one dynamic symbol must be
// named FROM; the static symbol table, when present, is renamed alike. A library that already
// names TO and not FROM is left as it is. The file is rewritten through a temporary file beside it
// and a rename, so it is never left half written. Exit status 0 on success, 1 with a message on
// standard error otherwise.
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::uint32_t GnuHash(std::string_view name) {
  std::uint32_t h = 5381;
  for (unsigned char c : name) h = h * 33 + c;
  return h;
}

struct Failure {
  std::string message;
};

template <class T>
T Read(const std::vector<char>& file, std::uint64_t offset) {
  if (offset > file.size() || file.size() - offset < sizeof(T)) throw Failure{"the file is cut short"};
  T value;
  std::memcpy(&value, file.data() + offset, sizeof(T));
  return value;
}

// Renames in the symbol table of section `symbols`; answers how many symbols named `from` (and,
// in `already`, how many named `to`) it found.
int RenameIn(std::vector<char>& file, const Elf64_Ehdr& header, const Elf64_Shdr& symbols, std::string_view from,
             std::string_view to, int& already) {
  if (symbols.sh_link >= header.e_shnum) throw Failure{"a symbol table names no string table"};
  const auto strings = Read<Elf64_Shdr>(file, header.e_shoff + std::uint64_t{symbols.sh_link} * header.e_shentsize);
  if (strings.sh_offset > file.size() || file.size() - strings.sh_offset < strings.sh_size)
    throw Failure{"a string table lies beyond the file"};
  if (symbols.sh_entsize != sizeof(Elf64_Sym)) throw Failure{"a symbol table of unknown entry size"};
  int renamed = 0;
  for (std::uint64_t at = 0; at + sizeof(Elf64_Sym) <= symbols.sh_size; at += sizeof(Elf64_Sym)) {
    const auto symbol = Read<Elf64_Sym>(file, symbols.sh_offset + at);
    if (symbol.st_name >= strings.sh_size) continue;
    char* name = file.data() + strings.sh_offset + symbol.st_name;
    const std::size_t room = strings.sh_size - symbol.st_name;
    const std::string_view text(name, strnlen(name, room));
    if (text == from) {
      std::memcpy(name, to.data(), to.size());
      ++renamed;
    } else if (text == to) {
      ++already;
    }
  }
  return renamed;
}

void Rename(const std::filesystem::path& library, std::string_view from, std::string_view to) {
  if (from.size() != to.size()) throw Failure{"the names differ in length"};
  if (GnuHash(from) != GnuHash(to)) throw Failure{"the names differ in their GNU hash"};

  std::ifstream in(library, std::ios::binary);
  if (!in) throw Failure{"cannot read the library"};
  std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto header = Read<Elf64_Ehdr>(file, 0);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_ident[EI_DATA] != ELFDATA2LSB)
    throw Failure{"not a 64-bit little-endian ELF file"};
  if (header.e_shentsize != sizeof(Elf64_Shdr)) throw Failure{"section headers of unknown size"};

  int dynamic_renamed = 0, dynamic_already = 0, static_already = 0;
  for (std::uint16_t i = 0; i < header.e_shnum; ++i) {
    const auto section = Read<Elf64_Shdr>(file, header.e_shoff + std::uint64_t{i} * header.e_shentsize);
    if (section.sh_type == SHT_HASH) throw Failure{"the library has a SysV hash table: link with --hash-style=gnu"};
    if (section.sh_type == SHT_DYNSYM) dynamic_renamed += RenameIn(file, header, section, from, to, dynamic_already);
    if (section.sh_type == SHT_SYMTAB) RenameIn(file, header, section, from, to, static_already);
  }
  if (dynamic_renamed == 0 && dynamic_already == 1) return;  // renamed before
  if (dynamic_renamed != 1 || dynamic_already != 0)
    throw Failure{"expected exactly one dynamic symbol named " + std::string(from) + ", found " +
                  std::to_string(dynamic_renamed)};

  struct stat info {};
  if (stat(library.c_str(), &info) != 0) throw Failure{"cannot read the library's mode"};
  const std::filesystem::path temporary = library.string() + ".renaming";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, info.st_mode & 07777);
  if (fd < 0) throw Failure{"cannot write beside the library"};
  std::size_t written = 0;
  while (written < file.size()) {
    const ssize_t n = write(fd, file.data() + written, file.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  const bool complete = written == file.size() && fsync(fd) == 0;
  if (close(fd) != 0 || !complete || std::rename(temporary.c_str(), library.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw Failure{"cannot write the renamed library"};
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: rename-symbol LIBRARY FROM TO\n");
    return 1;
  }
  try {
    Rename(argv[1], argv[2], argv[3]);
  } catch (const Failure& failure) {
    std::fprintf(stderr, "rename-symbol: %s: %s\n", argv[1], failure.message.c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rename-symbol: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
