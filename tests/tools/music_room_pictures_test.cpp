// The sample's music room as tools/mkextrapictures draws it: every row carries one label at rest
// (the page's background), under the pointer, pressed and playing (its parts).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/shared/test_folder.h"
#include "tools/lib/picture_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRowWidth = 224, kRowHeight = 37, kTracks = 27;

struct Rgb {
  u8 r, g, b;
};
constexpr Rgb kRestInk{90, 100, 140}, kHoverInk{250, 250, 250}, kLitInk{20, 20, 30};

// The dots of a row's label: the pixels of its ink inside the row's rim, cut to their bounds.
using Mask = std::vector<std::string>;

Mask LabelMask(const plat::PngImage& p, int x0, int y0, Rgb ink) {
  Mask rows;
  for (int y = y0 + 1; y < y0 + kRowHeight - 1; ++y) {
    std::string row;
    for (int x = x0 + 1; x < x0 + kRowWidth - 1; ++x) {
      const u8* px = &p.data[(static_cast<std::size_t>(y) * p.width + x) * p.channels];
      row += px[0] == ink.r && px[1] == ink.g && px[2] == ink.b ? '#' : '.';
    }
    if (row.find('#') != std::string::npos) rows.push_back(row);
  }
  if (rows.empty()) return rows;
  std::size_t left = std::string::npos, right = 0;
  for (const std::string& row : rows) {
    left = std::min(left, row.find('#'));
    right = std::max(right, row.rfind('#') + 1);
  }
  for (std::string& row : rows) row = row.substr(left, right - left);
  return rows;
}

// The first columns of `mask`, as wide as `like`: a label followed by more words.
Mask Leading(Mask mask, const Mask& like) {
  const std::size_t width = like.empty() ? 0 : like.front().size();
  for (std::string& row : mask) row.resize(std::min(row.size(), width));
  return mask;
}

plat::PngImage Load(const fs::path& path) {
  CDirectDrawSurface s;
  EXPECT_EQ(tools::LoadPicture(s, path.string()), "") << path;
  return tools::ShownPicture(s);
}

TEST(MusicRoomPictures, EveryRowKeepsItsLabelInEveryLook) {
  const fs::path dir = TestFolder("zel_music_room");
  fs::create_directories(dir);
  const std::string command =
      ZEL_BINARY_DIR "/tools/mkextrapictures '" + dir.string() + "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  tools::SetUpScreen(8888);
  const plat::PngImage base = Load(dir / "base_music.bmp");
  const plat::PngImage parts = Load(dir / "parts_music.bmp");
  for (int i = 0; i < kTracks; ++i) {
    SCOPED_TRACE("track " + std::to_string(i + 1));
    const Mask rest = LabelMask(base, 40 + 240 * (i / 10), 117 + 37 * (i % 10), kRestInk);
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(LabelMask(parts, 0, kRowHeight * i, kHoverInk), rest);
    EXPECT_EQ(LabelMask(parts, kRowWidth, kRowHeight * i, kLitInk), rest);
    EXPECT_EQ(Leading(LabelMask(parts, 2 * kRowWidth, kRowHeight * i, kLitInk), rest), rest);
  }
  fs::remove_all(dir);
}

}  // namespace
