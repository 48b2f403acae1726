// mktitlepictures: draws the title pictures of the sample disc.
//   mktitlepictures OUT_DIR
// Writes into OUT_DIR (the sample's Pict folder) the maker's logo brand_BG.bmp; the title
// pictures start_base_A.bmp (first start: no extras or gallery item), start_base_B.bmp (cleared:
// the extras item) and start_base_C.bmp (every ending seen: the gallery item too), 800 × 600
// with the menu's words at the items' places; and TITLE_PARTS.BMP, the five ending figures and
// the items' highlights (released, pressed) with an alpha plane. Words need a Japanese face
// (fonts-ipafont); without one the pictures go without them.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/cli.h"
#include "tools/lib/text_mask.h"

namespace fs = std::filesystem;

namespace {

const tools::Cli kCli("mktitlepictures",
                      "usage: mktitlepictures OUT_DIR\n"
                      "Draws the sample disc's logo, title pictures and title parts into OUT_DIR\n"
                      "as 24-bit BMP files (the parts with an alpha plane).\n");

struct Colour {
  int r, g, b;
};

constexpr const char* kItemWords[] = {"はじめから", "ロード", "Qロード",   "システム",
                                      "おまけ",     "終了",   "ギャラリー"};
constexpr int kItemLeft = 65, kItemTop = 298, kItemWidth = 120, kItemHeight = 31;

tools::Picture Blank(int w, int h, bool alpha) {
  tools::Picture p{w, h, std::vector<u8>(static_cast<std::size_t>(w) * h * 3, 0), {}};
  if (alpha) p.alpha.assign(static_cast<std::size_t>(w) * h, 0);
  return p;
}

void Put(tools::Picture& p, int x, int y, Colour c, int alpha = 255) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
  const std::size_t i = static_cast<std::size_t>(y) * p.width + x;
  u8* px = &p.bgr[3 * i];
  if (p.alpha.empty() && alpha < 255) {
    // Without a plane the colour is mixed in now.
    px[0] = static_cast<u8>((c.b * alpha + px[0] * (255 - alpha)) / 255);
    px[1] = static_cast<u8>((c.g * alpha + px[1] * (255 - alpha)) / 255);
    px[2] = static_cast<u8>((c.r * alpha + px[2] * (255 - alpha)) / 255);
    return;
  }
  px[0] = static_cast<u8>(c.b), px[1] = static_cast<u8>(c.g), px[2] = static_cast<u8>(c.r);
  if (!p.alpha.empty()) p.alpha[i] = static_cast<u8>(alpha);
}

void Fill(tools::Picture& p, int x, int y, int w, int h, Colour c, int alpha = 255) {
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) Put(p, i, j, c, alpha);
  }
}

// A vertical gradient over the whole picture.
void Sky(tools::Picture& p, Colour top, Colour bottom) {
  for (int y = 0; y < p.height; ++y) {
    const int t = y * 255 / (p.height - 1);
    const Colour c{top.r + (bottom.r - top.r) * t / 255, top.g + (bottom.g - top.g) * t / 255,
                   top.b + (bottom.b - top.b) * t / 255};
    Fill(p, 0, y, p.width, 1, c);
  }
}

// Shift-JIS words with the cell's top-left corner at (x, y), `size` pixels high.
void Words(tools::Picture& p, int x, int y, const char* text, int size, Colour c) {
  const std::vector<u8> mask = tools::TextMask(p.width, p.height, x, y, text, size);
  for (int j = 0; j < p.height; ++j) {
    for (int i = 0; i < p.width; ++i) {
      if (mask[static_cast<std::size_t>(j) * p.width + i]) Put(p, i, j, c);
    }
  }
}

void ItemWords(tools::Picture& p, int item, int left, int top, Colour c) {
  Words(p, left + 10, top + 6, kItemWords[item], 18, c);
}

tools::Picture Logo() {
  tools::Picture p = Blank(800, 600, false);
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      const double d = std::hypot(x - 400.0, y - 280.0);
      const int v = static_cast<int>(std::max(0.0, 60 - d / 8));
      Put(p, x, y, Colour{v / 2, v / 2, v + 10});
      if (std::fabs(d - 90) < 4) Put(p, x, y, Colour{220, 200, 120});
    }
  }
  Words(p, 310, 245, "Orvel", 64, Colour{240, 235, 220});
  return p;
}

// The title picture of one clear state: 0 shows items 0 to 3 and 5, 1 adds the extras item,
// 2 the gallery item as well.
tools::Picture Title(int clear) {
  const Colour skies[][2] = {{{70, 110, 180}, {230, 170, 190}},
                             {{200, 110, 60}, {250, 210, 130}},
                             {{30, 20, 70}, {150, 110, 60}}};
  tools::Picture p = Blank(800, 600, false);
  Sky(p, skies[clear][0], skies[clear][1]);
  Words(p, 36, 120, "トヴァレク", 48, Colour{255, 250, 240});
  Fill(p, kItemLeft - 8, kItemTop - 8, kItemWidth + 16, kItemHeight * 7 + 16, Colour{0, 0, 30},
       110);
  for (int i = 0; i < 7; ++i) {
    if ((i == 4 && clear == 0) || (i == 6 && clear != 2)) continue;
    ItemWords(p, i, kItemLeft, kItemTop + kItemHeight * i, Colour{250, 250, 250});
  }
  return p;
}

// A figure: a head over a robe, in one colour with a darker rim.
void Figure(tools::Picture& p, int x, int y, int w, int h, Colour c) {
  const double headR = w * 0.18, cx = x + w / 2.0, headY = y + headR + 8;
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) {
      const double head = std::hypot(i - cx, j - headY) / headR;
      const double rise = (j - headY - headR) / (y + h - headY - headR);
      const double robe = rise >= 0 ? std::fabs(i - cx) / (w * (0.2 + 0.28 * rise)) : 2;
      const double inside = std::min(head, robe);
      if (inside > 1) continue;
      const double shade = inside > 0.9 ? 0.6 : 1.0;
      Put(p, i, j,
          Colour{static_cast<int>(c.r * shade), static_cast<int>(c.g * shade),
                 static_cast<int>(c.b * shade)});
    }
  }
}

tools::Picture Parts() {
  tools::Picture p = Blank(1336, 504 + kItemHeight * 7, true);
  Figure(p, 0, 0, 448, 504, Colour{240, 240, 250});    // g_EDQE
  Figure(p, 448, 0, 312, 329, Colour{230, 90, 110});   // g_EDQA
  Figure(p, 760, 0, 160, 329, Colour{90, 170, 230});   // g_EDQB
  Figure(p, 920, 0, 160, 351, Colour{120, 200, 120});  // g_EDQD
  Figure(p, 1080, 0, 256, 371, Colour{230, 200, 90});  // g_EDQC
  for (int i = 0; i < 7; ++i) {
    const int top = 504 + kItemHeight * i;
    Fill(p, 0, top, kItemWidth, kItemHeight, Colour{255, 240, 170}, 150);
    ItemWords(p, i, 0, top, Colour{120, 40, 10});
    Fill(p, kItemWidth, top, kItemWidth, kItemHeight, Colour{250, 150, 60}, 200);
    ItemWords(p, i, kItemWidth, top, Colour{255, 255, 255});
  }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  plat::KeepRunningPastFileSizeLimit();
  fs::path out;
  if (int end = kCli.OutputFolder(argc, argv, "", &out); end >= 0) return end;
  const std::pair<const char*, tools::Picture> pictures[] = {
      {"brand_BG.bmp", Logo()},       {"start_base_A.bmp", Title(0)},
      {"start_base_B.bmp", Title(1)}, {"start_base_C.bmp", Title(2)},
      {"TITLE_PARTS.BMP", Parts()},
  };
  for (const auto& [name, picture] : pictures) {
    std::string error;
    if (!tools::SaveBmp24((out / name).string(), picture, &error)) {
      return kCli.Fail((out / name).string(), error);
    }
  }
  return tools::kExitOk;
}
