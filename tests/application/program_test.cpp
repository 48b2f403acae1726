// The real program, headless, on the sample disc: what it shows a player who reads the first
// page and quits.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "platform/png_file.h"
#include "tests/application/program_run.h"

namespace {

// The program writes UTF-8; this file's literals are Shift-JIS.
std::string Utf8(const char* text) { return sjis::ToUtf8(text); }
constexpr const char* kQuitBox = "box: ゲームを終了します、宜しいですか？\n";

using apptest::ProgramRun;
using ProgramTest = apptest::ProgramFixture;

std::string ShotLine(const std::string& out) {
  const std::size_t at = out.find("shot ");
  return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

// The logo clicked away, the new-game item clicked once the title has faded in.
constexpr const char* kNewGame = "500 click 400 300\n2000 click 100 313\n";

TEST_F(ProgramTest, ShowsTheFirstPageAndQuitsOnOk) {
  const std::string shot = (f.root / "page.png").string();
  const std::string script =
      std::string(kNewGame) + "8000 shot " + shot + "\n8100 answer ok\n8200 close\n";
  const ProgramRun run = Run(script);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(
      run.out.find(Utf8("text: 「おはようございます。今日も一日、よろしくお願いしますね。」\n")),
      std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(Utf8(kQuitBox)), std::string::npos);
  // What outlives the run is written at the end.
  EXPECT_TRUE(std::filesystem::exists(f.Install() / "sys" / "system.dat"));
  EXPECT_TRUE(std::filesystem::exists(f.Install() / "sys" / "kidoku.dat"));

  // The picture: the scene with its message window, more than one colour, and the same picture
  // in a second run (the virtual clock makes the run repeatable).
  const plat::PngImage image = apptest::ReadShot(shot);
  EXPECT_EQ(image.width, 800);
  EXPECT_EQ(image.height, 600);
  std::set<u32> colours;
  for (std::size_t i = 0; i + 2 < image.data.size(); i += 3 * 997) {
    colours.insert(image.data[i] << 16 | image.data[i + 1] << 8 | image.data[i + 2]);
  }
  EXPECT_GT(colours.size(), 10u);
  const std::string first = ShotLine(run.out);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(ShotLine(Run(script).out), first);
}

TEST_F(ProgramTest, CancelKeepsTheGameAndTheWindowsEndEndsIt) {
  const ProgramRun run = Run("1000 answer cancel\n1100 close\n2000 end\n");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find(Utf8(kQuitBox)), std::string::npos);
}

// The quit question answered from the keyboard as in its window, asked by F1, the close box and
// the menu's Exit in turn: each sequence that answers Cancel keeps the game running (the window's
// state is printed after it), the first that answers OK ends it.
TEST_F(ProgramTest, TheQuitQuestionTakesTheKeys) {
  const char* kept[] = {"TAB RETURN", "RIGHT SPACE", "SHIFT+TAB RETURN",
                        "DOWN SPACE", "ESCAPE",      "CLOSE"};
  const char* asks[] = {"key F1", "close", "command 40047"};
  std::string script;
  int at = 1000;
  const auto ask = [&](const std::string& keys, int n) {
    script += std::to_string(at) + " boxkeys " + keys + "\n" + std::to_string(at + 10) + " " +
              asks[n % 3] + "\n" + std::to_string(at + 100) + " window\n";
    at += 200;
  };
  for (int n = 0; n < 6; ++n) ask(kept[n], n);
  ask("TAB TAB RETURN", 6);
  script += std::to_string(at + 1000) + " end\n";
  const ProgramRun run = Run(script);
  EXPECT_EQ(run.status, 0) << run.out;
  const auto count = [&](const std::string& line) {
    int n = 0;
    for (std::size_t i = run.out.find(line); i != std::string::npos;
         i = run.out.find(line, i + 1)) {
      ++n;
    }
    return n;
  };
  EXPECT_EQ(count(Utf8(kQuitBox)), 7) << run.out;
  EXPECT_EQ(count("\nwindow "), 6) << run.out;
}

// Ctrl held in the script skips from page to page until it is released; Shift held beside it
// changes nothing.
TEST_F(ProgramTest, HeldCtrlSkipsUntilReleased) {
  const ProgramRun run = Run(std::string(kNewGame) +
                             "8000 hold SHIFT\n8000 hold CTRL\n11000 release CTRL\n"
                             "11000 window\n11500 window\n15000 window\n15000 release SHIFT\n"
                             "15100 answer ok\n15200 close\n");
  EXPECT_EQ(run.status, 0) << run.out;
  // The pages that waited before each "window" line.
  std::vector<int> pages(1);
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("text: ")) ++pages.back();
    if (line.starts_with("window ")) pages.push_back(0);
  }
  ASSERT_EQ(pages.size(), 4u) << run.out;
  EXPECT_GE(pages[0], 3) << "holding Ctrl skipped no pages\n" << run.out;
  EXPECT_LE(pages[1], 1) << "the skip stops at the page it is on\n" << run.out;
  EXPECT_EQ(pages[2], 0) << "nothing skips with Ctrl released\n" << run.out;
}

TEST_F(ProgramTest, AnInputLineThatIsNoActionIsAUsageError) {
  const ProgramRun run = Run("100 click 5\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.out.find("input.txt:1: not a valid action: 100 click 5"), std::string::npos)
      << run.out;
}

}  // namespace
