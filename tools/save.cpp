// save: the game's save-data files as text.
//   save show FILE
// FILE is sys\system.dat, sys\kidoku.dat or a save file File<N>.sav, told apart by its name or
// else by its size.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tools/lib/save_show.h"

namespace {

int Usage(std::FILE* to, int code) {
  std::fputs(
      "usage: save show FILE\n"
      "  prints system.dat, kidoku.dat or File<N>.sav field by field\n",
      to);
  return code;
}

int Show(const std::string& path) {
  std::error_code sizeError;
  const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
  const tools::SaveFileKind kind = tools::GuessSaveFileKind(path, sizeError ? 0 : size);
  std::vector<u8> bytes;
  errno = 0;
  if (!plat::ReadHostFileUpTo(path, tools::SaveFileReadLimit(kind), bytes)) {
    std::fprintf(stderr, "save: %s: cannot open or read: %s\n", path.c_str(), std::strerror(errno));
    return 1;
  }
  std::string error;
  if (!tools::DescribeSaveFile(kind, bytes, std::cout, error)) {
    std::fprintf(stderr, "save: %s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  if (!std::cout.flush()) {
    std::fprintf(stderr, "save: standard output: cannot write\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  plat::KeepRunningPastFileSizeLimit();
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    return Usage(stdout, 0);
  }
  if (argc != 3 || std::strcmp(argv[1], "show") != 0) return Usage(stderr, 2);
  return Show(argv[2]);
}
