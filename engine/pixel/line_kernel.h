#pragma once
// The per-pixel part of the lit lines: the walk of a line already clipped to its picture, kept
// apart from the clipping because it runs the same for every line.
#include "platform/types.h"

class CPlane8;
struct PixelView;

// Lights every point of the line from (x0, y0) to (x1, y1), both inside `v`, where the mask is 0
// or has no pixels or does not reach.
void LightLine(const PixelView& v, i32 x0, i32 y0, i32 x1, i32 y1, u8 level, const CPlane8* mask);
