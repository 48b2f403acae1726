// Pixels read and written at any byte address: rows of 3-byte pixels and the odd pitches of
// sprites leave 16- and 32-bit pixels unaligned.
#pragma once

#include <cstring>

#include "platform/types.h"

namespace unaligned {

inline u16 Load16(const u8* p) {
  u16 v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void Store16(u8* p, u32 v) {
  const u16 x = static_cast<u16>(v);
  std::memcpy(p, &x, 2);
}
inline u32 Load32(const u8* p) {
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Store32(u8* p, u32 v) { std::memcpy(p, &v, 4); }

}  // namespace unaligned
