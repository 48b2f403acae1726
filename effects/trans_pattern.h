#pragma once
// A tiled wipe: every tile of the screen shows the new picture under one cell of a pattern
// sheet, the cells drawn in turn from the first to the last.
#include "effects/transition.h"
#include "engine/direct_draw_surface.h"

class CTransPattern : public CTransition {
 public:
  using CTransition::CTransition;

  // The sheet holds `cells` cells of cellWidth × cellHeight side by side and is drawn through
  // its alpha plane. 0 (nothing starts) without cells or with a cell of no size, else 1.
  int Start(u32 duration, const char* picture, i32 cells, i32 cellWidth, i32 cellHeight,
            CDirectDrawSurface* target, CDirectDrawSurface* next, i32 wake);
  // Every tile: the new picture, then cell k over it.
  void DrawTiles(i32 k);
  i32 GetColumns() const { return m_nColumns; }
  i32 GetRows() const { return m_nRows; }

 protected:
  void Frame() override;
  void Finish() override;

 private:
  void Close();
  // The row of tiles as one picture: cell k repeated across the covered width.
  void BuildStrip(i32 k);

  StepTimer m_Timer;  // levels per step count cells
  i32 m_nCells = 0;
  i32 m_nCellWidth = 0;
  i32 m_nCellHeight = 0;
  CDirectDrawSurface* m_pTarget = nullptr;
  CDirectDrawSurface* m_pNew = nullptr;
  CDirectDrawSurface m_Pattern;
  CDirectDrawSurface m_Strip;
  i32 m_nStripCell = -1;  // the cell the strip holds
  i32 m_nStripWidth = 0;
  i32 m_nColumns = 0;
  i32 m_nRows = 0;
};
