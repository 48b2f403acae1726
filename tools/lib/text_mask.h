#pragma once
// Words drawn by the game's own font layer (a Japanese face through fontconfig: IPA Gothic
// stands in for "ＭＳ ゴシック"), for the pictures the build draws.
#include <vector>

#include "platform/types.h"

namespace tools {

// Where Shift-JIS `text`, bold and `size` pixels high with its cell's top-left corner at (x, y),
// covers a w × h picture: one byte a pixel, rows top-down, 1 where a glyph pixel lies. All 0
// when no Japanese face is installed.
std::vector<u8> TextMask(int w, int h, int x, int y, const char* text, int size);

// The width in pixels of `text` at `size`; 0 without a face.
int TextWidth(const char* text, int size);

}  // namespace tools
