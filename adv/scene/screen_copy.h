#pragma once
// The in-game screen's images are all screen-sized; copying one whole into another is the most
// common step of its fades and redraws.
#include "engine/direct_draw_surface.h"

inline void CopyScreen(CDirectDrawSurface* to, CDirectDrawSurface* from) {
  if (to && from) to->Blt(0, 0, 800, 600, from, 0, 0, 0);
}
