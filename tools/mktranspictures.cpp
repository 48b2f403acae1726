// mktranspictures: draws the sample disc's pictures of the mask and pattern wipes.
//   mktranspictures SAMPLE_DIR
// Writes into SAMPLE_DIR/Pict, all 800 × 600 grey unless said: mask_radial.bmp (bright in the
// middle, so the wipe opens from the centre) and mask_stripes.bmp (diagonal bands) for the mask
// wipe; grad_left.bmp, grad_right.bmp, grad_top.bmp and grad_bottom.bmp, each white on the side
// the gradient wipe enters from and black on the far side; pattern_squares.bmp, a sheet of
// eight 50 × 50 black cells whose alpha opens a square hole growing from nothing to the whole
// cell.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/lib/grey_picture.h"

namespace fs = std::filesystem;

namespace {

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

bool Save(const fs::path& path, const tools::Picture& p) {
  const std::vector<u8> bytes = tools::WriteBmp24(p);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) == 0 && ok) return true;
  fs::remove(path);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::puts(
        "usage: mktranspictures SAMPLE_DIR\ndraws the mask, gradient and pattern pictures "
        "of the sample disc into SAMPLE_DIR/Pict");
    return 0;
  }
  if (argc != 2) {
    std::fputs("usage: mktranspictures SAMPLE_DIR\n", stderr);
    return 2;
  }
  const fs::path dir = fs::path(argv[1]) / "Pict";
  std::error_code ec;
  fs::create_directories(dir, ec);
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
  };
  for (const auto& f : files) {
    if (!Save(dir / f.name, f.picture)) {
      std::fprintf(stderr, "mktranspictures: cannot write %s\n", (dir / f.name).c_str());
      return 1;
    }
  }
  return 0;
}
