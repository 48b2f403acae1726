/*
 * Converts between PngImage and PNG bytes. The writer puts a zero filter byte before each row,
 * packs all rows as one zlib stream and wraps it in a single IDAT chunk. The reader walks the
 * chunks, joins the IDAT data, inflates it and undoes the row filters, of which it knows all five
 * although the writer uses only one.
 */
#include "tools/lib/png.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace tools {

namespace {

constexpr u8 kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

void Put32(std::vector<u8>& out, u32 v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<u8>(v >> (8 * i)));
}
u32 Get32(const u8* p) {
  return static_cast<u32>(p[0]) << 24 | static_cast<u32>(p[1]) << 16 | static_cast<u32>(p[2]) << 8 |
         p[3];
}

// The length counts the data alone, but the CRC covers type and data, so `start` is taken after
// the length is written.
void Chunk(std::vector<u8>& out, const char* type, const std::vector<u8>& data) {
  Put32(out, static_cast<u32>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, static_cast<u32>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// Picks the neighbour closest to a + b - c; ties go to a, then b, an order the format fixes. For
// a=10, b=20, c=12 the estimate is 18, the distances are 8, 2 and 6, and b wins.
int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

std::vector<u8> EncodePng(const PngImage& image) {
  const std::size_t row = static_cast<std::size_t>(image.width) * image.channels;
  std::vector<u8> raw;
  raw.reserve((row + 1) * image.height);
  for (i32 y = 0; y < image.height; ++y) {
    raw.push_back(0);  // filter: none
    raw.insert(raw.end(), image.data.begin() + y * row, image.data.begin() + (y + 1) * row);
  }
  // Room for the worst case; compress2 then stores the real length in packedSize, and the buffer
  // is cut to it.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<u8> packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6);
  packed.resize(packedSize);

  std::vector<u8> out(kSignature, kSignature + 8);
  std::vector<u8> ihdr;
  Put32(ihdr, static_cast<u32>(image.width));
  Put32(ihdr, static_cast<u32>(image.height));
  ihdr.push_back(8);
  ihdr.push_back(image.channels == 4 ? 6 : 2);
  ihdr.push_back(0);
  ihdr.push_back(0);
  ihdr.push_back(0);
  Chunk(out, "IHDR", ihdr);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", {});
  return out;
}

bool DecodePng(std::span<const u8> file, PngImage* out) {
  if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return false;
  std::vector<u8> packed;
  bool haveHeader = false;
  PngImage img;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const u32 len = Get32(file.data() + at);
    // The loop condition guarantees the 12 bytes of length, type and CRC, so this subtraction
    // cannot wrap, while adding to a huge `len` might.
    if (len > file.size() - at - 12) return false;
    const std::string type(reinterpret_cast<const char*>(file.data() + at + 4), 4);
    const u8* data = file.data() + at + 8;
    if (type == "IHDR") {
      if (len < 13) return false;
      img.width = static_cast<i32>(Get32(data));
      img.height = static_cast<i32>(Get32(data + 4));
      if (data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[12] != 0) return false;
      // Sides of 2^31 or more turn negative in the cast and are refused here too; the upper limit
      // bounds the buffer sizes computed below.
      if (img.width <= 0 || img.height <= 0 || img.width > 1 << 16 || img.height > 1 << 16) {
        return false;
      }
      img.channels = data[9] == 6 ? 4 : 3;
      haveHeader = true;
    } else if (type == "IDAT") {
      // The zlib stream may be split between chunks at any byte, so it is joined before inflating.
      packed.insert(packed.end(), data, data + len);
    } else if (type == "IEND") {
      break;
    }
    at += 12 + len;
  }
  if (!haveHeader) return false;
  const std::size_t row = static_cast<std::size_t>(img.width) * img.channels;
  std::vector<u8> raw((row + 1) * img.height);
  uLongf rawSize = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      rawSize != raw.size()) {
    return false;
  }
  img.data.assign(row * img.height, 0);
  const int bpp = img.channels;
  for (i32 y = 0; y < img.height; ++y) {
    const u8 filter = raw[y * (row + 1)];
    const u8* in = raw.data() + y * (row + 1) + 1;
    u8* cur = img.data.data() + y * row;
    const u8* prev = y > 0 ? cur - row : nullptr;
    for (std::size_t i = 0; i < row; ++i) {
      // `a`, `b` and `c` are the bytes to the left, above and above left, already restored. Left
      // means one whole pixel back, so that red is predicted from red; outside the image they
      // count as 0.
      const int a = i >= static_cast<std::size_t>(bpp) ? cur[i - bpp] : 0;
      const int b = prev ? prev[i] : 0;
      const int c = prev && i >= static_cast<std::size_t>(bpp) ? prev[i - bpp] : 0;
      int pred;
      switch (filter) {
        case 0:
          pred = 0;
          break;
        case 1:
          pred = a;
          break;
        case 2:
          pred = b;
          break;
        case 3:
          pred = (a + b) / 2;
          break;
        case 4:
          pred = Paeth(a, b, c);
          break;
        default:
          return false;
      }
      // The sum wraps modulo 256, as the filters require: 250 + 10 gives 4.
      cur[i] = static_cast<u8>(in[i] + pred);
    }
  }
  *out = std::move(img);
  return true;
}

}  // namespace tools
