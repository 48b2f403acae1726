#pragma once
// The per-pixel passes of the anti-aliased device-context members over the renderer's 24-bit work
// images (B, G, R). Each runs over a box its caller has already fitted inside the images, the
// same loop whatever the glyph, so they live apart from the members that choose the box.
#include "adv/text/glyph_pixel.h"
#include "platform/surface.h"

namespace glyph {

// Pixel (4 + i, 4 + j) of `out`, i < w, j < h: the same pixel of `background` mixed with
// `colour` by the eight-level coverage a of the samples at (8 + 2i, 8 + 2j), as
// (background × (8 − a) + colour × a) >> 3 per byte.
void BlendCoverage8(const Samples& s, const plat::PixelMap& background, const plat::PixelMap& out,
                    plat::Bgr colour, i32 w, i32 h);

// Pixel (8 + u, 8 + v) of `image`, u < w, v < h: `text` where the sample there is set,
// grey 128 on the glyph's first ring, black on its second; beyond them it stays.
void PaintRings(const Samples& s, const plat::PixelMap& image, plat::Bgr text, i32 w, i32 h);

// Pixel (4 + i, 4 + j) of `image`, i < w, j < h: the per-byte average of the 2 × 2 block at
// (8 + 2i, 8 + 2j).
void HalveBox(const plat::PixelMap& image, i32 w, i32 h);

}  // namespace glyph
