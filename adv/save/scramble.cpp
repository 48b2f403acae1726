#include "adv/save/scramble.h"

#include <cstring>

void ScrambleBytes(int mode, const char* key, std::span<u8> data) {
  u8 work[260] = {};
  const std::size_t length = strnlen(key, sizeof(work) - 1);
  std::memcpy(work, key, length);
  if (length == 0) return;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const std::size_t j = i % length;
    const u8 k = work[j];
    data[i] = static_cast<u8>(mode == kScrambleEncode ? data[i] + k : data[i] - k);
    work[j] = static_cast<u8>(k + j + 1);
  }
}

void ScrambleNameTable(int mode, std::span<u8> names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    const u8 k = static_cast<u8>(kReadFlagKey[i % 4]);
    names[i] = static_cast<u8>(mode == kScrambleEncode ? names[i] + k : names[i] - k);
  }
}
