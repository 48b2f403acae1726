#include "effects/trans_scale_range.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A quotient truncated toward zero into a step constant: 1 when that is 0, and no larger than a
// u32 counts.
u32 StepConstant(double q) {
  const double t = std::min(std::trunc(q), double{std::numeric_limits<u32>::max()});
  return t >= 1 ? static_cast<u32>(t) : 1;
}

}  // namespace

bool ScaleRange::Start(u32 duration, float from, float to) {
  if (from == to || !std::isfinite(from) || !std::isfinite(to)) return false;
  m_nDirection = from < to ? 1 : 0;
  m_fFrom = from;
  m_fTo = to;
  const double d = std::abs(static_cast<double>(to) - from);
  m_Timer.Start(duration, 1);
  m_Timer.msPerStep = StepConstant(m_Timer.duration / d);
  m_Timer.levelsPerStep = StepConstant(d / m_Timer.duration);
  return true;
}

float ScaleRange::Value(u32 steps) const {
  const float moved = static_cast<float>(u64{m_Timer.levelsPerStep} * steps);
  const float v = m_nDirection ? m_fFrom + moved : m_fFrom - moved;
  return m_nDirection ? std::min(v, m_fTo) : std::max(v, m_fTo);
}
