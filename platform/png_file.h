#pragma once
// PNG files of 8-bit RGB and RGBA pictures, not interlaced: frame captures, test output and the
// picture tools.
#include <span>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace plat {

struct PngImage {
  i32 width = 0;
  i32 height = 0;
  int channels = 3;      // 3 RGB, 4 RGBA
  std::vector<u8> data;  // rows top-down, width × channels bytes each
};

// The largest width or height a PNG may claim.
inline constexpr i32 kPngMaxSide = 16384;

// The PNG file of an image; empty when its size or channels are out of range.
std::vector<u8> EncodePng(const PngImage& image);
// False for anything but an 8-bit RGB or RGBA non-interlaced image, a side above kPngMaxSide,
// more pixels than the file's compressed data can hold, or damaged data.
bool DecodePng(std::span<const u8> file, PngImage* out);

// The PNG file of a picture in any pixel format, as RGB; empty for a picture without pixels.
std::vector<u8> EncodePng(const PixelMap& picture);
// Writes it to a host path; false when the file cannot be written.
bool SavePng(const std::string& hostPath, const PixelMap& picture);

}  // namespace plat
