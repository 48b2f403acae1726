#include "platform/own_folder.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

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

// Whether no user but self has gid as primary group; false when the walk fails midway.
bool NoOtherUserHasAsPrimary(gid_t gid, uid_t self) {
  bool alone = true;
  setpwent();
  for (;;) {
    errno = 0;
    const passwd* user = getpwent();
    if (!user) break;
    alone = alone && (user->pw_gid != gid || user->pw_uid == self);
  }
  const bool walked = errno == 0 || errno == ENOENT;
  endpwent();
  return alone && walked;
}

// Whether this user is the only member of group gid. A group's members are the users it lists and
// those whose primary group it is, which no group lists (useradd -U lists nobody in the private
// group it makes): so the whole password database is walked as well. A group, a listed name or a
// walk the databases cannot answer leaves the group shared, since then nothing tells who is in
// it; so does a group this user is not in, which only programs set to run as it may use.
bool GroupOfThisUserAlone(gid_t gid) {
  const uid_t self = geteuid();
  const passwd* own = getpwuid(self);
  if (!own) return false;
  bool member = own->pw_gid == gid;
  const group* g = getgrgid(gid);
  if (!g) return false;
  std::vector<std::string> listed;
  for (char** name = g->gr_mem; *name; ++name) listed.emplace_back(*name);
  for (const std::string& name : listed) {
    const passwd* user = getpwnam(name.c_str());
    if (!user || user->pw_uid != self) return false;
    member = true;
  }
  return member && NoOtherUserHasAsPrimary(gid, self);
}

// Nobody but this user may write the folder: not others, and its group only when this user is
// that group's only member. An access list's entries are not looked at, so a folder with one is
// taken only when its group may not write (the group's bits then bound every entry).
bool WritableByThisUserAlone(int fd, const struct stat& st) {
  if (st.st_mode & S_IWOTH) return false;
  if (!(st.st_mode & S_IWGRP)) return true;
  const bool accessList = fgetxattr(fd, "system.posix_acl_access", nullptr, 0) >= 0;
  return !accessList && GroupOfThisUserAlone(st.st_gid);
}

}  // namespace

int OpenOwnFolder(const std::string& hostPath) {
  const int fd = open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0 && IsOwnFolderAt(fd)) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

bool IsOwnFolderAt(int folderFd) {
  struct stat st;
  return fstat(folderFd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         WritableByThisUserAlone(folderFd, st);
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
