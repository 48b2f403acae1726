#include "tools/lib/arc_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/lzss.h"
#include "platform/backend/headless/headless_dialogs.h"
#include "platform/file.h"
#include "platform/sjis.h"
#include "tools/lib/arc_writer.h"
#include "tools/lib/cli.h"

namespace tools {

namespace {

// An index read with another key than the one it was scrambled with names entries that lie far
// past the end: the likelier cause, when the file was not cut short.
constexpr const char* kCutOrWrongKey = " (a file cut short, or the wrong key?)";

u32 U32At(const u8* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (u32(p[3]) << 24); }

std::string EntryName(const ArcEntry& e) { return Quoted(sjis::FieldText(e.name, kArcNameSize)); }

// Reads exactly size bytes at offset; false at a short read.
bool ReadAt(std::FILE* f, u64 offset, u8* into, std::size_t size) {
  return std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 &&
         std::fread(into, 1, size, f) == size;
}

}  // namespace

bool ArcReader::Fail(std::string reason) {
  m_Error = std::move(reason);
  return false;
}

bool ArcReader::Open(const std::string& hostPath, const std::string& key) {
  m_HostPath = hostPath;
  errno = 0;
  if (!plat::FilePtr(std::fopen(hostPath.c_str(), "rb"))) {
    return Fail("missing file: " + ErrnoText());
  }
  // The game's message box ("... not found") is the engine's; the tools give the reason instead.
  plat::ScopedHeadlessDialogs quiet;
  m_Archive.SetKey(key.c_str());
  if (m_Archive.Open(sjis::FromHost(hostPath).c_str()) == 1) return true;
  Diagnose();
  return false;
}

// Why the engine refused the archive, from the same checks it makes.
void ArcReader::Diagnose() {
  plat::FilePtr f(std::fopen(m_HostPath.c_str(), "rb"));
  const u64 size = f ? plat::FileSize(f.get()).value_or(0) : 0;
  u8 header[kArcHeaderSize];
  if (!f || size < kArcHeaderSize || !ReadAt(f.get(), 0, header, sizeof(header))) {
    Fail("bad header: " + std::to_string(size) + " bytes, shorter than the header");
    return;
  }
  const u32 count = U32At(header);
  const u64 indexEnd = kArcHeaderSize + u64(count) * kArcEntrySize;
  if (count > kArcMaxEntries) {
    Fail("bad header: an index of " + std::to_string(count) + " entries, more than the " +
         std::to_string(kArcMaxEntries) + " an archive may hold (wrong file or wrong key?)");
    return;
  }
  if (indexEnd > size) {
    Fail("bad header: an index of " + std::to_string(count) + " entries does not fit in " +
         std::to_string(size) + " bytes (wrong file or wrong key?)");
    return;
  }
  std::vector<u8> index(indexEnd - kArcHeaderSize);
  if (!ReadAt(f.get(), kArcHeaderSize, index.data(), index.size())) {
    Fail("truncated data: the index cannot be read");
    return;
  }
  m_Archive.UnscrambleIndex(count, index.data());
  for (u32 i = 0; i < count; ++i) {
    ArcEntry e;
    std::memcpy(&e, index.data() + std::size_t(i) * kArcEntrySize, sizeof(e));
    if (u64(e.offset) + e.storedSize > size) {
      Fail("truncated data: entry " + EntryName(e) + " ends at byte " +
           std::to_string(u64(e.offset) + e.storedSize) + ", past the end of the file at " +
           std::to_string(size) + kCutOrWrongKey);
      return;
    }
  }
  Fail(std::string("bad header: the index is inconsistent") + kCutOrWrongKey);
}

// The entry, when its declared size is one its stored bytes can hold.
const ArcEntry* ArcReader::FindChecked(const std::string& name) {
  const ArcEntry* e = m_Archive.Find(name.c_str());
  if (!e) {
    Fail("no entry " + Quoted(name));
  } else if (!m_Archive.IsCompressed() && e->storedSize < e->unpackedSize) {
    Fail("truncated data: entry " + EntryName(*e) + " stores " + std::to_string(e->storedSize) +
         " of its " + std::to_string(e->unpackedSize) + " bytes");
  } else if (m_Archive.IsCompressed() && e->unpackedSize > u64(kLzssMaxExpansion) * e->storedSize) {
    Fail("bad compressed stream: entry " + EntryName(*e) + " declares " +
         std::to_string(e->unpackedSize) + " bytes, more than its " +
         std::to_string(e->storedSize) + " stored bytes can unpack to");
  } else {
    return e;
  }
  return nullptr;
}

// The entry's stored bytes (of an archive that stores its entries, its unpacked size of them).
bool ArcReader::ReadStored(const ArcEntry& e, plat::LargeBuffer* into) {
  errno = 0;
  plat::FilePtr f(std::fopen(m_HostPath.c_str(), "rb"));
  if (!f) return Fail("missing file: " + ErrnoText());
  const u32 size = m_Archive.IsCompressed() ? e.storedSize : e.unpackedSize;
  *into = plat::LargeBuffer(size);
  if (!into->data() && size) return Fail("out of memory for " + EntryName(e));
  if (!ReadAt(f.get(), e.offset, into->data(), size)) {
    return Fail("truncated data: entry " + EntryName(e) + " cannot be read whole");
  }
  return true;
}

bool ArcReader::Truncated(const ArcEntry& e) {
  return Fail("bad compressed stream: entry " + EntryName(e) + " ends before its " +
              std::to_string(e.unpackedSize) + " bytes");
}

bool ArcReader::Read(const std::string& name, EntryBytes* out) {
  const ArcEntry* e = FindChecked(name);
  if (!e) return false;
  if (!m_Archive.IsCompressed()) return ReadStored(*e, out);
  plat::LargeBuffer stored;
  if (!ReadStored(*e, &stored)) return false;
  *out = plat::LargeBuffer(e->unpackedSize);
  if (!out->data() && e->unpackedSize) return Fail("out of memory for " + EntryName(*e));
  if (!DecodeLzss(stored.data(), e->storedSize, out->data(), e->unpackedSize)) return Truncated(*e);
  return true;
}

bool ArcReader::ReadPieces(const std::string& name, const Write& write) {
  // Pieces that stay in the processor's cache between the file, the decoder and the write.
  constexpr u32 kPiece = 256 * 1024;
  constexpr u32 kStoredPiece = 64 * 1024;
  const ArcEntry* e = FindChecked(name);
  if (!e) return false;
  errno = 0;
  plat::FilePtr f(std::fopen(m_HostPath.c_str(), "rb"));
  if (!f) return Fail("missing file: " + ErrnoText());
  if (std::fseek(f.get(), static_cast<long>(e->offset), SEEK_SET) != 0) {
    return Fail("truncated data: entry " + EntryName(*e) + " cannot be read");
  }
  auto read = [&f](u8* into, u32 size) { return std::fread(into, 1, size, f.get()) == size; };
  m_Error.clear();
  // No larger than the entry: a small entry costs no fresh pages for room it does not use.
  const u32 piece = std::min(kPiece, std::max(e->unpackedSize, 1u));
  const u32 storedPiece = std::min(kStoredPiece, std::max(e->storedSize, 1u));
  if (!m_Archive.IsCompressed()) {
    std::vector<u8> bytes(piece);
    // Counted in 64 bits: a u32 count of pieces wraps at an entry of nearly 4 GiB.
    for (u64 at = 0; at < e->unpackedSize; at += piece) {
      const u32 size = static_cast<u32>(std::min<u64>(piece, e->unpackedSize - at));
      if (!read(bytes.data(), size)) {
        return Fail("truncated data: entry " + EntryName(*e) + " cannot be read whole");
      }
      if (!write(bytes.data(), size)) return false;
    }
    return true;
  }
  switch (DecodeLzssStream(read, e->storedSize, e->unpackedSize, storedPiece, piece, write)) {
    case LzssPieces::Whole:
      return true;
    case LzssPieces::Truncated:
      return Truncated(*e);
    case LzssPieces::Stopped:
      return false;
  }
  return false;
}

}  // namespace tools
