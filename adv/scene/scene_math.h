#pragma once
// Sums of script-given positions and sizes, taken wide and held at the ends of the i32 range:
// a script may give any 32-bit value, and a layer pushed past the range stays off screen
// instead of wrapping onto it.
#include <limits>

#include "platform/types.h"

inline i32 ClampI32(i64 v) {
  constexpr i64 lo = std::numeric_limits<i32>::min(), hi = std::numeric_limits<i32>::max();
  return static_cast<i32>(v < lo ? lo : v > hi ? hi : v);
}
