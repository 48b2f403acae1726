#pragma once
// Writes the BMP variants the picture reader accepts: 24-bit (optionally with an alpha plane
// after the pixel rows, flagged by bfReserved1) and 32-bit (B, G, R, alpha).
#include <string>
#include <vector>

#include "platform/types.h"

namespace tools {

// A picture in memory: rows top-down, bytes B, G, R without padding; alpha one byte a pixel
// (top-down) or empty.
struct Picture {
  i32 width = 0;
  i32 height = 0;
  std::vector<u8> bgr;
  std::vector<u8> alpha;
};

// 24-bit rows bottom-up, padded to 4 bytes; with alpha, bfReserved1 = 1 and the plane follows
// the rows, bottom row first, rows of exactly width bytes.
std::vector<u8> WriteBmp24(const Picture& picture);
// 32-bit rows bottom-up with the alpha as the fourth byte (255 when the picture has none).
std::vector<u8> WriteBmp32(const Picture& picture);

// WriteBmp24 into a file, whole or not at all; false with *error set.
bool SaveBmp24(const std::string& path, const Picture& picture, std::string* error);

}  // namespace tools
