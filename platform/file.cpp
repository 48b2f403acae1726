/*
 * Reads, writes, renames and sweeps files on the host. Functions taking a game path convert it
 * with HostPath, and the whole-file reads and writes then share the host-path code. Reads go
 * through OpenRegularFile; a whole-file write fills a temporary file beside its target in
 * WriteThenRename and moves it into place. The process id in the temporary name keeps running
 * programs apart, and its digits let RemoveAtomicTempFiles recognise leftovers.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/paths.h"
#include "platform/regular_file.h"

namespace plat {
namespace {
constexpr std::string_view kTempMark = ".tmp";

// Both names share a folder, so the rename replaces the target in one step; on failure the old
// target stays and the temporary file is removed.
bool WriteThenRename(const std::string& target, std::span<const u8> data, bool waitForDisk) {
  const std::string temp = AtomicTempName(target);
  // Made new: a link or file planted at the temporary name is never written through.
  std::FILE* f = CreateNewFile(temp).release();
  if (!f) return false;
  // fwrite must not be handed the null pointer of an empty span.
  bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // Each call stands left of && so that it runs even after an earlier failure. The flush comes
  // before fsync, which covers only what has left the stdio buffer.
  ok = (std::fflush(f) == 0) && ok;
  if (waitForDisk) ok = (fsync(fileno(f)) == 0) && ok;
  // Closing can report a late write error, so it is checked before the rename.
  ok = (std::fclose(f) == 0) && ok;
  if (ok && std::rename(temp.c_str(), target.c_str()) == 0) return true;
  std::remove(temp.c_str());
  return false;
}

// Whether the file holds exactly these bytes.
bool HoldsBytes(const std::string& hostPath, std::span<const u8> data) {
  std::vector<u8> held;
  // The extra byte exposes a longer file: for 100 bytes of data a 5000-byte file reads as 101, and
  // the lengths differ.
  return ReadHostFileUpTo(hostPath, data.size() + 1, held) &&
         std::equal(held.begin(), held.end(), data.begin(), data.end());
}

}  // namespace

FilePtr OpenFile(std::string_view gamePath) { return OpenRegularFile(HostPath(gamePath), nullptr); }

FilePtr OpenRegularFile(const std::string& hostPath, bool* notRegular) {
  return StreamOf(OpenRegularDescriptor(AT_FDCWD, hostPath.c_str(), O_RDONLY, notRegular), "rb");
}

FilePtr CreateNewFile(const std::string& hostPath) {
  // The result is not checked: O_EXCL makes the open fail if anything still has the name.
  unlink(hostPath.c_str());
  const int fd = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  return StreamOf(fd, "wb");
}

std::optional<u64> FileSize(std::FILE* f) {
  struct stat st;
  if (fstat(fileno(f), &st) != 0) return std::nullopt;
  return static_cast<u64>(st.st_size);
}

bool ReadWholeFile(std::string_view gamePath, std::vector<u8>& out) {
  return ReadWholeHostFile(HostPath(gamePath), out);
}

bool ReadWholeHostFile(const std::string& hostPath, std::vector<u8>& out) {
  FilePtr f = OpenRegularFile(hostPath, nullptr);
  if (!f) return false;
  std::optional<u64> size = FileSize(f.get());
  if (!size) return false;
  out.resize(*size);
  // A file that shrank after its size was taken gives a short read, hence false; an empty file
  // compares 0 with 0 and succeeds.
  return std::fread(out.data(), 1, out.size(), f.get()) == out.size();
}

bool ReadFileUpTo(std::string_view gamePath, std::size_t limit, std::vector<u8>& out) {
  return ReadHostFileUpTo(HostPath(gamePath), limit, out);
}

// The buffer grows with what is read, not with the size the file's status claims.
bool ReadHostFileUpTo(const std::string& hostPath, std::size_t limit, std::vector<u8>& out) {
  out.clear();
  FilePtr f = OpenRegularFile(hostPath, nullptr);
  if (!f) return false;
  constexpr std::size_t kStep = 64 * 1024;
  while (out.size() < limit) {
    const std::size_t had = out.size();
    // With a limit of 100000 the first round asks for 65536 bytes and the second for 34464.
    out.resize(had + std::min(kStep, limit - had));
    const std::size_t got = std::fread(out.data() + had, 1, out.size() - had, f.get());
    out.resize(had + got);
    if (got == 0) break;
  }
  // fread returns 0 at the end and on an error alike; ferror tells them apart.
  return !std::ferror(f.get());
}

bool WriteFileAtomic(std::string_view gamePath, std::span<const u8> data) {
  return WriteHostFileAtomic(HostPath(gamePath), data);
}

bool WriteHostFileAtomic(const std::string& target, std::span<const u8> data) {
  // A file that already holds the bytes is left as it is: the game's end writes its progress
  // files whether or not anything changed, and each write waits for the disk.
  if (HoldsBytes(target, data)) return true;
  return WriteThenRename(target, data, true);
}

bool ReplaceHostFile(const std::string& target, std::span<const u8> data) {
  return WriteThenRename(target, data, false);
}

std::string AtomicTempName(const std::string& target) {
  return target + std::string(kTempMark) + std::to_string(getpid());
}

bool IsAtomicTempName(std::string_view name) {
  // The last mark counts, so a.tmp1.tmp22 belongs to a.tmp1; a bare .tmp22 is refused because no
  // target name precedes it.
  size_t mark = name.rfind(kTempMark);
  if (mark == std::string_view::npos || mark == 0) return false;
  std::string_view digits = name.substr(mark + kTempMark.size());
  return !digits.empty() &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view AtomicTempTarget(std::string_view name) {
  return IsAtomicTempName(name) ? name.substr(0, name.rfind(kTempMark)) : std::string_view();
}

int RemoveAtomicTempFiles(std::string_view gameFolder) {
  namespace fs = std::filesystem;
  std::error_code error;
  int removed = 0;
  for (fs::directory_iterator it(HostPath(gameFolder), error), end; !error && it != end;
       it.increment(error)) {
    std::error_code ignored;
    // symlink_status looks at the entry itself, so a link with a matching name stays.
    if (IsAtomicTempName(it->path().filename().string()) &&
        it->symlink_status(ignored).type() == fs::file_type::regular &&
        fs::remove(it->path(), ignored)) {
      ++removed;
    }
  }
  return removed;
}

bool AppendToFile(std::string_view gamePath, std::span<const u8> data) {
  const int fd = OpenRegularDescriptor(AT_FDCWD, HostPath(gamePath).c_str(),
                                       O_WRONLY | O_CREAT | O_APPEND, nullptr);
  FilePtr f = StreamOf(fd, "ab");
  if (!f) return false;
  return std::fwrite(data.data(), 1, data.size(), f.get()) == data.size();
}

bool FileExists(std::string_view gamePath) {
  struct stat st;
  return stat(HostPath(gamePath).c_str(), &st) == 0;
}

bool CreateFolder(std::string_view gamePath) {
  std::string path = HostPath(gamePath);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (mkdir(path.c_str(), 0777) == 0) return true;
  struct stat st;
  // EEXIST also comes back for a plain file of that name, so stat must confirm a folder.
  return errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RenameFile(std::string_view fromGamePath, std::string_view toGamePath) {
  return std::rename(HostPath(fromGamePath).c_str(), HostPath(toGamePath).c_str()) == 0;
}

NewName RenameToNewName(std::string_view fromGamePath, std::string_view toGamePath) {
  const std::string from = HostPath(fromGamePath);
  const std::string to = HostPath(toGamePath);
  // RENAME_NOREPLACE makes the kernel test the name and move the file in one step.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return NewName::kMoved;
  }
  if (errno == EEXIST) return NewName::kNameTaken;
  if (errno != EINVAL) return NewName::kFailed;
  // A file system that cannot refuse to replace: the name is looked at first.
  struct stat st;
  // lstat, so that a link pointing nowhere also counts as taken.
  if (lstat(to.c_str(), &st) == 0) return NewName::kNameTaken;
  return std::rename(from.c_str(), to.c_str()) == 0 ? NewName::kMoved : NewName::kFailed;
}

bool RemoveFile(std::string_view gamePath) { return std::remove(HostPath(gamePath).c_str()) == 0; }

// With SIGXFSZ ignored, write fails with EFBIG; WriteThenRename sees a failed write or flush and
// drops its temporary file.
void KeepRunningPastFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace plat
