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
  // Tiles of one row are alike, so a row is drawn as one strip: with cells one pixel wide the
  // screen would otherwise take hundreds of thousands of tile blits a frame.
  const i64 covered = i64{m_nColumns} * cellWidth;
  m_nStripWidth = static_cast<i32>(std::min<i64>(covered, ScreenWidth()));
  m_Strip.Release();
  m_Strip.Create(std::max(m_nStripWidth, 1), std::min(cellHeight, ScreenHeight()),
                 plat::DDSCAPS_SYSTEMMEMORY);
  m_Strip.GetAlphaPlane().Create(m_Strip.GetWidth(), m_Strip.GetHeight());
  m_nStripCell = -1;
  m_Timer.Start(duration, static_cast<u32>(cells));
  Begin(wake);
  return 1;
}

// Cell k copied to the strip's left end, then the strip doubled until it is covered. Parts of the
// cell outside the sheet stay transparent, as a tile's blit would leave them out.
void CTransPattern::BuildStrip(i32 k) {
  if (m_nStripCell == k) return;
  m_nStripCell = k;
  CPlane8& alpha = m_Strip.GetAlphaPlane();
  alpha.Fill(0);
  const i32 h = m_Strip.GetHeight();
  const i32 cell = std::min(m_nCellWidth, m_nStripWidth);
  // A cell count far beyond the sheet would overflow the cell's x; any x past the sheet's width
  // finds the same nothing.
  const i32 sx = static_cast<i32>(std::min<i64>(i64{k} * m_nCellWidth, m_Pattern.GetWidth()));
  m_Strip.Blt(0, 0, cell, h, &m_Pattern, sx, 0, 0);
  alpha.Blt(0, 0, cell, h, &m_Pattern.GetAlphaPlane(), sx, 0, 0);
  for (i32 done = cell; done < m_nStripWidth; done *= 2) {
    const i32 w = std::min(done, m_nStripWidth - done);
    m_Strip.Blt(done, 0, w, h, &m_Strip, 0, 0, 0);
    alpha.Blt(done, 0, w, h, &alpha, 0, 0, 0);
  }
}

void CTransPattern::DrawTiles(i32 k) {
  if (m_nStripWidth <= 0) return;
  BuildStrip(k);
  const i32 th = m_pTarget->GetHeight();
  for (i32 r = 0; r < m_nRows && i64{r} * m_nCellHeight < th; ++r) {
    const i32 y = r * m_nCellHeight, h = std::min(m_nCellHeight, th - y);
    m_pTarget->Blt(0, y, m_nStripWidth, h, m_pNew, 0, y, 0);
    m_pTarget->Blt(0, y, m_nStripWidth, h, &m_Strip, 0, 0, 2);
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
  m_Strip.Release();
  End();
}
