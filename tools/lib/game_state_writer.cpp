/*
 * Places little-endian numbers and text in the record; at() throws when an offset passes its end.
 */
#include "tools/lib/game_state_writer.h"

#include <algorithm>

namespace tools {

void GameStateBytes::U32(std::size_t offset, u32 v) {
  for (int i = 0; i < 4; ++i) m_Bytes.at(offset + i) = static_cast<u8>(v >> (8 * i));
}

void GameStateBytes::Str(std::size_t offset, std::size_t size, std::string_view text) {
  // One byte is kept for the NUL: "abcd" in a field of 4 becomes "abc".
  std::size_t n = std::min(text.size(), size - 1);
  for (std::size_t i = 0; i < size; ++i) m_Bytes.at(offset + i) = i < n ? text[i] : 0;
}

}  // namespace tools
