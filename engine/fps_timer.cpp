#include "engine/fps_timer.h"

#include "engine/time.h"
#include "platform/clock.h"

void CFpsTimer::SetFps(u32 fps) {
  m_dwLast = GetTime();
  m_dwFps = fps;
  if (fps != 0) {
    m_dwFraction = 0;
    m_dwPeriod = 65536000 / fps;
  }
}

void CFpsTimer::Wait() {
  const u32 now = GetTime();
  if (m_dwFps == 0) return;
  // The low 16 bits carry the fraction of a millisecond over to the next frame.
  m_dwFraction = (m_dwFraction & 0xFFFF) + m_dwPeriod;
  const u32 frame = m_dwFraction >> 16;
  const u32 elapsed = now - m_dwLast;
  if (elapsed < frame) {
    Sleep(frame - elapsed);
    m_dwLast += frame;
    return;
  }
  const u32 late = elapsed - frame;
  m_dwLast = late < kLateLimit ? now - late : now;
}
