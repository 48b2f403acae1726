/*
 * Checks, builds and writes an archive, each through its own function. CheckArcEntries tells
 * whether a list of entries would read back, but BuildArc and WriteArc don't call it, so a caller
 * who wants a readable archive calls it first. BuildArc lays out the header and a blank index,
 * then fills in each index record as it appends that entry's data. The key is applied last, when
 * the index is complete.
 */
#include "tools/lib/arc_writer.h"

#include <cstring>
#include <limits>
#include <map>

#include "engine/arc_file.h"
#include "platform/sjis.h"
#include "tools/lib/lzss_encoder.h"
#include "tools/lib/output_file.h"

namespace tools {

namespace {
void PutU32(u8* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}
}  // namespace

std::string Quoted(std::string_view sjisName) {
  // Appended piece by piece: "\"" + std::string trips a false -Wrestrict in GCC 12.
  std::string quoted(1, '"');
  quoted += sjis::ToUtf8(sjisName);
  quoted += '"';
  return quoted;
}

std::string CheckArcEntries(const std::vector<ArcInput>& entries) {
  constexpr u64 kMax = std::numeric_limits<u32>::max();
  std::map<std::string, const ArcInput*> folded;
  u64 total = kArcHeaderSize + u64(entries.size()) * kArcEntrySize;
  for (const ArcInput& in : entries) {
    if (in.name.empty() || in.name.size() >= kArcNameSize || in.name.find('\0') != in.name.npos) {
      return "entry " + Quoted(in.name) + ": a name must be 1 to " +
             std::to_string(kArcNameSize - 1) + " bytes in Shift-JIS, this one is " +
             std::to_string(in.name.size());
    }
    // The map is keyed by the folded name and points back at the input, so a clash can be reported
    // with both original spellings: "A.BMP" then "a.bmp" meet at one key.
    auto [it, added] = folded.emplace(sjis::Lower(in.name), &in);
    if (!added) {
      return "entries " + Quoted(it->second->name) + " and " + Quoted(in.name) +
             ": the archive cannot tell names apart that differ only in case";
    }
    if (in.data.empty()) {
      return "entry " + Quoted(in.name) + ": an empty entry reads back as a missing one";
    }
    total += in.data.size();
    if (in.data.size() > kMax || total > kMax) {
      return "entry " + Quoted(in.name) + ": the archive would pass the format's 4 GiB";
    }
  }
  return {};
}

std::vector<u8> BuildArc(const std::vector<ArcInput>& entries, std::string_view key,
                         bool compressed) {
  const u32 count = static_cast<u32>(entries.size());
  std::vector<u8> out(kArcHeaderSize + std::size_t(count) * kArcEntrySize);
  PutU32(&out[0], count);
  PutU32(&out[4], compressed ? 1 : 0);
  for (u32 i = 0; i < count; ++i) {
    const ArcInput& in = entries[i];
    std::vector<u8> stored = compressed ? EncodeLzss(in.data) : in.data;
    // Taken afresh for each entry: the insert below may move the buffer, which would leave an
    // older pointer dangling.
    u8* e = &out[kArcHeaderSize + std::size_t(i) * kArcEntrySize];
    sjis::CopyField(reinterpret_cast<char*>(e), kArcNameSize, in.name);
    PutU32(e + 32, static_cast<u32>(in.data.size()));
    PutU32(e + 36, static_cast<u32>(stored.size()));
    // The offset is the archive's length so far, so it must be noted before the data is appended.
    PutU32(e + 40, static_cast<u32>(out.size()));
    out.insert(out.end(), stored.begin(), stored.end());
  }
  if (!key.empty()) {
    u8* index = &out[kArcHeaderSize];
    for (std::size_t i = 0; i < std::size_t(count) * kArcEntrySize; ++i) {
      // Subtraction wraps at 256: an index byte 5 under a key byte 65 becomes 196, and adding 65
      // gives 5 again. The key runs on across entries without restarting at each, and the header
      // stays plain.
      index[i] = static_cast<u8>(index[i] - static_cast<u8>(key[i % key.size()]));
    }
  }
  return out;
}

bool WriteArc(const std::string& hostPath, const std::vector<ArcInput>& entries,
              std::string_view key, bool compressed, std::string* error) {
  std::string reason;
  if (WriteWholeFile(hostPath, BuildArc(entries, key, compressed), &reason)) return true;
  if (error) *error = reason;
  return false;
}

}  // namespace tools
