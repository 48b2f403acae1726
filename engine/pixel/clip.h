#pragma once
// Rectangle clipping shared by every blit of the image library and of the 8-bit planes.
#include "platform/types.h"

// A rectangle (x, y, width, height) clipped to the bound (0, 0, bound width, bound height).
struct ClipRect {
  i32 x, y, boundWidth, boundHeight, width, height;
  i32 outX, outY, offsetX, offsetY, outWidth, outHeight;
};

// A source rectangle and a destination rectangle clipped together. The callers set dstX and
// dstY equal to rectX and rectY.
struct BltClip {
  i32 dstX, dstY;
  i32 dstImageWidth, dstImageHeight;
  i32 srcImageWidth, srcImageHeight;
  i32 outDstX, outDstY, outSrcX, outSrcY, outWidth, outHeight;
  i32 rectX, rectY, rectWidth, rectHeight;
  i32 srcRectX, srcRectY, srcRectWidth, srcRectHeight;
};

// 1 when something is left, 0 (with out width and height 0) when nothing is.
u32 ClipBltRect(ClipRect& r);
inline u32 ClipPlaneRect(ClipRect& r) { return ClipBltRect(r); }

// 1 and the six outputs filled when something is left, 0 when nothing is.
u32 ClipBltRecord(BltClip& c);

// The record of a plain blit: w × h from (sx, sy) of a source image to (x, y) of a destination.
BltClip MakeBltClip(i32 x, i32 y, i32 w, i32 h, i32 dstWidth, i32 dstHeight, i32 sx, i32 sy,
                    i32 srcWidth, i32 srcHeight);
