#include "platform/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/folder_names.h"
#include "platform/sjis.h"

namespace plat {

namespace {

// The components of a game path, each converted for the host. Split before converting: a
// Shift-JIS trail byte can be 0x5C, and an escaped backslash is a byte of a name.
std::vector<std::string> HostComponents(std::string_view gamePath) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= gamePath.size();) {
    if (i == gamePath.size() || gamePath[i] == '/' || gamePath[i] == '\\') {
      if (i > start) parts.push_back(sjis::ToUtf8(gamePath.substr(start, i - start)));
      start = ++i;
    } else {
      i += sjis::CharLen(gamePath, i);
    }
  }
  return parts;
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool EqualFoldAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (sjis::FoldAscii(a[i]) != sjis::FoldAscii(b[i])) return false;
  }
  return true;
}

// The name in folder dir that names name's entry (EntryNameAt), or name itself.
std::string MatchInFolder(const std::string& dir, const std::string& name) {
  const int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return name;
  std::string found = EntryNameAt(fd, name);
  close(fd);
  return found;
}

// result with the first `count` components appended, each after a separator.
std::string Joined(std::string result, const std::vector<std::string>& parts, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!result.empty() && result.back() != '/') result.push_back('/');
    result += parts[i];
  }
  return result;
}

// Appends each component of gamePath to result, matching the case of names on disk.
std::string Resolve(std::string result, std::string_view gamePath) {
  std::vector<std::string> parts = HostComponents(gamePath);
  // A folder whose every name exists as written resolves to itself: one look-up of the whole
  // folder in place of one a name. Most paths are of files in folders that exist.
  if (parts.size() > 1) {
    std::string folder = Joined(result, parts, parts.size() - 1);
    if (Exists(folder)) {
      result = std::move(folder);
      parts.erase(parts.begin(), parts.end() - 1);
    }
  }
  bool resolving = true;
  for (const std::string& part : parts) {
    std::string prefix = result;
    if (!result.empty() && result.back() != '/') result.push_back('/');
    std::string candidate = result + part;
    if (resolving && part != "." && part != ".." && !Exists(candidate)) {
      std::string match = MatchInFolder(prefix.empty() ? "." : prefix, part);
      candidate = result + match;
      resolving = match != part;
    }
    result = std::move(candidate);
  }
  return result;
}

}  // namespace

std::string EntryNameAt(int folderFd, const std::string& name) {
  struct stat st;
  if (fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return name;
  const int fd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = fd >= 0 ? fdopendir(fd) : nullptr;
  if (!d) {
    if (fd >= 0) close(fd);
    return name;
  }
  std::string found = name;
  while (dirent* e = readdir(d)) {
    if (EqualFoldAscii(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

std::string HostPath(std::string_view gamePath) {
  const bool absolute = !gamePath.empty() && gamePath[0] == '/';
  return Resolve(absolute ? "/" : "", gamePath);
}

std::string HostPathIn(const std::string& hostFolder, std::string_view gamePath) {
  return Resolve(hostFolder, gamePath);
}

std::string NameInFolder(const std::string& hostFolder, const std::string& name) {
  return hostFolder + "/" + MatchInFolder(hostFolder, name);
}

bool IsContainedPath(std::string_view gamePath) {
  if (gamePath.empty() || gamePath[0] == '/' || gamePath[0] == '\\') return false;
  if (gamePath.size() >= 2 && gamePath[1] == ':') return false;
  for (const std::string& part : HostComponents(gamePath)) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace plat
