// The real program started twice on one install, as a player would: a game saved in slot 3 of
// page 2 in the first run is loaded from the title in the second and goes on from there.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "adv/text/mes_win_draw.h"
#include "tests/application/program_run.h"

namespace {

using PlayAgainTest = apptest::ProgramFixture;

// The page texts the run showed, in order.
std::vector<std::string> Pages(const std::string& out) {
  std::vector<std::string> pages;
  for (std::size_t at = 0; (at = out.find("text: ", at)) != std::string::npos;) {
    const std::size_t end = out.find('\n', at);
    pages.push_back(out.substr(at + 6, end - at - 6));
    at = end;
  }
  return pages;
}

// Whether two shots show the same picture. The wait icon is left out: it turns with every frame
// the program has drawn, and the runs drew different numbers of frames before their shots.
bool SamePicture(const plat::PngImage& a, const plat::PngImage& b) {
  if (a.width != b.width || a.height != b.height || a.channels != b.channels) return false;
  for (i32 y = 0; y < a.height; ++y) {
    for (i32 x = 0; x < a.width; ++x) {
      const bool icon = x >= kWaitIconX && x < kWaitIconX + kWaitIconW && y >= kWaitIconY &&
                        y < kWaitIconY + kWaitIconH;
      const std::size_t at = (static_cast<std::size_t>(y) * a.width + x) * a.channels;
      if (!icon && std::memcmp(&a.data[at], &b.data[at], a.channels) != 0) return false;
    }
  }
  return true;
}

TEST_F(PlayAgainTest, SavedInOneRunLoadedFromTheTitleInTheNext) {
  const std::string before = (f.root / "before.png").string();
  const std::string after = (f.root / "after.png").string();
  // The logo clicked away, a new game, the first page read whole (a click ends its reveal, the
  // next turns it); the save screen from the menu, page 2, row 3; the right button back to the
  // game, the next page read, and quit.
  const apptest::ProgramRun first =
      Run("500 click 400 300\n2000 click 100 313\n8000 click 400 300\n10000 click 400 300\n"
          "11900 shot " +
          before +
          "\n12000 command 40102\n13000 click 70 575\n14000 click 400 299\n"
          "15000 rclick 400 300\n16000 click 400 300\n18000 click 400 300\n20000 answer ok\n"
          "20100 close\n");
  ASSERT_EQ(first.status, 0) << first.out;
  const std::vector<std::string> read = Pages(first.out);
  ASSERT_EQ(read.size(), 3u) << first.out;
  EXPECT_TRUE(std::filesystem::exists(f.Install() / "save" / "File8.sav"));

  // The title's load item: the screen opens on the page of the last save, row 3 is loaded.
  const apptest::ProgramRun second =
      Run("500 click 400 300\n2000 click 100 344\n4000 answer ok\n4000 click 400 299\n"
          "6000 shot " +
          after +
          "\n7000 click 400 300\n9000 click 400 300\n11000 answer ok\n"
          "11100 close\n");
  ASSERT_EQ(second.status, 0) << second.out;
  EXPECT_NE(second.out.find(sjis::ToUtf8("box: ロードしますか？")), std::string::npos);
  EXPECT_EQ(Pages(second.out), std::vector<std::string>(read.begin() + 1, read.end()));
  // The loaded game shows what the saved one showed.
  const plat::PngImage shown = apptest::ReadShot(before);
  ASSERT_EQ(shown.width, 800) << first.out;
  EXPECT_TRUE(SamePicture(apptest::ReadShot(after), shown));
}

}  // namespace
