#pragma once
// The image of sys\kidoku.dat: the entry count N, N names of 32 bytes, N offsets of each entry's
// first flag, the flag area (one byte per key wait of every script) and spare zero bytes. In
// memory the names are plain; on disk they are scrambled (ScrambleNameTable).
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

inline constexpr std::size_t kReadFlagNameSize = 32;
inline constexpr std::size_t kReadFlagSpare = 100000;

struct ReadFlagEntry {
  std::string name;  // Shift-JIS, at most 31 bytes are kept
  u32 keyWaits;      // "<KW>" tags of the entry; 0 for a table
};

// The number of "<KW>" tags: at each "<" the bytes up to the next ">" (or the end) are taken,
// and the tag counts when they are exactly "KW"; the scan goes on after the ">".
u32 CountKeyWaitTags(std::string_view text);
// Tables (".csv" entries) hold no key waits.
bool IsTableName(std::string_view name);

// A zeroed image with the count, the names and the running offsets of the entries.
std::vector<u8> BuildReadFlagImage(std::span<const ReadFlagEntry> entries);

// Carries the read marks of `old` (a read-flag image, names plain, of any origin) into `image`
// (built for the script archive): every entry of `image` whose name (without regard to case)
// an entry of `old` holds takes that entry's marks, as many as both entries have. An old entry
// whose flags would fall outside `old` or run backwards gives none; its new entry stays clear.
// Returns how many entries took marks.
u32 CarryReadMarks(std::span<const u8> old, std::span<u8> image);

// A view of an image whose table has been checked.
class ReadFlagTable {
 public:
  // False unless the image holds its count, names terminated within their fields, offsets that
  // start at 0 and never fall, and the spare bytes behind the last entry's first flag.
  bool Attach(std::span<const u8> image);
  u32 Count() const { return m_nCount; }
  std::string_view Name(u32 i) const;
  u32 FirstFlag(u32 i) const;
  // Offset of the flag area in the image.
  std::size_t FlagArea() const { return 4 + std::size_t{36} * m_nCount; }

 private:
  std::span<const u8> m_Image;
  u32 m_nCount = 0;
};
