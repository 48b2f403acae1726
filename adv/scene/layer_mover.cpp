#include "adv/scene/layer_mover.h"

#include <cmath>
#include <limits>

#include "adv/scene/scene_math.h"

namespace {

// A double truncated toward zero into an i32. An offset that is not finite or lies outside the
// i32 range (a huge duration, a velocity from a division by zero) would be undefined to convert;
// it gives 0 or the nearest i32 instead.
i32 Truncate(double v) {
  if (!std::isfinite(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<i32>::max())) {
    return std::numeric_limits<i32>::max();
  }
  if (v <= static_cast<double>(std::numeric_limits<i32>::min())) {
    return std::numeric_limits<i32>::min();
  }
  return static_cast<i32>(v);
}

i32 Axis(i32 start, i32 easing, i32 s, i32 d, double v) {
  return ClampI32(i64{start} + Truncate(Ease(easing, s, d, v)));
}

}  // namespace

i32 EasingOf(i32 value) { return value > 0 ? kEaseIn : value < 0 ? kEaseOut : kEaseLinear; }

double Ease(i32 easing, i32 s, i32 d, double v) {
  if (v == 0.0) return 0.0;
  const double total = d * v;
  // d × d is a 32-bit product; wrapped here without the undefined signed overflow.
  const i32 dd = static_cast<i32>(static_cast<u32>(d) * static_cast<u32>(d));
  if (easing == kEaseIn) {
    const double a = total / dd;
    return s * (a * s);
  }
  if (easing == kEaseOut) {
    const double a = total / dd;
    const i32 r = d - s;
    return total - r * (a * r);
  }
  return s * v;
}

void StartMover(LayerMover& m, i32 duration, i32 x0, i32 y0, i32 x1, i32 y1, i32 easeX, i32 easeY) {
  m.active = 1;
  m.duration = duration;
  m.done = 0;
  m.x = m.startX = x0;
  m.y = m.startY = y0;
  m.targetX = x1;
  m.targetY = y1;
  // A move of 0 frames or fewer reaches its target at the first step; its velocity would be
  // infinite (1 / 0), so it is 0 and never used.
  const double inv = duration > 0 ? 1.0 / duration : 0.0;
  m.velocityX = (static_cast<double>(x1) - x0) * inv;
  m.velocityY = (static_cast<double>(y1) - y0) * inv;
  m.easeX = EasingOf(easeX);
  m.easeY = EasingOf(easeY);
}

bool StepMover(LayerMover& m) {
  if (!m.active) return false;
  const i32 s = ++m.done;
  const i32 d = m.duration;
  if (s >= d) {
    m.x = m.targetX;
    m.y = m.targetY;
    m.active = 0;
    m.duration = 0;
    m.done = 0;
    return true;
  }
  m.x = Axis(m.startX, m.easeX, s, d, m.velocityX);
  m.y = Axis(m.startY, m.easeY, s, d, m.velocityY);
  return true;
}
