// mkicons OUT_DIR: writes the game's icon as OUT_DIR/hicolor/<n>x<n>/apps/tovarek.png in the
// sizes desktops use, for the desktop entry beside it.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/png_file.h"
#include "resources/game_resources.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::puts("usage: mkicons OUT_DIR\nWrites the game's icon in the desktop sizes as PNG.");
    return 0;
  }
  if (argc != 2) {
    std::fputs("usage: mkicons OUT_DIR\n", stderr);
    return 2;
  }
  for (i32 size : {16, 24, 32, 48, 64, 128, 256}) {
    const plat::Icon icon = GameIcon(size);
    // The PNG writer takes a picture in the 32-bit screen format: B, G, R and a spare byte.
    plat::PixelMap map{const_cast<u8*>(icon.bgra.data()), size, size, size * 4, plat::kFormat8888};
    const std::string n = std::to_string(size);
    const std::filesystem::path folder =
        std::filesystem::path(argv[1]) / "hicolor" / (n + "x" + n) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string file = (folder / "tovarek.png").string();
    if (!plat::SavePng(file, map)) {
      std::fprintf(stderr, "mkicons: %s: cannot be written\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
