#include "platform/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>

#include "platform/own_folder.h"

namespace {

std::mutex g_mutex;
std::string g_folder;

// The name's lock file, created when missing; -1 on failure. A name is one file name: '/' is
// written as '_'. Only a folder of this user's own holds lock files, and a link at the file's name
// is not followed: otherwise another user could hold the mutex, or have a file made where the link
// points.
int OpenLockFile(const char* name) {
  if (!name || !*name) return -1;
  const std::string lockFolder = plat::LockFolder();
  mkdir(lockFolder.c_str(), 0700);
  const int folder = plat::OpenOwnFolder(lockFolder);
  if (folder < 0) return -1;
  std::string file;
  for (const char* p = name; *p; ++p) file += *p == '/' ? '_' : *p;
  const int fd =
      openat(folder, (file + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  close(folder);
  return fd;
}

HANDLE ToHandle(int fd) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd) + 1); }
int ToFd(HANDLE h) { return static_cast<int>(reinterpret_cast<std::intptr_t>(h) - 1); }

}  // namespace

HANDLE OpenMutexA(u32, int, const char* name) {
  int fd = OpenLockFile(name);
  if (fd < 0) return nullptr;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {  // nobody holds it: it does not exist
    close(fd);
    return nullptr;
  }
  flock(fd, LOCK_SH);
  return ToHandle(fd);
}

HANDLE CreateMutexA(void*, int, const char* name) {
  int fd = OpenLockFile(name);
  if (fd < 0) return nullptr;
  if (flock(fd, LOCK_SH) != 0) {
    close(fd);
    return nullptr;
  }
  return ToHandle(fd);
}

int ReleaseMutex(HANDLE) { return 0; }

int CloseHandle(HANDLE handle) { return handle && close(ToFd(handle)) == 0 ? 1 : 0; }

namespace plat {

std::string LockFolder() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_folder.empty() ? RunFolder("", "tovarek") : g_folder;
}

void SetLockFolder(const std::string& hostFolder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_folder = hostFolder;
}

}  // namespace plat
