#pragma once
// Grey pictures drawn by a function of (x, y): masks, gradients and pattern sheets.
#include "tools/lib/bmp_writer.h"

namespace tools {

// Every pixel the grey v = shade(x, y); with `alpha`, the alpha plane takes v as well.
template <class Shade>
Picture GreyPicture(int w, int h, Shade shade, bool alpha = false) {
  Picture p{w, h, {}, {}};
  p.bgr.reserve(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const u8 v = static_cast<u8>(shade(x, y));
      p.bgr.insert(p.bgr.end(), {v, v, v});
      if (alpha) p.alpha.push_back(v);
    }
  }
  return p;
}

}  // namespace tools
