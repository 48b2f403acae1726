// mklayerpictures: draws the scene pictures of the sample disc.
//   mklayerpictures SAMPLE_DIR
// Writes into SAMPLE_DIR/Pict the backgrounds bg_room.bmp and bg_sky.bmp, the screen-blend
// overlay vosti.bmp (pure green where it adds nothing), the highlight mask bg_room_mask.bmp
// (blue channel = mask), chr_rumei.bmp (so that a tint, which reloads from the picture
// archive, finds it), the place selection's 300 × 500 characters place_chr0-3.bmp, its 320 × 109
// panels place_panel0-3.bmp and its highlight frames 場所選択パーツ.bmp (326 × 230: plain, then
// pressed); into SAMPLE_DIR/Pict2 the characters chr_rumei.bmp and chr_kana.bmp, 24-bit with an
// alpha plane.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/cli.h"

namespace fs = std::filesystem;

namespace {

const tools::Cli kCli("mklayerpictures",
                      "usage: mklayerpictures SAMPLE_DIR\n"
                      "Draws the sample disc's backgrounds, overlay, mask and characters into\n"
                      "SAMPLE_DIR/Pict and SAMPLE_DIR/Pict2 as 24-bit BMP files.\n");

using Shader = std::function<void(int x, int y, u8* bgr, u8* alpha)>;

tools::Picture Draw(int w, int h, bool withAlpha, const Shader& shade) {
  tools::Picture p;
  p.width = w;
  p.height = h;
  p.bgr.assign(static_cast<std::size_t>(w) * h * 3, 0);
  if (withAlpha) p.alpha.assign(static_cast<std::size_t>(w) * h, 0);
  u8 dummy = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      shade(x, y, &p.bgr[3 * i], withAlpha ? &p.alpha[i] : &dummy);
    }
  }
  return p;
}

void Set(u8* bgr, int r, int g, int b) {
  bgr[0] = static_cast<u8>(b);
  bgr[1] = static_cast<u8>(g);
  bgr[2] = static_cast<u8>(r);
}

// A room: wall gradient, floor, a window with a frame.
void Room(int x, int y, u8* bgr, u8*) {
  if (y >= 420) {
    Set(bgr, 120 + (x / 40 % 2) * 20, 80, 50);
  } else if (x >= 480 && x < 700 && y >= 80 && y < 300) {
    const bool frame = x < 490 || x >= 690 || y < 90 || y >= 290 || (x >= 585 && x < 595);
    frame ? Set(bgr, 230, 230, 220) : Set(bgr, 120, 180, 240 - (y - 80) / 4);
  } else {
    Set(bgr, 210 - y / 8, 190 - y / 8, 160 - y / 10);
  }
}

// A sky with a sun and a horizon.
void Sky(int x, int y, u8* bgr, u8*) {
  const double dx = x - 600.0, dy = y - 150.0;
  if (dx * dx + dy * dy < 60.0 * 60.0) return Set(bgr, 255, 240, 180);
  if (y >= 450) return Set(bgr, 40, 120 + (y - 450) / 3, 50);
  Set(bgr, 60 + y / 5, 120 + y / 5, 230);
}

// Soft light spots over green (skipped by the screen blend).
void Vosti(int x, int y, u8* bgr, u8*) {
  const double d = std::hypot(x - 200.0, y - 160.0);
  if (d > 160.0) return Set(bgr, 0, 255, 0);
  const int v = static_cast<int>(120.0 * (1.0 - d / 160.0));
  Set(bgr, v, v, v / 2);
}

// Mask over the room's window.
void RoomMask(int x, int y, u8* bgr, u8*) {
  const int v = x >= 480 && x < 700 && y >= 80 && y < 300 ? 160 : 0;
  Set(bgr, v, v, v);
}

// A character: an ellipse body and a round head in `body` colours; alpha 255 inside with a
// one-pixel half-transparent rim, 0 outside.
Shader Character(int r, int g, int b) {
  return [=](int x, int y, u8* bgr, u8* alpha) {
    const double hx = (x - 120.0) / 60.0, hy = (y - 90.0) / 60.0;
    const double bx = (x - 120.0) / 100.0, by = (y - 330.0) / 150.0;
    const double head = hx * hx + hy * hy, body = bx * bx + by * by;
    if (head <= 1.0) {
      Set(bgr, 250, 220, 190);
      *alpha = head > 0.95 ? 128 : 255;
    } else if (body <= 1.0) {
      Set(bgr, r, g, b - (y > 300 ? 40 : 0));
      *alpha = body > 0.97 ? 128 : 255;
    }
  };
}

// A place panel: a frame in the place's colour around a lighter field with a door.
Shader Panel(int r, int g, int b) {
  return [=](int x, int y, u8* bgr, u8*) {
    const bool frame = x < 6 || x >= 314 || y < 6 || y >= 103;
    const bool door = x >= 30 && x < 70 && y >= 25 && y < 95;
    if (frame) return Set(bgr, r / 2, g / 2, b / 2);
    if (door) return Set(bgr, r / 3, g / 3, b / 3);
    Set(bgr, (r + 255) / 2, (g + 255) / 2, (b + 255) / 2);
  };
}

// The highlight around a panel (326 × 115): a 3-pixel frame, opaque; the pressed one below.
void PlaceParts(int x, int y, u8* bgr, u8* alpha) {
  const int py = y % 115;
  if (x >= 3 && x < 323 && py >= 3 && py < 112) return;
  y < 115 ? Set(bgr, 255, 230, 60) : Set(bgr, 255, 120, 30);
  *alpha = 255;
}

}  // namespace

int main(int argc, char** argv) {
  plat::KeepRunningPastFileSizeLimit();
  if (tools::Cli::HelpAsked(argc, argv)) return kCli.Help();
  if (argc != 2 || argv[1][0] == '-') return kCli.UsageError("one folder is needed");
  const fs::path dir = argv[1];
  for (const char* sub : {"Pict", "Pict2"}) {
    std::error_code ec;
    fs::create_directories(dir / sub, ec);
    if (ec) return kCli.Fail((dir / sub).string(), "cannot create: " + ec.message());
  }
  const tools::Picture rumei = Draw(240, 480, true, Character(200, 60, 80));
  const struct {
    fs::path path;
    tools::Picture picture;
  } files[] = {
      {dir / "Pict" / "bg_room.bmp", Draw(800, 600, false, Room)},
      {dir / "Pict" / "bg_sky.bmp", Draw(800, 600, false, Sky)},
      {dir / "Pict" / "vosti.bmp", Draw(800, 600, false, Vosti)},
      {dir / "Pict" / "bg_room_mask.bmp", Draw(800, 600, false, RoomMask)},
      {dir / "Pict" / "chr_rumei.bmp", rumei},
      {dir / "Pict2" / "chr_rumei.bmp", rumei},
      {dir / "Pict2" / "chr_kana.bmp", Draw(240, 480, true, Character(60, 90, 200))},
      // The name on disk is UTF-8; the disc builder turns it into Shift-JIS.
      {dir / "Pict" / fs::path(u8"場所選択パーツ.bmp"), Draw(326, 230, true, PlaceParts)},
  };
  std::vector<std::pair<fs::path, tools::Picture>> places;
  const int colours[4][3] = {{200, 80, 60}, {60, 160, 80}, {70, 90, 210}, {190, 150, 40}};
  for (int i = 0; i < 4; ++i) {
    const auto [r, g, b] = colours[i];
    const std::string n = std::to_string(i);
    places.push_back(
        {dir / "Pict" / ("place_chr" + n + ".bmp"), Draw(300, 500, true, Character(r, g, b))});
    places.push_back(
        {dir / "Pict" / ("place_panel" + n + ".bmp"), Draw(320, 109, false, Panel(r, g, b))});
  }
  for (const auto& f : files) places.push_back({f.path, f.picture});
  for (const auto& [path, picture] : places) {
    std::string error;
    if (!tools::SaveBmp24(path.string(), picture, &error)) return kCli.Fail(path.string(), error);
  }
  return tools::kExitOk;
}
