#pragma once
// One-entry archives (empty key) whose index says whatever a test needs, true to the data or not.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/arc_file.h"

namespace test {

inline std::vector<u8> CraftedArc(bool compressed, u32 unpackedSize, const std::vector<u8>& stored,
                                  const char* name = "a") {
  std::vector<u8> bytes(kArcHeaderSize + kArcEntrySize + stored.size());
  const u32 header[2] = {1, compressed ? 1u : 0u};
  std::memcpy(bytes.data(), header, sizeof(header));
  ArcEntry e{};
  std::strncpy(e.name, name, sizeof(e.name) - 1);
  e.unpackedSize = unpackedSize;
  e.storedSize = static_cast<u32>(stored.size());
  e.offset = kArcHeaderSize + kArcEntrySize;
  std::memcpy(bytes.data() + kArcHeaderSize, &e, sizeof(e));
  std::copy(stored.begin(), stored.end(), bytes.begin() + e.offset);
  return bytes;
}

}  // namespace test
