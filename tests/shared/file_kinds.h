#pragma once
// What may lie where a program expects one of its files, other than a regular file: made at a
// path, for tables of cases.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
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

// Runs what, which meets the file at path, and fails the test in seconds when it waits there for a
// FIFO's other end (as an open without O_NONBLOCK does) instead of refusing it: that end is then
// opened and closed until the wait ends, so that the test goes on to its end. A run that does not
// wait is never waited for. One that still waits half a minute later waits somewhere else, which
// nothing here can end: the suite stops there, saying so, rather than at its timeout.
inline void ExpectNoWaitAt(const std::filesystem::path& path, const std::function<void()>& what) {
  std::future<void> done = std::async(std::launch::async, what);
  if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "waited at " << path << " for the other end of a FIFO";
    for (int tenths = 0; done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready;
         ++tenths) {
      if (tenths == 300) {
        std::fprintf(stderr, "FAIL: still waiting after the other end of %s was opened\n",
                     path.c_str());
        std::_Exit(1);
      }
      const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) close(fd);
    }
  }
  done.get();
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
