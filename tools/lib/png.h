#pragma once
// A small PNG writer and reader over zlib: 8-bit RGB and RGBA, not interlaced.
#include <span>
#include <vector>

#include "platform/types.h"

namespace tools {

struct PngImage {
  i32 width = 0;
  i32 height = 0;
  int channels = 3;      // 3 RGB, 4 RGBA
  std::vector<u8> data;  // rows top-down, width × channels bytes each
};

std::vector<u8> EncodePng(const PngImage& image);
// False for anything but an 8-bit RGB or RGBA non-interlaced image, or damaged data.
bool DecodePng(std::span<const u8> file, PngImage* out);

}  // namespace tools
