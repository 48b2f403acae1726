/*
 * Turns a top-down picture in memory into the bytes of a BMP file. Header makes the whole buffer,
 * zeroed and already at its final size, and the two writers then copy the rows into it in reverse
 * order. SaveBmp24 passes the 24-bit form on to the file writer.
 */
#include "tools/lib/bmp_writer.h"

#include "tools/lib/output_file.h"

namespace tools {

namespace {

void Put16(std::vector<u8>& out, std::size_t at, u32 v) {
  out[at] = static_cast<u8>(v);
  out[at + 1] = static_cast<u8>(v >> 8);
}
void Put32(std::vector<u8>& out, std::size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<u8>(v >> (8 * i));
}

constexpr u32 kHeaderSize = 54;

// File header and BITMAPINFOHEADER for `dataSize` bytes after them.
std::vector<u8> Header(const Picture& p, u16 bits, u32 dataSize, u16 reserved1) {
  // The zeros matter: the row padding and the header fields not set below, such as the compression
  // type, are left at 0.
  std::vector<u8> out(kHeaderSize + dataSize, 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, kHeaderSize + dataSize);
  Put16(out, 6, reserved1);
  Put32(out, 10, kHeaderSize);
  Put32(out, 14, 40);
  Put32(out, 18, static_cast<u32>(p.width));
  // A positive height tells readers that the rows run from the bottom up, which is why both
  // writers flip them.
  Put32(out, 22, static_cast<u32>(p.height));
  Put16(out, 26, 1);
  Put16(out, 28, bits);
  Put32(out, 34, dataSize);
  Put32(out, 38, 2835);  // 72 dpi
  Put32(out, 42, 2835);
  return out;
}

}  // namespace

std::vector<u8> WriteBmp24(const Picture& p) {
  // Rounds the row up to a multiple of 4: a width of 5 gives 15 bytes, and (15 + 3) & ~3 is 16.
  const u32 stride = (static_cast<u32>(p.width) * 3 + 3) & ~3u;
  const bool hasAlpha = !p.alpha.empty();
  const u32 pixels = stride * p.height;
  const u32 plane = hasAlpha ? static_cast<u32>(p.width * p.height) : 0;
  std::vector<u8> out = Header(p, 24, pixels + plane, hasAlpha ? 1 : 0);
  for (i32 y = 0; y < p.height; ++y) {
    // File row 0 takes the picture's last row: with a height of 3, y = 0 reads row 2 and y = 2
    // reads row 0.
    const u8* src = p.bgr.data() + static_cast<std::size_t>(p.height - 1 - y) * p.width * 3;
    std::copy(src, src + p.width * 3, out.begin() + kHeaderSize + y * stride);
    if (hasAlpha) {
      const u8* a = p.alpha.data() + static_cast<std::size_t>(p.height - 1 - y) * p.width;
      std::copy(a, a + p.width, out.begin() + kHeaderSize + pixels + y * p.width);
    }
  }
  return out;
}

std::vector<u8> WriteBmp32(const Picture& p) {
  // Four bytes a pixel is already a multiple of 4, so these rows need no padding.
  const u32 row = static_cast<u32>(p.width) * 4;
  std::vector<u8> out = Header(p, 32, row * p.height, 0);
  for (i32 y = 0; y < p.height; ++y) {
    const i32 srcY = p.height - 1 - y;
    u8* d = out.data() + kHeaderSize + static_cast<std::size_t>(y) * row;
    for (i32 x = 0; x < p.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(srcY) * p.width + x;
      d[4 * x] = p.bgr[3 * i];
      d[4 * x + 1] = p.bgr[3 * i + 1];
      d[4 * x + 2] = p.bgr[3 * i + 2];
      d[4 * x + 3] = p.alpha.empty() ? 255 : p.alpha[i];
    }
  }
  return out;
}

bool SaveBmp24(const std::string& path, const Picture& picture, std::string* error) {
  return WriteWholeFile(path, WriteBmp24(picture), error);
}

}  // namespace tools
