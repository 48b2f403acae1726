#include "effects/trans_pattern.h"

#include <algorithm>
#include <cmath>

#include "effects/trans_cross.h"

int CTransPattern::Start(u32 duration, const char* picture, i32 cells, i32 cellWidth,
                         i32 cellHeight, CDirectDrawSurface* target, CDirectDrawSurface* next,
                         i32 wake) {
  // A cell of no size would make the tile count a division by zero.
  if (cells <= 0 || cellWidth <= 0 || cellHeight <= 0) return 0;
  m_nCells = cells;
  m_nCellWidth = cellWidth;
  m_nCellHeight = cellHeight;
  m_pTarget = target;
  m_pNew = next;
  m_Pattern.Release();
  m_Pattern.Load(picture, Env().pict);
  m_nColumns = static_cast<i32>(std::floor(static_cast<double>(ScreenWidth()) / cellWidth + 0.5));
  m_nRows = static_cast<i32>(std::floor(static_cast<double>(ScreenHeight()) / cellHeight + 0.5));
  m_Timer.Start(duration, static_cast<u32>(cells));
  Begin(wake);
  return 1;
}

void CTransPattern::DrawTiles(i32 k) {
  const i32 tw = m_pTarget->GetWidth(), th = m_pTarget->GetHeight();
  for (i32 r = 0; r < m_nRows; ++r) {
    for (i32 c = 0; c < m_nColumns; ++c) {
      const i32 x = c * m_nCellWidth, y = r * m_nCellHeight;
      const i32 w = std::min(m_nCellWidth, tw - x), h = std::min(m_nCellHeight, th - y);
      m_pTarget->Blt(x, y, w, h, m_pNew, x, y, 0);
      m_pTarget->Blt(x, y, w, h, &m_Pattern, k * m_nCellWidth, 0, 2);
    }
  }
}

void CTransPattern::Frame() {
  const u32 steps = m_Timer.Steps();
  if (steps == 0) return CopyWhole(m_pTarget, m_pNew);
  const i32 k = static_cast<i32>(m_Timer.Level(steps, static_cast<u32>(m_nCells - 1)));
  DrawTiles(k);
  // The tiles of the last cell are drawn: drawing them again would change no pixel.
  if (k == m_nCells - 1) Close();
}

void CTransPattern::Finish() {
  DrawTiles(m_nCells - 1);
  Close();
}

void CTransPattern::Close() {
  m_Pattern.Release();
  End();
}
