/*
 * Checks the PNG encoder and decoder through round trips, a picture encoded from a 16-bit pixel
 * map, and files the decoder must refuse. Files with unusual headers are built chunk by chunk with
 * correct CRCs, so it is the header or the image data that gets them refused. The replaced
 * operator new serves the whole program; while the watch flag is set it records the largest
 * request, which shows how much a refused file made the decoder allocate.
 */
#include "platform/png_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

// The largest single allocation while g_watchAllocations is set: a PNG header must not decide
// how much is allocated on its own.
namespace {
std::atomic<bool> g_watchAllocations{false};
std::atomic<std::size_t> g_largestAllocation{0};
}  // namespace

// Out of line, so that the compiler does not pair an inlined malloc or free with a delete or new.
[[gnu::noinline]] void* operator new(std::size_t size) {
  if (g_watchAllocations && size > g_largestAllocation) g_largestAllocation = size;
  // malloc(0) may return null, but operator new must return a usable pointer even for size 0, so
  // at least one byte is asked for.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// The CRC-32 that PNG uses, computed bit by bit in its reflected form: it starts from all ones and
// is inverted at the end.
u32 Crc32(const u8* p, std::size_t n) {
  u32 c = 0xFFFFFFFF;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320 : c >> 1;
  }
  return ~c;
}

// PNG numbers are big-endian, so the top byte goes first: 0x4D000025 is appended as 4D 00 00 25.
void Put32(std::vector<u8>& out, u32 v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<u8>(v >> shift));
}

void Chunk(std::vector<u8>& out, const char* type, const std::vector<u8>& data) {
  Put32(out, static_cast<u32>(data.size()));
  // The length counts only the data, while the CRC covers type and data but not the length, so its
  // range starts here.
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, Crc32(out.data() + start, out.size() - start));
}

// A file with the given header and idatBytes of zeros as its image data.
std::vector<u8> HandMade(u32 width, u32 height, u8 depth, u8 colour, u8 interlace,
                         std::size_t idatBytes) {
  std::vector<u8> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<u8> header;
  Put32(header, width);
  Put32(header, height);
  header.insert(header.end(), {depth, colour, 0, 0, interlace});
  Chunk(out, "IHDR", header);
  // Zeros are no valid zlib stream, so even a file with an acceptable header fails once its data
  // is inflated.
  Chunk(out, "IDAT", std::vector<u8>(idatBytes, 0));
  Chunk(out, "IEND", {});
  return out;
}

// A good header, then a text chunk whose length claims far more than the file holds.
std::vector<u8> TextChunkClaiming(u32 length) {
  std::vector<u8> out = HandMade(8, 4, 8, 2, 0, 0);
  // 8 bytes of signature, then 4 of length, 4 of type, 13 of header and 4 of CRC make 33.
  out.resize(33);  // the signature and the header chunk
  Put32(out, length);
  out.insert(out.end(), {'t', 'E', 'X', 't', 'k', 0, 'v'});
  return out;
}

plat::PngImage Sample(i32 width, i32 height, int channels) {
  plat::PngImage image{width, height, channels, {}};
  // The cast keeps the low byte, so i = 7 gives 259 - 256 = 3. As 37 is odd, 256 bytes pass before
  // the pattern repeats, and shifted or swapped bytes show up.
  for (int i = 0; i < width * height * channels; ++i) image.data.push_back(static_cast<u8>(i * 37));
  return image;
}

TEST(PngFile, RoundTripsRgbAndRgba) {
  for (const plat::PngImage& image : {Sample(5, 3, 4), Sample(7, 2, 3), Sample(1, 1, 3)}) {
    plat::PngImage back;
    ASSERT_TRUE(plat::DecodePng(plat::EncodePng(image), &back));
    EXPECT_EQ(back.width, image.width);
    EXPECT_EQ(back.height, image.height);
    EXPECT_EQ(back.channels, image.channels);
    EXPECT_EQ(back.data, image.data);
  }
}

TEST(PngFile, PictureIsWrittenAsRgbOfItsPixels) {
  plat::PixelMemory picture;
  ASSERT_TRUE(picture.Allocate(3, 2, plat::kFormat565, 32));
  const plat::PixelMap& m = picture.Map();
  plat::WritePixel(m.Row(0), m.format, {0, 0, 255});
  plat::WritePixel(m.Row(1) + 2, m.format, {255, 252, 0});  // second pixel of row 1
  plat::PngImage back;
  ASSERT_TRUE(plat::DecodePng(plat::EncodePng(m), &back));
  EXPECT_EQ(back.channels, 3);
  // Red comes out first although WritePixel takes it last. 565 keeps 5 bits of red and blue and 6
  // of green, and the lost low bits come back as zeros: 255 becomes 0xF8, 252 stays 0xFC.
  EXPECT_EQ(back.data, (std::vector<u8>{0xF8, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                        0, 0, 0, 0, 0xFC, 0xF8, 0, 0, 0}));
  EXPECT_TRUE(plat::EncodePng(plat::PixelMap{}).empty());
  plat::PngImage short_data = Sample(4, 4, 3);
  // 4 * 4 * 3 needs 48 bytes; with 47 the encoder must return nothing.
  short_data.data.pop_back();
  EXPECT_TRUE(plat::EncodePng(short_data).empty());
}

TEST(PngFile, RefusesWhatItDoesNotRead) {
  const std::vector<u8> good = plat::EncodePng(Sample(6, 4, 3));
  std::vector<u8> badCrc = good;
  // The closing IEND chunk has no data and takes 12 bytes (length, type, CRC), so the byte before
  // it is at size - 13.
  badCrc[good.size() - 13] ^= 1;  // the IDAT's last CRC byte
  const struct {
    std::string name;
    std::vector<u8> file;
  } cases[] = {
      {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}},
      {"empty", {}},
      {"cut in half", std::vector<u8>(good.begin(), good.begin() + good.size() / 2)},
      {"damaged CRC", badCrc},
      {"16-bit", HandMade(2, 2, 16, 2, 0, 16)},
      {"palette", HandMade(2, 2, 8, 3, 0, 16)},
      {"grey", HandMade(2, 2, 8, 0, 0, 16)},
      {"interlaced", HandMade(2, 2, 8, 2, 1, 16)},
      {"zero width", HandMade(0, 2, 8, 2, 0, 16)},
      {"zeros for data", HandMade(2, 2, 8, 2, 0, 16)},
      {"65536 square", HandMade(65536, 65536, 8, 6, 0, 100)},
      {"largest side, tiny data", HandMade(16384, 16384, 8, 6, 0, 100)},
      {"text chunk longer than the file", TextChunkClaiming(0x4D000025)},
  };
  for (const auto& c : cases) {
    // Filled beforehand, so that the last check of the loop can tell whether a refused file
    // changed the output.
    plat::PngImage out = Sample(1, 1, 3);
    g_largestAllocation = 0;
    g_watchAllocations = true;
    EXPECT_FALSE(plat::DecodePng(c.file, &out)) << c.name;
    g_watchAllocations = false;
    // The headers alone would ask for far more than this 1 MiB: 16384 * 16384 * 4 bytes is 1 GiB,
    // and 65536 * 65536 wraps to 0 in 32 bits.
    EXPECT_LT(g_largestAllocation, std::size_t{1} << 20) << c.name;
    EXPECT_EQ(out.data, Sample(1, 1, 3).data) << c.name;
  }
}

}  // namespace
