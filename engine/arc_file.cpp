/*
 * Opens an archive by checking and indexing its whole directory, then serves entries by name. The
 * file is not kept open: Open stores the path and each read opens it again and seeks to the entry.
 * Size queries and reads go through the same lookup, so they agree on which entries are usable.
 * Whole compressed entries pass through a memory cache, while plain entries and partial reads
 * bypass it.
 */
#include "engine/arc_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/error_log.h"
#include "engine/lzss.h"
#include "platform/dialog.h"
#include "platform/file.h"
#include "platform/sjis.h"

namespace {

u32 ReadU32(const u8* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (u32(p[3]) << 24); }

// Names are lowered here and again in Find, and the two must match for lookups to ignore case.
std::string IndexName(const ArcEntry& e) {
  char name[kArcNameSize];
  std::memcpy(name, e.name, sizeof(name));
  // A name without a terminator is cut at 31 bytes, on a character boundary.
  sjis::CopyField(name, sizeof(name), sjis::FieldText(e.name, sizeof(e.name)));
  LowerName(name);
  return name;
}

}  // namespace

char* LowerName(char* name, std::size_t max) {
  sjis::LowerInPlace(name, max);
  return name;
}

CArcFile::CArcFile() {
  std::memset(m_szPath, 0, sizeof(m_szPath));
  std::memset(m_szKey, 0, sizeof(m_szKey));
}

u32 CArcFile::SetKey(const char* key) {
  sjis::CopyField(m_szKey, sizeof(m_szKey), key);
  return 0;
}

// Adds the key's bytes to the index, repeating the key across entry boundaries instead of
// restarting it at each entry. With a 3-byte key, index byte 4 takes key byte 1. An empty key
// leaves the index as read, and the key has to be set before Open.
void CArcFile::UnscrambleIndex(u32 count, u8* index) const {
  std::size_t keyLen = std::strlen(m_szKey);
  if (keyLen == 0) return;
  std::size_t total = std::size_t(count) * kArcEntrySize;
  for (std::size_t i = 0, k = 0; i < total; ++i) {
    index[i] = static_cast<u8>(index[i] + static_cast<u8>(m_szKey[k]));
    if (++k == keyLen) k = 0;
  }
}

void CArcFile::ReportMissing(const char* path) const {
  char text[512];
  std::snprintf(text, sizeof(text), "%sファイルが見当たりません\n", path);
  MessageBox(nullptr, text, nullptr, MB_OK);
}

// The box keeps its "not found" text for every refusal; why a file that is there was refused
// goes to the error log and the terminal.
void CArcFile::ReportDamage(const char* path, const std::string& why) const {
  const std::string line = std::string(path) + ": " + why;
  g_ErrorLog.Write(line);
  std::fprintf(stderr, "%s\n", sjis::ToTerminal(line).c_str());
}

u32 CArcFile::Open(const char* path) {
  plat::FilePtr f = plat::OpenFile(path);
  if (!f) {
    ReportMissing(path);
    return 0;
  }
  // A truncated or inconsistent archive is refused like a missing one, before anything is read
  // beyond the file: the header, the index and every entry must lie inside it.
  const u64 fileSize = plat::FileSize(f.get()).value_or(0);
  u8 header[kArcHeaderSize];
  // This text is also the failure flag: later checks run only while it is empty, so the first
  // fault found is the one reported.
  std::string damage;
  if (fileSize < kArcHeaderSize ||
      std::fread(header, 1, sizeof(header), f.get()) != sizeof(header)) {
    damage = "短すぎます（" + std::to_string(fileSize) + " バイト、ヘッダーに足りません）";
  }
  const u32 count = damage.empty() ? ReadU32(header) : 0;
  // Computed in 64 bits, since a large count times the entry size could wrap in 32 and pass the
  // check below.
  const u64 indexBytes = u64(count) * kArcEntrySize;
  if (damage.empty() && kArcHeaderSize + indexBytes > fileSize) {
    damage = "壊れています（" + std::to_string(count) + " 項目の目次が " +
             std::to_string(fileSize) + " バイトに収まりません）";
  }
  if (damage.empty() && count > kArcMaxEntries) {
    damage = "壊れています（目次の " + std::to_string(count) + " 項目は " +
             std::to_string(kArcMaxEntries) + " を超えます）";
  }
  // The allocation waits until the count has passed both limits, so a corrupt header cannot demand
  // a huge buffer.
  std::vector<u8> index(damage.empty() ? indexBytes : 0);
  if (damage.empty() && std::fread(index.data(), 1, index.size(), f.get()) != index.size()) {
    damage = "目次が読めません";
  }
  EntryMap entries;
  if (damage.empty()) {
    UnscrambleIndex(count, index.data());
    for (u32 i = 0; i < count && damage.empty(); ++i) {
      ArcEntry e;
      std::memcpy(&e, index.data() + std::size_t(i) * kArcEntrySize, sizeof(e));
      // Offset and size are added in 64 bits: 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 and look
      // as if it fitted.
      if (u64(e.offset) + e.storedSize > fileSize) {
        damage = "途中で切れています（" + IndexName(e) + " が " +
                 std::to_string(u64(e.offset) + e.storedSize) + " バイト目まで、ファイルは " +
                 std::to_string(fileSize) + " バイト）";
      }
      // When two entries have the same lowered name, the later one replaces the earlier.
      entries.insert_or_assign(IndexName(e), IndexedEntry{e, i});
    }
  }
  if (!damage.empty()) {
    ReportDamage(path, damage);
    ReportMissing(path);
    return 0;
  }
  // Members change only after every check has passed, so a failed Open leaves the previously
  // opened archive in use.
  m_Entries = std::move(entries);
  m_dwCount = count;
  m_dwCompressed = ReadU32(header + 4);
  sjis::CopyField(m_szPath, sizeof(m_szPath), path);
  m_dwOpened = 1;
  return 1;
}

const ArcEntry* CArcFile::Find(const char* name) const {
  char lowered[256] = {};
  // A name that does not fit the buffer whole counts as missing, so a shortened form can never
  // match another entry.
  if (sjis::CopyField(lowered, sizeof(lowered), name) != std::strlen(name)) return nullptr;
  LowerName(lowered, sizeof(lowered));
  auto it = m_Entries.find(lowered);
  // An entry with no stored bytes is treated as absent.
  if (it == m_Entries.end() || it->second.entry.storedSize == 0) return nullptr;
  return &it->second.entry;
}

const ArcEntry* CArcFile::FindReadable(const char* name) const {
  const ArcEntry* e = Find(name);
  if (!e) return nullptr;
  // Bounds the unpacked size the index claims before callers allocate by it. In a plain archive it
  // may not exceed the stored size, so 100 stored bytes allow 100 but not 101, and a read stays
  // inside the range Open checked.
  const u64 most = m_dwCompressed ? u64(e->storedSize) * kLzssMaxExpansion : e->storedSize;
  if (e->unpackedSize <= most) return e;
  g_ErrorLog.Printf("%s の %s: 展開サイズ %u は格納サイズ %u に収まりません", m_szPath, name,
                    e->unpackedSize, e->storedSize);
  return nullptr;
}

u32 CArcFile::GetFileSize(const char* name, u32* size) const {
  const ArcEntry* e = FindReadable(name);
  *size = e ? e->unpackedSize : 0;
  return e ? 1 : 0;
}

// Writes the full unpacked size to `dest`, so the caller needs a buffer of at least what
// GetFileSize reports.
u32 CArcFile::ReadFile(const char* name, void* dest) {
  const ArcEntry* e = FindReadable(name);
  if (!e) return 0;
  plat::FilePtr f = plat::OpenFile(m_szPath);
  if (!f) {
    ReportMissing(m_szPath);
    return 0;
  }
  if (std::fseek(f.get(), e->offset, SEEK_SET) != 0) return 0;
  u8* out = static_cast<u8*>(dest);
  if (!m_dwCompressed) {
    return std::fread(out, 1, e->unpackedSize, f.get()) == e->unpackedSize ? 1 : 0;
  }
  // A hit is the record's position plus a high bit, so position 0 still tests true. Use it at
  // once: CopyOut raises the hit count and reorders the records.
  if (u32 found = m_Cache.Find(name)) {
    m_Cache.CopyOut(found, out, e->unpackedSize);
    return 1;
  }
  std::vector<u8> stored(e->storedSize);
  if (std::fread(stored.data(), 1, stored.size(), f.get()) != stored.size()) return 0;
  if (!DecodeLzss(stored.data(), e->storedSize, out, e->unpackedSize)) return 0;
  // Reached only after a complete decode, so a failed read is never cached. The cache takes its
  // own copy, and the caller keeps `dest`.
  m_Cache.Add(name, out, e->unpackedSize);
  return 1;
}

// Reads only as much stored data as `count` output bytes can need: for 16 bytes that is 16 + 2 + 2
// = 20, or the whole entry if it is shorter. An entry smaller than `count` fails instead of giving
// a short read.
u32 CArcFile::ReadHead(const char* name, void* dest, u32 count) {
  const ArcEntry* e = FindReadable(name);
  if (!e || e->unpackedSize < count) return 0;
  plat::FilePtr f = plat::OpenFile(m_szPath);
  if (!f || std::fseek(f.get(), e->offset, SEEK_SET) != 0) return 0;
  u8* out = static_cast<u8*>(dest);
  if (!m_dwCompressed) return std::fread(out, 1, count, f.get()) == count ? 1 : 0;
  // Each output byte takes at most a literal and an eighth of a flag byte.
  std::vector<u8> stored(std::min<u64>(e->storedSize, u64(count) + count / 8 + 2));
  if (std::fread(stored.data(), 1, stored.size(), f.get()) != stored.size()) return 0;
  return CLzssStream(stored.data(), static_cast<u32>(stored.size()), count).Next(out, count) ? 1
                                                                                             : 0;
}
