#include "engine/pixel/line_kernel.h"

#include "engine/pixel/color_ops.h"
#include "engine/pixel/line_ops.h"
#include "engine/pixel/plane8.h"
#include "engine/surface_lock.h"

// The mask's size is read once: a mask without pixels reaches no point.
void LightLine(const PixelView& v, i32 x0, i32 y0, i32 x1, i32 y1, u8 level, const CPlane8* mask) {
  const bool masked = mask && mask->GetPixels();
  const i32 maskWidth = masked ? mask->GetWidth() : 0;
  const i32 maskHeight = masked ? mask->GetHeight() : 0;
  WalkLine(x0, y0, x1, y1, [&](i32 x, i32 y) {
    if (x < maskWidth && y < maskHeight && mask->GetRow(y)[x] != 0) return;
    colorops::PlotLight(v.format, v.At(x, y), level);
  });
}
