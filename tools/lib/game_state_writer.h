#pragma once
// Builds a stored play-state record byte by byte at the offsets of its file format, without the
// game's own record type, so tests can check the game's layout against an independent writer.
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace tools {

class GameStateBytes {
 public:
  static constexpr std::size_t kSize = 104988;

  GameStateBytes() : m_Bytes(kSize, 0) {}
  void U8(std::size_t offset, u8 v) { m_Bytes.at(offset) = v; }
  void U32(std::size_t offset, u32 v);
  void I32(std::size_t offset, i32 v) { U32(offset, static_cast<u32>(v)); }
  // A NUL-terminated string in a field of size bytes (cut to size - 1).
  void Str(std::size_t offset, std::size_t size, std::string_view text);
  const std::vector<u8>& Bytes() const { return m_Bytes; }

 private:
  std::vector<u8> m_Bytes;
};

}  // namespace tools
