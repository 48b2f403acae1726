// mktranspictures: draws the sample disc's pictures of the mask and pattern wipes.
//   mktranspictures SAMPLE_DIR
// Writes into SAMPLE_DIR/Pict, all 800 × 600 grey unless said: mask_radial.bmp (bright in the
// middle, so the wipe opens from the centre) and mask_stripes.bmp (diagonal bands) for the mask
// wipe; grad_left.bmp, grad_right.bmp, grad_top.bmp and grad_bottom.bmp, each white on the side
// the gradient wipe enters from and black on the far side; pattern_squares.bmp, a sheet of
// eight 50 × 50 black cells whose alpha opens a square hole growing from nothing to the whole
// cell; bg_wide.bmp, a 1200 × 900 colour panorama (dusk sky, hills and numbered posts) for the
// pans; seq_moon0.bmp to seq_moon3.bmp, the flip-book of the picture sequences: a moon that
// crosses a night sky from left to right, a little further in each.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tools/lib/cli.h"
#include "tools/lib/grey_picture.h"

namespace fs = std::filesystem;

namespace {

const tools::Cli kCli("mktranspictures",
                      "usage: mktranspictures SAMPLE_DIR\n"
                      "Draws the mask, gradient and pattern pictures of the sample disc into\n"
                      "SAMPLE_DIR/Pict.\n");

constexpr int kW = 800, kH = 600;
constexpr int kCell = 50, kCells = 8;

int Radial(int x, int y) {
  const double d = std::hypot(x - kW / 2.0, y - kH / 2.0) / std::hypot(kW / 2.0, kH / 2.0);
  return static_cast<int>(255.0 * (1.0 - d));
}

int Stripes(int x, int y) { return (x + y) % 64 * 4; }

// Cell k: opaque but for a centred square of side 50 × k / 7.
int SquareHole(int x, int y) {
  const int k = x / kCell;
  const double half = 0.5 * kCell * k / (kCells - 1);
  const double cx = std::abs(x % kCell + 0.5 - kCell / 2.0), cy = std::abs(y + 0.5 - kCell / 2.0);
  return std::max(cx, cy) < half ? 0 : 255;
}

// Sky darkening upwards, rolling hills, and a post every 100 pixels with a band per hundred of
// y, so that every view of a pan looks different.
tools::Picture Panorama() {
  constexpr int w = 1200, h = 900;
  tools::Picture p{w, h, {}, {}};
  p.bgr.reserve(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double hill = 600 + 80 * std::sin(x / 140.0) + 40 * std::sin(x / 37.0);
      int b = 120 + y * 100 / h, g = 60 + y * 120 / h, r = 40 + y * 200 / h;
      if (y > hill) b = 40, g = 110 + (x + y) % 40, r = 50;
      if (x % 100 < 6) b = 230, g = 230 - y / 100 * 25, r = 250;
      p.bgr.insert(p.bgr.end(), {static_cast<u8>(b), static_cast<u8>(g), static_cast<u8>(r)});
    }
  }
  return p;
}

// Picture k of the flip-book: a night sky, the moon k steps along, a band at the bottom that
// counts the pictures.
tools::Picture Moon(int k) {
  tools::Picture p{kW, kH, {}, {}};
  p.bgr.reserve(static_cast<std::size_t>(kW) * kH * 3);
  const int mx = 130 + k * 180, my = 300 - k * 40;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      int b = 90 - y / 10, g = 30, r = 20;
      if (std::hypot(x - mx, y - my) < 70) b = 120, g = 230, r = 250;
      if (y >= kH - 40 && x < (k + 1) * kW / 4) b = 200, g = 200, r = 200;
      p.bgr.insert(p.bgr.end(), {static_cast<u8>(b), static_cast<u8>(g), static_cast<u8>(r)});
    }
  }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  plat::KeepRunningPastFileSizeLimit();
  fs::path dir;
  if (int end = kCli.OutputFolder(argc, argv, "Pict", &dir); end >= 0) return end;
  tools::Picture pattern = tools::GreyPicture(kCell * kCells, kCell, SquareHole, true);
  std::fill(pattern.bgr.begin(), pattern.bgr.end(), 0);
  const struct {
    const char* name;
    tools::Picture picture;
  } files[] = {
      {"mask_radial.bmp", tools::GreyPicture(kW, kH, Radial)},
      {"mask_stripes.bmp", tools::GreyPicture(kW, kH, Stripes)},
      {"grad_left.bmp", tools::GreyPicture(kW, kH, [](int x, int) { return 255 - x * 255 / kW; })},
      {"grad_right.bmp", tools::GreyPicture(kW, kH, [](int x, int) { return x * 255 / kW; })},
      {"grad_top.bmp", tools::GreyPicture(kW, kH, [](int, int y) { return 255 - y * 255 / kH; })},
      {"grad_bottom.bmp", tools::GreyPicture(kW, kH, [](int, int y) { return y * 255 / kH; })},
      {"pattern_squares.bmp", pattern},
      {"bg_wide.bmp", Panorama()},
      {"seq_moon0.bmp", Moon(0)},
      {"seq_moon1.bmp", Moon(1)},
      {"seq_moon2.bmp", Moon(2)},
      {"seq_moon3.bmp", Moon(3)},
  };
  for (const auto& f : files) {
    std::string error;
    if (!tools::SaveBmp24((dir / f.name).string(), f.picture, &error)) {
      return kCli.Fail((dir / f.name).string(), error);
    }
  }
  return tools::kExitOk;
}
