#pragma once
// The install log: what an install copied, written into the install folder when the install is
// done. An uninstall works only in a folder that holds the log of its own path, and deletes only
// the files it lists while their size and content are those that were copied.
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

inline constexpr const char* kInstallLogName = "install.lst";
// Far above any real log (255 files): a longer file is no log of ours.
inline constexpr std::size_t kInstallLogMaxBytes = 1 << 20;

// FNV-1a, 64 bits, over a file's bytes as they are copied, taken eight at a time as
// little-endian words (a multiply a byte held the copy up more than the disk did); the last
// short word is zero-padded and followed by its byte count. Blocks of any size give the same
// value as the bytes in one piece.
class CContentHash {
 public:
  void Add(const u8* data, std::size_t size);
  u64 Value() const;

 private:
  u64 m_qwHash = 0xCBF29CE484222325ull;
  u64 m_qwPending = 0;  // bytes after the last whole word, little-endian
  u32 m_nPending = 0;   // how many (0 to 7)
};

struct InstalledFile {
  std::string name;  // as the description lists it (Shift-JIS, backslashes)
  u64 size = 0;
  u64 hash = 0;
};

struct InstallLog {
  std::string installPath;  // INSTALL_PATH as the registry holds it
  std::vector<InstalledFile> files;
};

std::string InstallLogText(const InstallLog& log);
// False when the text is no install log (its first two lines). A file line that does not read,
// or names a path outside the folder, is left out: that file is then kept.
bool ParseInstallLog(std::string_view text, InstallLog& log);
