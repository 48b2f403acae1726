#pragma once
// What may lie where a program expects one of its files, other than a regular file: made at a
// path, for tables of cases.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace probes {

struct FileKind {
  const char* what;
  void (*make)(const std::filesystem::path& at);
  // Whether a file name is there (a dangling link names nothing).
  bool there;
};

inline void MakeFifo(const std::filesystem::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); }

inline void MakeFolder(const std::filesystem::path& at) { std::filesystem::create_directory(at); }

// A character device, as any user can make one: a link to /dev/zero, endless zero bytes.
inline void MakeDevice(const std::filesystem::path& at) {
  std::filesystem::create_symlink("/dev/zero", at);
}

// A Unix socket, which stays after it is closed. It is made under a short name and moved: a
// socket's address holds little more than 100 bytes.
inline void MakeSocket(const std::filesystem::path& at) {
  const std::string path =
      std::filesystem::temp_directory_path().string() + "/zel_socket_" + std::to_string(::getpid());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof(address.sun_path)) << path;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0) << path;
  close(fd);
  std::filesystem::rename(path, at);
}

inline void MakeDanglingLink(const std::filesystem::path& at) {
  std::filesystem::create_symlink(at.string() + ".gone", at);
}

inline const std::vector<FileKind>& NonRegularFiles() {
  static const std::vector<FileKind> kinds = {{"a FIFO", MakeFifo, true},
                                              {"a folder", MakeFolder, true},
                                              {"a device", MakeDevice, true},
                                              {"a socket", MakeSocket, true},
                                              {"a dangling link", MakeDanglingLink, false}};
  return kinds;
}

}  // namespace probes
