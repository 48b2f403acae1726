// mkweatherpictures: draws the sample disc's weather pictures.
//   mkweatherpictures SAMPLE_DIR
// Writes into SAMPLE_DIR/Pict: yuki.bmp, a 32 × 32 soft white flake on black (it is added onto
// the scene); mask_weather.bmp, 800 × 600, white but for the pane of bg_room.bmp's window, so
// that far particles show only through it; and the nine leaf sheets at their cell sizes and
// frame counts, each frame a petal or leaf turned a little further about its long axis, on the
// transparent pure green.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "effects/leaf_effect.h"
#include "platform/file.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/cli.h"
#include "tools/lib/grey_picture.h"

namespace fs = std::filesystem;

namespace {

const tools::Cli kCli("mkweatherpictures",
                      "usage: mkweatherpictures SAMPLE_DIR\n"
                      "Draws the snow flake, the weather mask and the leaf sheets of the sample\n"
                      "disc into SAMPLE_DIR/Pict.\n");

constexpr int kFlake = 32;

int Flake(int x, int y) {
  const double d = std::hypot(x + 0.5 - kFlake / 2.0, y + 0.5 - kFlake / 2.0) / (kFlake / 2.0);
  return d >= 1.0 ? 0 : static_cast<int>(255.0 * (1.0 - d * d));
}

// Far particles are hidden everywhere but in the window pane of the room.
int WeatherMask(int x, int y) { return x >= 490 && x < 690 && y >= 90 && y < 290 ? 0 : 255; }

struct Colour {
  u8 r, g, b;
};

// Per kind: the colour of the petal or leaf and of its vein.
constexpr Colour kLeafColours[CLeafEffect::kKinds][2] = {
    {{250, 190, 210}, {230, 140, 170}},  // sakura
    {{70, 160, 60}, {40, 110, 40}},      // midoriha
    {{170, 100, 40}, {120, 70, 30}},     // chaha
};

// The sheet of sprite s: in cell f the leaf is an ellipse along the cell whose width shrinks and
// grows as it turns about its long axis; the variant tilts it a little.
tools::Picture LeafSheet(int s) {
  const LeafSprite& sprite = CLeafEffect::kSprites[s];
  const Colour* colours = kLeafColours[s / CLeafEffect::kVariants];
  const double tilt = (s % CLeafEffect::kVariants) * 0.25;
  const double length = sprite.cellWidth / 2.0 - 2, breadth = sprite.cellHeight / 2.0 - 2;
  tools::Picture p;
  p.width = sprite.cellWidth * sprite.frames;
  p.height = sprite.cellHeight;
  p.bgr.reserve(static_cast<std::size_t>(p.width) * p.height * 3);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const int f = x / sprite.cellWidth;
      const double turn = std::max(0.15, std::abs(std::cos(std::numbers::pi * f / sprite.frames)));
      const double dx = x % sprite.cellWidth + 0.5 - sprite.cellWidth / 2.0;
      const double dy = y + 0.5 - sprite.cellHeight / 2.0;
      const double along = dx * std::cos(tilt) + dy * std::sin(tilt);
      const double across = -dx * std::sin(tilt) + dy * std::cos(tilt);
      const double width = turn * breadth * 0.6;
      const double e = (along / length) * (along / length) + (across / width) * (across / width);
      Colour c{0, 255, 0};
      if (e <= 1.0) c = std::abs(across) < 1.0 ? colours[1] : colours[0];
      p.bgr.insert(p.bgr.end(), {c.b, c.g, c.r});
    }
  }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  plat::KeepRunningPastFileSizeLimit();
  fs::path dir;
  if (int end = kCli.OutputFolder(argc, argv, "Pict", &dir); end >= 0) return end;
  auto save = [&](const std::string& name, const tools::Picture& picture) {
    std::string error;
    if (tools::SaveBmp24((dir / name).string(), picture, &error)) return true;
    kCli.Fail((dir / name).string(), error);
    return false;
  };
  if (!save("yuki.bmp", tools::GreyPicture(kFlake, kFlake, Flake)) ||
      !save("mask_weather.bmp", tools::GreyPicture(800, 600, WeatherMask))) {
    return tools::kExitFailure;
  }
  for (int s = 0; s < static_cast<int>(CLeafEffect::kSprites.size()); ++s) {
    if (!save(CLeafEffect::kSprites[s].picture, LeafSheet(s))) return tools::kExitFailure;
  }
  return tools::kExitOk;
}
