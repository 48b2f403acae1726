#include "platform/shell.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/end_signals.h"
#include "platform/file.h"
#include "platform/folder_names.h"
#include "platform/own_folder.h"
#include "platform/png_file.h"
#include "platform/regular_file.h"
#include "platform/sjis.h"
#include "platform/user_dirs.h"

extern char** environ;

namespace plat {

namespace {

std::string DataHome() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

std::string Desktop() {
  const std::string home = HomeFolder();
  if (home.empty()) return "";
  const std::string config = XdgFolder("XDG_CONFIG_HOME", ".config");
  std::string text;
  if (std::ifstream in{config + "/user-dirs.dirs", std::ios::binary}) {
    text.resize(kUserDirsMaxBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
  }
  // A file longer than any real one is not read at all.
  std::string desktop = text.size() > kUserDirsMaxBytes ? "" : DesktopFromUserDirs(text, home);
  return desktop.empty() ? home + "/Desktop" : desktop;
}

// A desktop entry's string value: backslashes and line breaks escaped.
std::string EntryValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  return out;
}

// One argument of Exec, double-quoted with the characters the quoting reserves escaped and '%'
// doubled, so no path can add arguments or field codes.
std::string ExecArgument(const std::string& arg) {
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string SpecialFolderPath(SpecialFolder folder) {
  switch (folder) {
    case SpecialFolder::kProgramFiles:
      return DataHome();
    case SpecialFolder::kPrograms: {
      std::string data = DataHome();
      return data.empty() ? "" : data + "/applications";
    }
    case SpecialFolder::kDesktop:
      return Desktop();
    case SpecialFolder::kIcons: {
      std::string data = DataHome();
      return data.empty() ? "" : data + "/icons";
    }
  }
  return "";
}

std::string PrivateTempFolder() {
  const std::string folder = RunFolder("tovarek-setup", "tovarek-setup");
  return folder.empty() ? "" : folder + "/";
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  std::string here(4096, '\0');
  if (!getcwd(here.data(), here.size())) return path;
  return std::string(here.c_str()) + "/" + path;
}

std::string ModulePath() {
  std::string path(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return "";
  path.resize(static_cast<std::size_t>(n));
  return path;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

std::optional<u64> FreeBytes(const std::string& path) {
  std::string probe = path;
  for (;;) {
    struct statvfs vfs;
    if (statvfs(probe.c_str(), &vfs) == 0) return static_cast<u64>(vfs.f_bavail) * vfs.f_frsize;
    while (probe.size() > 1 && probe.back() == '/') probe.pop_back();
    const std::size_t slash = probe.rfind('/');
    if (slash == std::string::npos || probe == "/") return std::nullopt;
    probe.resize(slash == 0 ? 1 : slash);
  }
}

long StartProgram(const std::vector<std::string>& argv, const std::string& workingFolder) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  pid_t pid = -1;
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

int WaitForProgram(long pid) {
  const auto child = static_cast<pid_t>(pid);
  // The end signals go on to the program waited for, so that ending the waiter ends what it
  // waits for too, instead of leaving it running on its own. The child's end wakes the wait:
  // blocked, SIGCHLD stays pending even while its action is to be ignored. A signal that another
  // thread takes reaches EndSignals' flag instead, which the wait reads every tenth of a second.
  sigset_t waited, previous;
  sigemptyset(&waited);
  for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGCHLD}) sigaddset(&waited, signal);
  pthread_sigmask(SIG_BLOCK, &waited, &previous);
  const timespec tick{0, 100'000'000};
  int status = 0;
  pid_t ended;
  while ((ended = waitpid(child, &status, WNOHANG)) == 0 || (ended < 0 && errno == EINTR)) {
    if (TakeEndRequest()) kill(child, SIGTERM);
    const int signal = sigtimedwait(&waited, nullptr, &tick);
    if (signal > 0 && signal != SIGCHLD) kill(child, signal);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return ended == child && WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

bool CopyFileMode(const std::string& from, const std::string& to) {
  struct stat st;
  return stat(from.c_str(), &st) == 0 && chmod(to.c_str(), st.st_mode & 0777) == 0;
}

std::string ShortcutText(const Shortcut& s) {
  std::ostringstream entry;
  entry << "[Desktop Entry]\nType=Application\nName=" << EntryValue(s.name) << "\n";
  if (!s.comment.empty()) entry << "Comment=" << EntryValue(s.comment) << "\n";
  std::string exec = ExecArgument(s.target);
  if (!s.arguments.empty()) exec.append(" ").append(ExecArgument(s.arguments));
  entry << "Exec=" << EntryValue(exec) << "\n";
  if (!s.workingFolder.empty()) entry << "Path=" << EntryValue(s.workingFolder) << "\n";
  if (!s.icon.empty()) entry << "Icon=" << EntryValue(s.icon) << "\n";
  if (!s.categories.empty()) entry << "Categories=" << s.categories << "\n";
  entry << "Terminal=false\n";
  return entry.str();
}

namespace {

// Whether a desktop entry can hold the text: UTF-8 whose only control characters are the line
// breaks that end its lines (the others a value holds are escaped, or have no escape).
bool IsEntryText(const std::string& text) {
  return sjis::IsUtf8(text) && std::none_of(text.begin(), text.end(), [](char c) {
           return (static_cast<u8>(c) < 0x20 && c != '\n') || c == 0x7F;
         });
}

WriteFailure FailureOf(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return WriteFailure::kNoSpace;
    case EACCES:
    case EPERM:
    case EROFS:
      return WriteFailure::kNotWritable;
    case EEXIST:
    case ENOTDIR:
    case ENOENT:
    case ELOOP:
      return WriteFailure::kNoFolder;
    default:
      return WriteFailure::kOther;
  }
}

// Makes the folder of file and writes it with write; on a failure the folders made go again.
WriteFailure WriteInNewFolders(const std::string& file, const std::function<bool()>& write) {
  const std::string folder = file.substr(0, file.rfind('/'));
  const int made = CreateFolderChain(folder);
  if (made >= 0 && write()) return WriteFailure::kNone;
  const WriteFailure failure = FailureOf(errno);
  std::string path = folder;
  for (int i = 0; i < made && rmdir(path.c_str()) == 0; ++i) path.resize(path.rfind('/'));
  return failure;
}

}  // namespace

WriteFailure WriteShortcut(const std::string& file, const Shortcut& s) {
  const std::string text = ShortcutText(s);
  if (!IsEntryText(text)) return WriteFailure::kNotEntryText;
  return WriteInNewFolders(file, [&] {
    return WriteHostFileAtomic(file, {reinterpret_cast<const u8*>(text.data()), text.size()});
  });
}

WriteFailure WriteIcon(const std::string& file, const PixelMap& picture) {
  return WriteInNewFolders(file, [&] { return SavePng(file, picture); });
}

bool MarkLaunchable(const std::string& file) {
  struct stat st;
  return stat(file.c_str(), &st) == 0 &&
         chmod(file.c_str(), (st.st_mode | (st.st_mode & 0444) >> 2) & 07777) == 0;
}

int CreateFolderChain(const std::string& path) {
  int made = 0;
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (mkdir(prefix.c_str(), 0777) == 0) {
      ++made;
    } else if (const int error = errno; !IsFolder(prefix)) {
      errno = error;
      return -1;
    }
    if (slash == std::string::npos) return made;
  }
}

FolderUse CheckFolderForWriting(const std::string& path) {
  std::string folder = path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::string probe = folder;
  struct stat st;
  while (stat(probe.c_str(), &st) != 0) {
    const std::size_t slash = probe.rfind('/');
    if (errno != ENOENT || slash == std::string::npos) return FolderUse::kCannotBeMade;
    probe.resize(slash == 0 ? 1 : slash);
  }
  if (!S_ISDIR(st.st_mode)) return FolderUse::kCannotBeMade;
  if (access(probe.c_str(), W_OK | X_OK) != 0) {
    return probe == folder ? FolderUse::kNotWritable : FolderUse::kCannotBeMade;
  }
  return FolderUse::kUsable;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveEmptyFolder(const std::string& path) { return rmdir(path.c_str()) == 0; }

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The components of rel; empty when it has none or one is "." or "..".
std::vector<std::string> Components(const std::string& rel) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : rel + "/") {
    if (c != '/') {
      part += c;
    } else if (!part.empty()) {
      if (part == "." || part == "..") return {};
      parts.push_back(std::move(part));
      part.clear();
    }
  }
  return parts;
}

// The folder `name` (as spelt on disk, returned in onDisk) inside the folder fd, opened without
// following a link; fd is closed.
int Descend(int fd, const std::string& name, std::string& onDisk) {
  onDisk = EntryNameAt(fd, name);
  const int next = openat(fd, onDisk.c_str(), kFolderFlags);
  close(fd);
  return next;
}

std::string Joined(const std::string& walked, const std::string& name) {
  return walked.empty() ? name : walked + "/" + name;
}

}  // namespace

ConfinedFolder::ConfinedFolder(const std::string& root, RootLink rootLink)
    : m_fd(open(root.c_str(),
                rootLink == RootLink::kFollowed ? kFolderFlags & ~O_NOFOLLOW : kFolderFlags)) {}

ConfinedFolder::~ConfinedFolder() {
  if (m_fd >= 0) close(m_fd);
}

int ConfinedFolder::OpenParent(const std::string& rel, std::string& leaf) const {
  const std::vector<std::string> parts = Components(rel);
  if (m_fd < 0 || parts.empty()) return -1;
  int fd = dup(m_fd);
  std::string name;
  for (std::size_t i = 0; fd >= 0 && i + 1 < parts.size(); ++i) fd = Descend(fd, parts[i], name);
  if (fd >= 0) leaf = EntryNameAt(fd, parts.back());
  return fd;
}

int ConfinedFolder::OpenFolder(const std::string& rel) const {
  if (rel.empty()) return m_fd >= 0 ? dup(m_fd) : -1;
  std::string leaf;
  const int parent = OpenParent(rel, leaf);
  if (parent < 0) return -1;
  const int fd = openat(parent, leaf.c_str(), kFolderFlags);
  close(parent);
  return fd;
}

bool ConfinedFolder::RemoveFile(const std::string& rel) const {
  std::string leaf;
  int fd = OpenParent(rel, leaf);
  if (fd < 0) return false;
  struct stat st;
  bool removed = fstatat(fd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode) &&
                 unlinkat(fd, leaf.c_str(), 0) == 0;
  close(fd);
  return removed;
}

bool ConfinedFolder::Exists(const std::string& rel) const {
  std::string leaf;
  const int fd = OpenParent(rel, leaf);
  if (fd < 0) return false;
  struct stat st;
  const bool there = fstatat(fd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  close(fd);
  return there;
}

bool ConfinedFolder::RemoveEmptyFolder(const std::string& rel) const {
  std::string leaf;
  int fd = OpenParent(rel, leaf);
  if (fd < 0) return false;
  // unlinkat with AT_REMOVEDIR refuses a link and a folder that is not empty.
  bool removed = unlinkat(fd, leaf.c_str(), AT_REMOVEDIR) == 0;
  close(fd);
  return removed;
}

bool ConfinedFolder::IsForeignFolder(const std::string& rel) const {
  const int fd = OpenFolder(rel);
  if (fd < 0) return false;
  const bool foreign = !IsOwnFolderAt(fd);
  close(fd);
  return foreign;
}

int ConfinedFolder::RemoveMatching(const std::string& folderRel, const std::string& pattern,
                                   std::vector<std::string>* failed) const {
  const int fd = OpenFolder(folderRel);
  if (fd < 0) return 0;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return 0;
  }
  // Only '*' and '?' are wild: brackets and backslashes are plain characters of the name.
  std::string glob;
  for (char c : pattern) {
    if (c == '[' || c == ']' || c == '\\') glob += '\\';
    glob += c;
  }
  const auto matches = [&](const std::string& name) {
    return fnmatch(glob.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0;
  };
  std::vector<std::string> names;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    const std::string_view target = AtomicTempTarget(name);
    const bool temporary = !target.empty() && matches(std::string(target));
    struct stat st;
    if ((temporary || matches(name)) &&
        fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)) {
      names.push_back(name);
    }
  }
  int removed = 0;
  for (const std::string& name : names) {
    if (unlinkat(dirfd(dir), name.c_str(), 0) == 0) {
      ++removed;
    } else if (failed) {
      failed->push_back(folderRel.empty() ? name : folderRel + "/" + name);
    }
  }
  closedir(dir);
  return removed;
}

FilePtr ConfinedFolder::OpenFile(const std::string& rel) const {
  std::string leaf;
  const int parent = OpenParent(rel, leaf);
  if (parent < 0) return nullptr;
  const int fd = OpenRegularDescriptor(parent, leaf.c_str(), O_RDONLY | O_NOFOLLOW, nullptr);
  close(parent);
  return StreamOf(fd, "rb");
}

std::string ConfinedFolder::FirstLink(const std::string& rel) const {
  if (m_fd < 0) return ".";
  const std::vector<std::string> parts = Components(rel);
  if (parts.empty()) return rel;  // "." or ".." would leave the folder
  std::string walked;
  int fd = dup(m_fd);
  for (std::size_t i = 0; fd >= 0 && i < parts.size(); ++i) {
    const std::string name = EntryNameAt(fd, parts[i]);
    walked = Joined(walked, name);
    struct stat st;
    if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) break;  // made later, plainly
    const bool last = i + 1 == parts.size();
    if (S_ISLNK(st.st_mode) || (!last && !S_ISDIR(st.st_mode))) {
      close(fd);
      return walked;
    }
    if (last) break;
    const int next = openat(fd, name.c_str(), kFolderFlags);
    close(fd);
    fd = next;
  }
  if (fd >= 0) close(fd);
  return "";
}

std::string ConfinedFolder::OnDisk(const std::string& rel) const {
  const std::vector<std::string> parts = Components(rel);
  std::string walked;
  int fd = m_fd >= 0 ? dup(m_fd) : -1;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string name = parts[i];
    if (fd >= 0 && i + 1 < parts.size()) {
      fd = Descend(fd, parts[i], name);
    } else if (fd >= 0) {
      name = EntryNameAt(fd, parts[i]);
    }
    walked = Joined(walked, name);
  }
  if (fd >= 0) close(fd);
  return walked;
}

bool ConfinedFolder::MakeFolders(const std::string& rel, std::vector<std::string>& made) const {
  const std::vector<std::string> parts = Components(rel);
  std::string walked;
  int fd = m_fd >= 0 ? dup(m_fd) : -1;
  for (std::size_t i = 0; fd >= 0 && i < parts.size(); ++i) {
    const std::string name = EntryNameAt(fd, parts[i]);
    walked = Joined(walked, name);
    if (mkdirat(fd, name.c_str(), 0777) == 0) made.push_back(walked);
    const int next = openat(fd, name.c_str(), kFolderFlags);
    close(fd);
    fd = next;
  }
  if (fd < 0) return false;
  close(fd);
  return !parts.empty();
}

}  // namespace plat
