/*
 * Draws the scene displaced by the amplitude of the current step, until steps 0 to 16 have run
 * once per repeat. Frame redraws on every call but advances the step only once its 45 ms are over;
 * DrawMoved copies the part still on the screen and blackens what the move uncovers.
 */
#include "effects/trans_shake.h"

#include <algorithm>
#include <cstdlib>

#include "engine/direct_draw_surface.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace {
constexpr i32 kLastStep = 16;
}  // namespace

i32 CTransShake::Amplitude(i32 step) {
  static constexpr i32 kAmplitudes[kLastStep + 1] = {20, 20, 15, 15, 10, 10, 5, 5, 4,
                                                     4,  3,  3,  2,  2,  1,  1, 0};
  return kAmplitudes[std::clamp(step, 0, kLastStep)];
}

int CTransShake::Start(i32 mode, i32 repeats, CDirectDrawSurface* target,
                       CDirectDrawSurface* source, i32 wake) {
  m_nMode = mode;
  m_nRepeats = std::max(repeats, 1);
  m_pTarget = target;
  m_pSource = source;
  m_nStep = 0;
  m_dwStepStart = 0;  // the first frame advances at once
  m_nSign = 1;
  Begin(wake);
  return 1;
}

void CTransShake::DrawMoved(i32 mx, i32 my) {
  const i32 w = ScreenWidth(), h = ScreenHeight();
  // For w = 800 and mx = -20, source columns 20 to 799 go to column 0, and the 20 columns from 780
  // turn black.
  m_pTarget->Blt(std::max(mx, 0), std::max(my, 0), w - std::abs(mx), h - std::abs(my), m_pSource,
                 std::max(-mx, 0), std::max(-my, 0), 0);
  if (mx > 0) m_pTarget->FillRect(0, 0, mx, h, 0, 0, 0);
  if (mx < 0) m_pTarget->FillRect(w + mx, 0, -mx, h, 0, 0, 0);
  if (my > 0) m_pTarget->FillRect(0, 0, w, my, 0, 0, 0);
  if (my < 0) m_pTarget->FillRect(0, h + my, w, -my, 0, 0, 0);
}

void CTransShake::Frame() {
  const u32 now = timeGetTime();
  // Wrap-safe: the step's own time, not the clock's value, decides.
  const bool advance = m_dwStepStart == 0 || ElapsedSince(m_dwStepStart, now) >= m_dwStepMs;
  const i32 a = Amplitude(m_nStep);
  const bool even = m_nStep % 2 == 0;
  if (m_nMode == 0) {
    DrawMoved(even ? a : -a, 0);
  } else if (m_nMode == 1) {
    DrawMoved(0, even ? a : -a);
  } else {
    // The sign is picked anew on each frame, so the sideways direction can change within a step.
    m_nSign = plat::Rand() % 2 ? -1 : 1;
    const i32 s = m_nSign * a;
    DrawMoved(even ? s : -s, even ? a : -a);
  }
  if (!advance) return;
  m_dwStepStart = now;
  if (m_nStep < kLastStep) {
    ++m_nStep;
  } else if (--m_nRepeats > 0) {
    m_nStep = 0;
  } else {
    // Step 16 has amplitude 0, so the scene already stands unmoved when the run ends.
    End();
  }
}
