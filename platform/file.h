#pragma once
// Files named by game paths (see paths.h): opening, whole-file reads, and writes that never
// leave a half-written file behind.
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace plat {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Every open here refuses, without waiting on it, what is no regular file (a FIFO, a folder, a
// device, a socket): it is taken as a file that cannot be opened.

// Opens the file at the game path for reading ("rb"); null when there is no regular file.
FilePtr OpenFile(std::string_view gamePath);
// Opens a regular file for reading (a link to one is followed); null for anything else, with
// notRegular (when given) set when something that is no regular file is there.
FilePtr OpenRegularFile(const std::string& hostPath, bool* notRegular);

// Creates an empty file for writing at hostPath in place of whatever name was there (a link is
// removed, never written through; a folder stays and makes it fail); null when it cannot be
// made.
FilePtr CreateNewFile(const std::string& hostPath);

// Size of an open file from its status.
std::optional<u64> FileSize(std::FILE* f);

// Reads the whole file; false when it cannot be opened or read.
bool ReadWholeFile(std::string_view gamePath, std::vector<u8>& out);
// The same for a host path (UTF-8, as the host names it).
bool ReadWholeHostFile(const std::string& hostPath, std::vector<u8>& out);

// Reads at most `limit` bytes from the start of the file, however large it says it is: out holds
// what was read, so a reader that passes its layout's size plus one tells a longer file by
// out.size() > layout. False when it cannot be opened or read (a folder, say).
bool ReadFileUpTo(std::string_view gamePath, std::size_t limit, std::vector<u8>& out);
bool ReadHostFileUpTo(const std::string& hostPath, std::size_t limit, std::vector<u8>& out);

// Writes to a temporary file beside the target (see AtomicTempName), made new as CreateNewFile
// does, waits for the disk and renames it over the target; a target that already holds exactly
// these bytes is left as it is. On a failure errno tells why, for this and ReplaceHostFile.
bool WriteFileAtomic(std::string_view gamePath, std::span<const u8> data);
bool WriteHostFileAtomic(const std::string& hostPath, std::span<const u8> data);
// Writes through a temporary file and a rename too, always, but without waiting for the disk:
// readers still find the old file or the new one whole, but a power loss soon after may lose the
// new one. For what the system keeps as lazily (the
// registry's values) and what is no easier to lose than the files beside it (an install's log
// beside the files it copied); a wait for the disk costs milliseconds a file.
bool ReplaceHostFile(const std::string& hostPath, std::span<const u8> data);

// The temporary file an atomic write of `target` goes through: the target's name, ".tmp" and the
// writer's process id. One left behind by a killed writer is recognised by IsAtomicTempName.
std::string AtomicTempName(const std::string& target);
// Whether a file name (without its folder) is one of AtomicTempName's: NAME.tmpDIGITS.
bool IsAtomicTempName(std::string_view name);
// The name whose atomic write left the temporary file `name`; empty when it is none.
std::string_view AtomicTempTarget(std::string_view name);
// Removes the regular files of a folder whose names are AtomicTempName's, left by writers that
// were killed; the number removed. Only for a folder no running writer uses.
int RemoveAtomicTempFiles(std::string_view gameFolder);

// Appends bytes to a regular file, creating it; false when it cannot be opened.
bool AppendToFile(std::string_view gamePath, std::span<const u8> data);

bool FileExists(std::string_view gamePath);

// Creates a folder; one that exists already is no failure.
bool CreateFolder(std::string_view gamePath);

// Renames a file, replacing the target in one step; false (target untouched) when the source
// is missing or cannot be moved.
bool RenameFile(std::string_view fromGamePath, std::string_view toGamePath);

// Renames a file to a name nothing has: kNameTaken, the file left where it is, when something
// has it already.
enum class NewName { kMoved, kNameTaken, kFailed };
NewName RenameToNewName(std::string_view fromGamePath, std::string_view toGamePath);

// Deletes a file; false when there was none or it cannot be deleted.
bool RemoveFile(std::string_view gamePath);

// A write past the file-size limit (ulimit -f) fails as a full disk does, instead of ending the
// program by SIGXFSZ with the write half done: every program calls this first.
void KeepRunningPastFileSizeLimit();

}  // namespace plat
