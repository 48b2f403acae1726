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

// A 64-bit hash of a file's bytes as they are copied, FNV-1a's multiply and xor taken a
// little-endian word at a time in four lanes (word i feeds lane i mod 4): a single chain of
// multiplies held the copy up more than the disk did. The lanes, the zero-padded last short word
// and the byte count are folded at the end. Blocks of any size give the same value as the bytes
// in one piece.
class CContentHash {
 public:
  void Add(const u8* data, std::size_t size);
  u64 Value() const;

 private:
  static constexpr std::size_t kLanes = 4;
  static constexpr std::size_t kRound = kLanes * 8;  // bytes of one word in each lane

  static void Fold(u64 lanes[kLanes], const u8* round);

  u64 m_lanes[kLanes] = {0xCBF29CE484222325ull, 0xCBF29CE484222326ull, 0xCBF29CE484222327ull,
                         0xCBF29CE484222328ull};
  u8 m_pending[kRound] = {};  // the bytes after the last whole round
  std::size_t m_nPending = 0;
  u64 m_qwSize = 0;
};

struct InstalledFile {
  std::string name;  // as the description lists it (Shift-JIS, backslashes)
  u64 size = 0;
  u64 hash = 0;
};

// What an install made above the game's own folders and keys, for the uninstall to take back
// once empty: the folders of the install base that were not there (the base first, then its
// parents), and the levels of the install key and of the uninstall entry that were not (the key
// first, up to its hive).
struct MadeAbove {
  u32 baseFolders = 0;
  u32 installKeys = 0;
  u32 entryKeys = 0;
};

struct InstallLog {
  std::string installPath;  // INSTALL_PATH as the registry holds it
  std::vector<InstalledFile> files;
  MadeAbove made;  // none in a log that does not say
};

std::string InstallLogText(const InstallLog& log);
// False when the text is no install log (its first two lines). A file line that does not read,
// or names a path outside the folder, is left out: that file is then kept.
bool ParseInstallLog(std::string_view text, InstallLog& log);
