#include "platform/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex g_mutex;
std::string g_folder;

std::string DefaultFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/') return runtime;
  const char* temp = std::getenv("TMPDIR");
  return std::string(temp && *temp == '/' ? temp : "/tmp") + "/tovarek-" + std::to_string(getuid());
}

// The name's lock file, created when missing; -1 on failure. A name is one file name: '/' is
// written as '_'.
int OpenLockFile(const char* name) {
  if (!name || !*name) return -1;
  std::string folder = plat::LockFolder();
  mkdir(folder.c_str(), 0700);
  std::string file = folder + "/";
  for (const char* p = name; *p; ++p) file += *p == '/' ? '_' : *p;
  return open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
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
  return g_folder.empty() ? DefaultFolder() : g_folder;
}

void SetLockFolder(const std::string& hostFolder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_folder = hostFolder;
}

}  // namespace plat
