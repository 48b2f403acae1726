#include "tools/lib/arc_writer.h"

#include <cstring>
#include <fstream>

#include "engine/arc_file.h"
#include "platform/sjis.h"
#include "tools/lib/lzss_encoder.h"

namespace tools {

namespace {
void PutU32(u8* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}
}  // namespace

std::vector<u8> BuildArc(const std::vector<ArcInput>& entries, std::string_view key,
                         bool compressed) {
  const u32 count = static_cast<u32>(entries.size());
  std::vector<u8> out(kArcHeaderSize + std::size_t(count) * kArcEntrySize);
  PutU32(&out[0], count);
  PutU32(&out[4], compressed ? 1 : 0);
  for (u32 i = 0; i < count; ++i) {
    const ArcInput& in = entries[i];
    std::vector<u8> stored = compressed ? EncodeLzss(in.data) : in.data;
    u8* e = &out[kArcHeaderSize + std::size_t(i) * kArcEntrySize];
    sjis::CopyField(reinterpret_cast<char*>(e), kArcNameSize, in.name);
    PutU32(e + 32, static_cast<u32>(in.data.size()));
    PutU32(e + 36, static_cast<u32>(stored.size()));
    PutU32(e + 40, static_cast<u32>(out.size()));
    out.insert(out.end(), stored.begin(), stored.end());
  }
  if (!key.empty()) {
    u8* index = &out[kArcHeaderSize];
    for (std::size_t i = 0; i < std::size_t(count) * kArcEntrySize; ++i) {
      index[i] = static_cast<u8>(index[i] - static_cast<u8>(key[i % key.size()]));
    }
  }
  return out;
}

bool WriteArc(const std::string& hostPath, const std::vector<ArcInput>& entries,
              std::string_view key, bool compressed) {
  std::vector<u8> bytes = BuildArc(entries, key, compressed);
  std::ofstream f(hostPath, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

}  // namespace tools
