#include "platform/own_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/user_dirs.h"

namespace plat {

namespace {

// Makes the folder when missing (the folders above it too when `chain`), then tells whether it is
// this user's own.
bool MadeOwn(const std::string& folder, bool chain) {
  for (std::size_t slash = chain ? folder.find('/', 1) : std::string::npos;;
       slash = folder.find('/', slash + 1)) {
    mkdir(folder.substr(0, slash).c_str(), 0700);
    if (slash == std::string::npos) break;
  }
  return IsOwnFolder(folder);
}

}  // namespace

int OpenOwnFolder(const std::string& hostPath) {
  const int fd = open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st;
  if (fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
      (st.st_mode & (S_IWGRP | S_IWOTH)) == 0) {
    return fd;
  }
  if (fd >= 0) close(fd);
  return -1;
}

bool IsOwnFolder(const std::string& hostPath) {
  const int fd = OpenOwnFolder(hostPath);
  if (fd < 0) return false;
  close(fd);
  return true;
}

std::string RunFolder(const std::string& runtimeName, const std::string& name) {
  if (const std::string runtime = AbsoluteEnvironment("XDG_RUNTIME_DIR"); !runtime.empty()) {
    const std::string folder = runtimeName.empty() ? runtime : runtime + "/" + runtimeName;
    if (MadeOwn(folder, false)) return folder;
  }
  std::string temp = AbsoluteEnvironment("TMPDIR");
  if (temp.empty()) temp = "/tmp";
  const std::string shared = temp + "/" + name + "-" + std::to_string(getuid());
  if (MadeOwn(shared, false)) return shared;
  const std::string cache = XdgFolder("XDG_CACHE_HOME", ".cache");
  if (!cache.empty() && MadeOwn(cache + "/" + name, true)) return cache + "/" + name;
  return "";
}

}  // namespace plat
