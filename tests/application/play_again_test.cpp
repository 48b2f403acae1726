// The real program started twice on one install, as a player would: a game saved in slot 3 of
// page 2 in the first run is loaded from the title in the second and goes on from there.
#include <gtest/gtest.h>

#include <filesystem>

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

// The checksum of the frame shot to `file`.
std::string ShotChecksum(const std::string& out, const std::string& file) {
  const std::size_t at = out.find(" " + file + " ");
  if (at == std::string::npos) return "";
  const std::size_t from = at + file.size() + 2;
  return out.substr(from, out.find('\n', from) - from);
}

TEST_F(PlayAgainTest, SavedInOneRunLoadedFromTheTitleInTheNext) {
  const std::string before = (f.root / "before.png").string();
  const std::string after = (f.root / "after.png").string();
  // The logo clicked away, a new game, the first page read whole (a click ends its reveal, the
  // next turns it); the save screen from the menu, page 2, row 3; the right button back to the
  // game, the next page read, and quit.
  const apptest::ProgramRun first =
      Run("500 click 400 300\n2000 click 100 313\n6000 click 400 300\n8000 click 400 300\n"
          "9900 shot " +
          before +
          "\n10000 command 40102\n11000 click 70 575\n12000 click 400 299\n"
          "13000 rclick 400 300\n14000 click 400 300\n16000 click 400 300\n18000 answer ok\n"
          "18100 close\n");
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
  const std::string shown = ShotChecksum(first.out, before);
  ASSERT_FALSE(shown.empty()) << first.out;
  EXPECT_EQ(ShotChecksum(second.out, after), shown);
}

}  // namespace
