/*
 * Reduces a copy between two images to the part that lies inside both. A single rectangle is cut
 * to its bound one axis at a time, and a copy does this three times: the source rectangle against
 * the source image, the destination rectangle against the destination image, then the surviving
 * source block against the surviving destination area. The last pass yields the final size and the
 * offset still to be added to the source position.
 */
#include "engine/pixel/clip.h"

u32 ClipBltRect(ClipRect& r) {
  // Rejecting empty and fully outside rectangles first guarantees that axis below leaves at least
  // one pixel.
  if (r.width <= 0 || r.height <= 0 || r.boundWidth <= 0 || r.boundHeight <= 0 ||
      r.x >= r.boundWidth || r.y >= r.boundHeight || r.x + r.width - 1 < 0 ||
      r.y + r.height - 1 < 0) {
    r.outWidth = r.outHeight = 0;
    return 0;
  }
  auto axis = [](i32 pos, i32 size, i32 bound, i32& out, i32& offset, i32& outSize) {
    if (pos < 0) {
      out = 0;
      offset = -pos;
      outSize = pos + size;
    } else {
      out = pos;
      offset = 0;
      outSize = size;
    }
    // Both ends may be cut: pos -3, size 10, bound 5 gives out 0, offset 3, and size 7 - 2 = 5.
    if (pos + size > bound) outSize -= pos + size - bound;
  };
  axis(r.x, r.width, r.boundWidth, r.outX, r.offsetX, r.outWidth);
  axis(r.y, r.height, r.boundHeight, r.outY, r.offsetY, r.outHeight);
  return 1;
}

u32 ClipBltRecord(BltClip& c) {
  ClipRect src{c.srcRectX,
               c.srcRectY,
               c.srcImageWidth,
               c.srcImageHeight,
               c.srcRectWidth,
               c.srcRectHeight,
               0,
               0,
               0,
               0,
               0,
               0};
  if (!ClipBltRect(src)) return 0;
  ClipRect dst{
      c.rectX, c.rectY, c.dstImageWidth, c.dstImageHeight, c.rectWidth, c.rectHeight, 0, 0, 0, 0,
      0,       0};
  if (!ClipBltRect(dst)) return 0;
  // Positions here are relative to the clipped destination area, so its origin is subtracted now
  // and added back afterwards. Whatever the source lost on its left or top moves the block right
  // or down by the same amount.
  ClipRect place{c.dstX + (src.outX - c.srcRectX) - dst.outX,
                 c.dstY + (src.outY - c.srcRectY) - dst.outY,
                 dst.outWidth,
                 dst.outHeight,
                 src.outWidth,
                 src.outHeight,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0};
  if (!ClipBltRect(place)) return 0;
  // The outputs are written only here, so a failed clip leaves those in c as they were.
  c.outDstX = dst.outX + place.outX;
  c.outDstY = dst.outY + place.outY;
  c.outSrcX = src.outX + place.offsetX;
  c.outSrcY = src.outY + place.offsetY;
  c.outWidth = place.outWidth;
  c.outHeight = place.outHeight;
  return 1;
}

BltClip MakeBltClip(i32 x, i32 y, i32 w, i32 h, i32 dstWidth, i32 dstHeight, i32 sx, i32 sy,
                    i32 srcWidth, i32 srcHeight) {
  BltClip c{};
  c.dstX = x;
  c.dstY = y;
  c.dstImageWidth = dstWidth;
  c.dstImageHeight = dstHeight;
  c.srcImageWidth = srcWidth;
  c.srcImageHeight = srcHeight;
  c.rectX = x;
  c.rectY = y;
  c.rectWidth = w;
  c.rectHeight = h;
  c.srcRectX = sx;
  c.srcRectY = sy;
  c.srcRectWidth = w;
  c.srcRectHeight = h;
  return c;
}
