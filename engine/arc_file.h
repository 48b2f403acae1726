#pragma once
// Reader of the .arc archives: a header, an index of 44-byte entries scrambled with a key
// string, and the entries' data, stored or LZSS-compressed.
#include <map>
#include <string>

#include "engine/arc_cache.h"
#include "platform/types.h"

struct ArcEntry {
  char name[32];  // NUL-terminated, Shift-JIS
  u32 unpackedSize;
  u32 storedSize;  // 0 makes the entry count as missing
  u32 offset;      // from the start of the file
};
static_assert(sizeof(ArcEntry) == 44);

inline constexpr u32 kArcHeaderSize = 8;
inline constexpr u32 kArcEntrySize = sizeof(ArcEntry);
inline constexpr std::size_t kArcNameSize = sizeof(ArcEntry::name);
// The most entries an index may have: far more than the game's archives hold (a few thousand at
// most), and few enough that the index (44 MB) and its lookup table stay small. An archive that
// counts more is damaged.
inline constexpr u32 kArcMaxEntries = 1u << 20;

// Lower-cases single-byte letters of an index name in place, leaving two-byte characters as
// they are; walks at most max bytes and stops at NUL.
char* LowerName(char* name, std::size_t max = kArcNameSize);

class CArcFile {
 public:
  struct IndexedEntry {
    ArcEntry entry;
    u32 ordinal;  // position in the index
  };
  using EntryMap = std::map<std::string, IndexedEntry>;

  CArcFile();
  virtual ~CArcFile() = default;

  u32 SetKey(const char* key);
  u32 Open(const char* path);
  const ArcEntry* Find(const char* name) const;
  u32 GetFileSize(const char* name, u32* size) const;
  // Reads the entry's unpacked size bytes into dest; 1 or 0.
  u32 ReadFile(const char* name, void* dest);
  // Reads the first count bytes of the entry into dest, unpacking no more than those: a header
  // checked before the whole entry is read. 1, or 0 when the entry is shorter or unreadable.
  u32 ReadHead(const char* name, void* dest, u32 count);
  CArcCache& GetCache() { return m_Cache; }
  void UnscrambleIndex(u32 count, u8* index) const;

  bool IsOpened() const { return m_dwOpened == 1; }
  u32 GetCount() const { return m_dwCount; }
  u32 IsCompressed() const { return m_dwCompressed; }
  const char* GetPath() const { return m_szPath; }
  const EntryMap& Entries() const { return m_Entries; }

 private:
  void ReportMissing(const char* path) const;
  void ReportDamage(const char* path, const std::string& why) const;
  // Find, refusing (with a log line naming archive and entry) an entry whose declared size its
  // stored bytes cannot hold, before any caller allocates that size.
  const ArcEntry* FindReadable(const char* name) const;

  char m_szPath[260];
  char m_szKey[256];
  u32 m_dwCompressed = 0;
  u32 m_dwCount = 0;
  u32 m_dwOpened = 0;
  EntryMap m_Entries;
  CArcCache m_Cache;
};
