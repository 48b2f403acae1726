// The img tool: pictures through the system's loader into PNG, PNG back to BMP, and blits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/png_file.h"
#include "tests/shared/test_folder.h"
#include "tools/lib/bmp_writer.h"

namespace fs = std::filesystem;

namespace {

// Runs the built img program as a child process on small computed pictures and compares what it
// writes with the pixels that went in. Sample makes a picture, a test stores it as BMP bytes in
// the fixture's folder, Run starts the tool and returns its exit status, and Read or Png brings
// the result back. SetUp makes the folder before a test and TearDown deletes it afterwards.
// Expected pixels come from the same Picture, except for the 565 case, which needs tables of its
// own.
const std::string kImg = ZEL_BINARY_DIR "/tools/img";

// The three channels follow different formulas, so swapped channels or shifted rows show up. Pixel
// (4, 2) is blue 202, green 175, red 192, alpha 254. Larger pictures wrap at 256: at (5, 3) red is
// 65 + 210 = 275, stored as 19. The colours do not depend on `alpha`, so Sample(w, h, false) is
// the opaque twin of Sample(w, h, true).
tools::Picture Sample(int w, int h, bool alpha) {
  tools::Picture p{w, h, {}, {}};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      p.bgr.insert(p.bgr.end(), {static_cast<u8>(x * 50 + y), static_cast<u8>(255 - y * 40),
                                 static_cast<u8>(x * 13 + y * 70)});
      if (alpha) p.alpha.push_back(static_cast<u8>(x * 60 + y * 7));
    }
  }
  return p;
}

class ImgToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TestFolder("zel_img");
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::vector<u8>& bytes) {
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // bytes are in the file before Run starts the tool.
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<u8> Read(const std::string& name) {
    std::ifstream in(Path(name), std::ios::binary);
    // A file that cannot be opened gives an empty vector, so a comparison with expected bytes
    // fails instead of stopping the program.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  int Run(const std::string& args) {
    const int status = std::system((kImg + " " + args + " 2>/dev/null").c_str());
    // A child ended by a signal has no exit status; -1 matches none of the statuses the tests ask
    // for, so a crash cannot pass for a refusal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  plat::PngImage Png(const std::string& name) {
    plat::PngImage png;
    // A fatal assertion cannot be used in a function that returns a value, so a failed decode is
    // recorded here and the test goes on with whatever `png` holds.
    EXPECT_TRUE(plat::DecodePng(Read(name), &png)) << name;
    return png;
  }
  // The PNG holds the picture's colours (as RGB) and, when expected, its alpha.
  void ExpectPng(const plat::PngImage& png, const tools::Picture& p, bool alpha) {
    // Size and channel count are settled before the loop, because the indexing below relies on
    // them. A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(png.width, p.width);
    ASSERT_EQ(png.height, p.height);
    ASSERT_EQ(png.channels, alpha ? 4 : 3);
    for (int i = 0; i < p.width * p.height; ++i) {
      const u8* px = png.data.data() + i * png.channels;
      // PNG pixels are in RGB order and the Picture's in BGR, hence the crossed indices 0 to 2 and
      // 2 to 0.
      ASSERT_EQ(px[0], p.bgr[3 * i + 2]) << i;
      ASSERT_EQ(px[1], p.bgr[3 * i + 1]) << i;
      ASSERT_EQ(px[2], p.bgr[3 * i]) << i;
      if (alpha) {
        ASSERT_EQ(px[3], p.alpha[i]) << i;
      }
    }
  }
  fs::path dir_;
};

TEST_F(ImgToolTest, ToPngFromEveryVariant) {
  const tools::Picture p = Sample(5, 3, true);
  Write("a24.bmp", tools::WriteBmp24(p));
  Write("a32.bmp", tools::WriteBmp32(p));
  Write("o24.bmp", tools::WriteBmp24(Sample(5, 3, false)));
  // These formats must give back the sample unchanged, for the 24-bit and 32-bit files with alpha
  // and for the opaque one, whose PNG must have three channels.
  for (const char* format : {"0", "888", "8888"}) {
    ASSERT_EQ(Run("topng " + Path("a24.bmp") + " " + Path("a24.png") + " --format " + format), 0);
    ExpectPng(Png("a24.png"), p, true);
    ASSERT_EQ(Run("topng " + Path("a32.bmp") + " " + Path("a32.png") + " --format " + format), 0);
    ExpectPng(Png("a32.png"), p, true);
    ASSERT_EQ(Run("topng " + Path("o24.bmp") + " " + Path("o24.png") + " --format " + format), 0);
    ExpectPng(Png("o24.png"), Sample(5, 3, false), false);
  }
  // Through a 565 surface each channel keeps its top bits, widened back to 8 bits as the
  // window shows them (values read from the window's presenter, not computed here).
  static constexpr u8 kShown5[32] = {0,   8,   16,  24,  32,  41,  49,  57,  65,  74,  82,
                                     90,  98,  106, 115, 123, 131, 139, 148, 156, 164, 172,
                                     180, 189, 197, 205, 213, 222, 230, 238, 246, 255};
  static constexpr u8 kShown6[64] = {
      0,   4,   8,   12,  16,  20,  24,  28,  32,  36,  40,  44,  48,  52,  56,  60,
      64,  68,  72,  76,  80,  84,  88,  92,  97,  101, 105, 109, 113, 117, 121, 125,
      129, 133, 137, 141, 145, 149, 153, 157, 161, 165, 169, 173, 177, 181, 185, 189,
      194, 198, 202, 206, 210, 214, 218, 222, 226, 230, 234, 238, 242, 246, 250, 254};
  ASSERT_EQ(Run("topng " + Path("o24.bmp") + " " + Path("o565.png") + " --format 565"), 0);
  tools::Picture shown = Sample(5, 3, false);
  for (std::size_t i = 0; i < shown.bgr.size(); ++i) {
    // Byte 1 of each BGR triple is green and has 6 bits in 565; blue and red have 5. For pixel (4,
    // 2), blue 202 >> 3 = 25 gives 205, green 175 >> 2 = 43 gives 173, and red 192 >> 3 = 24 gives
    // 197.
    shown.bgr[i] = (i % 3 == 1) ? kShown6[shown.bgr[i] >> 2] : kShown5[shown.bgr[i] >> 3];
  }
  ExpectPng(Png("o565.png"), shown, false);
}

TEST_F(ImgToolTest, RoundTripsAndRefusals) {
  const tools::Picture p = Sample(6, 4, true);
  Write("a24.bmp", tools::WriteBmp24(p));
  Write("a32.bmp", tools::WriteBmp32(p));
  ASSERT_EQ(Run("topng " + Path("a24.bmp") + " " + Path("a.png")), 0);
  ASSERT_EQ(Run("tobmp " + Path("a.png") + " " + Path("b24.bmp") + " --alpha-plane"), 0);
  // The files are compared byte for byte, so headers, row padding and the alpha plane have to
  // survive the trip as well as the colours.
  EXPECT_EQ(Read("b24.bmp"), Read("a24.bmp"));
  ASSERT_EQ(Run("tobmp " + Path("a.png") + " " + Path("b32.bmp") + " --32"), 0);
  EXPECT_EQ(Read("b32.bmp"), Read("a32.bmp"));

  std::vector<u8> eight = tools::WriteBmp24(p);
  // Byte 28 of a BMP is the low byte of its bits-per-pixel field (14 bytes of file header, then
  // offset 14 in the info header), so the file now claims 8 bits per pixel.
  eight[28] = 8;
  Write("eight.bmp", eight);
  EXPECT_EQ(Run("topng " + Path("eight.bmp") + " " + Path("x.png")), 1);
  EXPECT_EQ(Run("topng " + Path("missing.bmp") + " " + Path("x.png")), 1);
  // Both refusals must come before the output is created, so not even an empty PNG may be left
  // behind.
  EXPECT_FALSE(fs::exists(Path("x.png")));
  EXPECT_EQ(Run("tobmp " + Path("a24.bmp") + " " + Path("x.bmp")), 1);
}

TEST_F(ImgToolTest, BlitWritesTheDestinationRows) {
  const tools::Picture d = Sample(5, 2, false);
  tools::Picture s = Sample(5, 2, true);
  // A byte never equals its complement, so a result taken from the wrong picture differs in each
  // colour byte.
  for (auto& b : s.bgr) b = static_cast<u8>(255 - b);
  Write("d.bmp", tools::WriteBmp24(d));
  Write("s.bmp", tools::WriteBmp24(s));
  const std::string both = " --dst " + Path("d.bmp") + " --src " + Path("s.bmp");
  // Level 0 and mask 0 leave the first picture; copy gives the second; 8888 rows carry a 0.
  std::vector<u8> first, second;
  for (int i = 0; i < 10; ++i) {
    first.insert(first.end(), {d.bgr[3 * i], d.bgr[3 * i + 1], d.bgr[3 * i + 2], 0});
    second.insert(second.end(), {s.bgr[3 * i], s.bgr[3 * i + 1], s.bgr[3 * i + 2], 0});
  }
  ASSERT_EQ(Run("blit blend" + both + " --level 0 --raw " + Path("o.bin")), 0);
  EXPECT_EQ(Read("o.bin"), first);
  ASSERT_EQ(Run("blit copy" + both + " --raw " + Path("o.bin")), 0);
  EXPECT_EQ(Read("o.bin"), second);
  // A black mask of 5 × 2 pixels: 30 bytes are 10 pixels of 3.
  Write("m.bmp", tools::WriteBmp24(tools::Picture{5, 2, std::vector<u8>(30, 0), {}}));
  ASSERT_EQ(
      Run("blit maskblend" + both + " --mask " + Path("m.bmp") + " --mmx 0 --raw " + Path("o.bin")),
      0);
  EXPECT_EQ(Read("o.bin"), first);
  // The MMX arithmetic gives ⌊255 × a / 256⌋ at mask 0 in whole groups of 8 bytes; the last
  // pixel of each 20-byte row is left over and mixed exactly.
  ASSERT_EQ(
      Run("blit maskblend" + both + " --mask " + Path("m.bmp") + " --mmx 1 --raw " + Path("o.bin")),
      0);
  std::vector<u8> mmx = first;
  for (std::size_t i = 0; i < mmx.size(); ++i) {
    // A row is 5 pixels of 4 bytes, so bytes 0 to 15 form two groups of 8 and bytes 16 to 19 are
    // the remainder. In the top row green is 255: it becomes 255 × 255 / 256 = 254 in the first
    // four pixels and stays 255 in the fifth. The zero fourth bytes stay 0.
    if (i % 20 < 16) mmx[i] = static_cast<u8>(mmx[i] * 255 / 256);
  }
  EXPECT_EQ(Read("o.bin"), mmx);
  ASSERT_EQ(Run("blit alpha" + both + " --format 565 --raw " + Path("o.bin")), 0);
  // At 2 bytes per pixel, 5 × 2 pixels take 20 bytes. Just the size is checked here.
  EXPECT_EQ(Read("o.bin").size(), 20u);
  // An unknown operation is a usage error, status 2, unlike the 1 of a file that cannot be used.
  EXPECT_EQ(Run("blit spin" + both + " --raw " + Path("o.bin")), 2);
}

// A real-world case: BMP files written by ImageMagick, when it is installed.
TEST_F(ImgToolTest, ReadsImageMagickBmps) {
  const std::string convert = "/usr/bin/convert";
  // The path alone is not enough: the program there must also name itself ImageMagick in its
  // version text.
  if (!fs::exists(convert) ||
      std::system((convert + " -version 2>/dev/null | grep -q ImageMagick").c_str()) != 0) {
    GTEST_SKIP() << "ImageMagick is not installed";
  }
  // Seven pixels take 21 bytes in a 24-bit row, which BMP pads to 24, so a reader that ignores the
  // padding would go wrong from the second row.
  const tools::Picture p = Sample(7, 3, true);
  ASSERT_EQ(Run("topng " + Path("dummy.bmp") + " x.png"), 1);
  Write("a32.bmp", tools::WriteBmp32(p));
  ASSERT_EQ(Run("topng " + Path("a32.bmp") + " " + Path("src.png")), 0);
  // With alpha switched off the picture has to come back as three channels, so it is compared with
  // the opaque sample; the next conversion keeps the alpha.
  ASSERT_EQ(std::system((convert + " " + Path("src.png") + " -alpha off BMP3:" + Path("im24.bmp") +
                         " 2>/dev/null")
                            .c_str()),
            0);
  ASSERT_EQ(
      std::system(
          (convert + " " + Path("src.png") + " BMP:" + Path("im32.bmp") + " 2>/dev/null").c_str()),
      0);
  ASSERT_EQ(Run("topng " + Path("im24.bmp") + " " + Path("im24.png")), 0);
  ExpectPng(Png("im24.png"), Sample(7, 3, false), false);
  ASSERT_EQ(Run("topng " + Path("im32.bmp") + " " + Path("im32.png")), 0);
  ExpectPng(Png("im32.png"), p, true);
}

}  // namespace
