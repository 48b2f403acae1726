#pragma once
#include "platform/types.h"

// Whether (x, y) lies in the rectangle, both edges inside, as the extras screens test their
// places.
inline bool InsideRect(i32 x, i32 y, i32 left, i32 top, i32 right, i32 bottom) {
  return x >= left && x <= right && y >= top && y <= bottom;
}
