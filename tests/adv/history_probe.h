#pragma once
// The backlog's ring, rows and replay channels as the tests look at them.
#include "adv/scene/history.h"

struct CHistoryProbe {
  explicit CHistoryProbe(CHistory& h) : h(h) {}
  i32 Position() const { return h.m_nPosition; }
  i32 Head() const { return h.m_nHead; }
  i32 Count() const { return h.m_nCount; }
  const HistoryEntry& Entry(i32 i) const { return h.m_Ring[static_cast<std::size_t>(i)]; }
  const HistoryRow& Row(i32 k) const { return h.m_Rows[static_cast<std::size_t>(k)]; }
  i32 RowCount() const { return h.m_nRowCount; }
  CSoundChannel& Voice(i32 k) { return h.m_Voices[static_cast<std::size_t>(k)]; }

  CHistory& h;
};
