#include "adv/save/scramble.h"

#include <cstring>

namespace {
constexpr std::size_t kLongestKey = 259;
}

void ScrambleBytes(int mode, const char* key, std::span<u8> data) {
  const std::size_t length = strnlen(key, kLongestKey);
  u8* const bytes = data.data();
  // One key position at a time: its running key stays in a register instead of a table that
  // every byte would read and write.
  for (std::size_t j = 0; j < length; ++j) {
    u8 k = static_cast<u8>(key[j]);
    for (std::size_t i = j; i < data.size(); i += length) {
      bytes[i] = static_cast<u8>(mode == kScrambleEncode ? bytes[i] + k : bytes[i] - k);
      k = static_cast<u8>(k + j + 1);
    }
  }
}

void ScrambleNameTable(int mode, std::span<u8> names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    const u8 k = static_cast<u8>(kReadFlagKey[i % 4]);
    names[i] = static_cast<u8>(mode == kScrambleEncode ? names[i] + k : names[i] - k);
  }
}
