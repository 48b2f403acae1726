// mkinstpictures: draws the setup program's dialog pictures of the sample disc.
//   mkinstpictures SAMPLE_DIR
// Writes SAMPLE_DIR/Install/inst1.bmp (200 × 200, the install query, menu and uninstall dialogs)
// and inst2.bmp (450 × 300, the copy's progress dialog): an evening sky with a round moon.
#include <cmath>
#include <filesystem>
#include <string>

#include "platform/file.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/cli.h"

namespace fs = std::filesystem;

namespace {

const tools::Cli kCli("mkinstpictures",
                      "usage: mkinstpictures SAMPLE_DIR\n"
                      "Draws the setup dialogs' pictures of the sample disc into\n"
                      "SAMPLE_DIR/Install.\n");

tools::Picture Sky(int w, int h) {
  tools::Picture p{w, h, {}, {}};
  const double mx = w * 0.7, my = h * 0.3, r = h * 0.15;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool moon = std::hypot(x - mx, y - my) < r;
      const bool hill = y > h * 0.8 - 20 * std::sin(x * 0.03);
      const u8 b = moon ? 200 : hill ? 40 : static_cast<u8>(120 + 100 * y / h);
      const u8 g = moon ? 240 : hill ? 70 : static_cast<u8>(40 + 60 * y / h);
      const u8 r8 = moon ? 250 : hill ? 30 : static_cast<u8>(60 + 150 * y / h);
      p.bgr.insert(p.bgr.end(), {b, g, r8});
    }
  }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  plat::KeepRunningPastFileSizeLimit();
  fs::path dir;
  if (int end = kCli.OutputFolder(argc, argv, "Install", &dir); end >= 0) return end;
  const struct {
    const char* name;
    int w, h;
  } files[] = {{"inst1.bmp", 200, 200}, {"inst2.bmp", 450, 300}};
  for (const auto& f : files) {
    std::string error;
    const fs::path path = dir / f.name;
    if (!tools::SaveBmp24(path.string(), Sky(f.w, f.h), &error)) {
      return kCli.Fail(path.string(), error);
    }
  }
  return tools::kExitOk;
}
