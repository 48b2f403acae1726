#include "platform/png_file.h"

#include <zlib.h>

#include <cstdio>
#include <memory>

namespace plat {

namespace {

void Put32(std::vector<u8>& out, u32 v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<u8>(v >> shift));
}

void Chunk(std::vector<u8>& out, const char* type, const std::vector<u8>& data) {
  Put32(out, static_cast<u32>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  Put32(out, static_cast<u32>(crc));
}

}  // namespace

std::vector<u8> EncodePng(const PixelMap& picture) {
  const int bpp = BytesPerPixel(picture.format);
  if (!picture.bits || picture.width <= 0 || picture.height <= 0 || bpp == 0) return {};
  // Each row: filter byte 0, then R, G, B.
  const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(picture.width);
  std::vector<u8> raw(rowBytes * static_cast<std::size_t>(picture.height));
  for (i32 y = 0; y < picture.height; ++y) {
    u8* dst = raw.data() + rowBytes * static_cast<std::size_t>(y);
    *dst++ = 0;
    const u8* src = picture.Row(y);
    for (i32 x = 0; x < picture.width; ++x, src += bpp) {
      const Bgr c = ReadPixel(src, picture.format);
      *dst++ = c.r;
      *dst++ = c.g;
      *dst++ = c.b;
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<u8> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) !=
      Z_OK) {
    return {};
  }
  packed.resize(packedSize);

  std::vector<u8> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<u8> header;
  Put32(header, static_cast<u32>(picture.width));
  Put32(header, static_cast<u32>(picture.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", {});
  return out;
}

bool SavePng(const std::string& hostPath, const PixelMap& picture) {
  const std::vector<u8> png = EncodePng(picture);
  if (png.empty()) return false;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(hostPath.c_str(), "wb"),
                                                    &std::fclose);
  if (!f) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), f.get()) == png.size();
  return std::fflush(f.get()) == 0 && written;
}

}  // namespace plat
