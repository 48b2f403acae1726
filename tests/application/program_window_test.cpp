// The real program, headless, as a desktop treats its window: minimised and restored by the
// window manager, full screen and back, ended by a signal, and its boxes' captions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

#include "adv/save/system_data.h"
#include "tests/application/program_run.h"

namespace {

namespace fs = std::filesystem;
using apptest::ProgramRun;
using ProgramWindowTest = apptest::ProgramFixture;

// The "window" lines of a run, without their time: "<left> <top> <right> <bottom> view ...".
std::vector<std::string> WindowLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("window ", 0) != 0) continue;
    lines.push_back(line.substr(line.find(' ', 7) + 1));
  }
  return lines;
}

std::string Rect(const std::string& windowLine) {
  std::istringstream in(windowLine);
  std::string l, t, r, b;
  in >> l >> t >> r >> b;
  return l + " " + t + " " + r + " " + b;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// F9 minimises; once the window manager has restored the window, the next change of the window
// (a new game greys and enables the menu's items) leaves it restored.
TEST_F(ProgramWindowTest, ARestoredWindowStaysRestored) {
  const ProgramRun run =
      Run("500 click 400 300\n1000 key F9\n1100 window\n1200 restore\n1300 window\n"
          "2000 click 100 313\n8000 window\n8100 end\n");
  ASSERT_EQ(run.status, 0) << run.out;
  const std::vector<std::string> lines = WindowLines(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_TRUE(Has(lines[0], "windowed minimized")) << lines[0];
  EXPECT_FALSE(Has(lines[1], "minimized")) << lines[1];
  EXPECT_FALSE(Has(lines[2], "minimized")) << lines[2];
  EXPECT_TRUE(Has(run.out, sjis::ToUtf8("text: 「おはようございます。"))) << "the game started";
}

// F4 and Alt+Enter: the client area covers the screen (the window's frame, caption and menu
// bar above it and left of it), and the second press gives the window back its size, centred on
// the desktop (1024 × 768) as leaving full screen places it.
TEST_F(ProgramWindowTest, FullScreenCoversTheScreenAndGoesBackToThePlace) {
  for (const char* toggle : {"key F4", "altenter"}) {
    SCOPED_TRACE(toggle);
    const std::string t = toggle;
    const ProgramRun run = Run("500 click 400 300\n1000 window\n1100 " + t +
                               "\n1200 window\n1300 " + t + "\n1400 window\n1500 end\n");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> lines = WindowLines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_TRUE(Has(lines[0], "view 800x620 client 0,20 windowed")) << lines[0];
    EXPECT_EQ(lines[1], "-3 -42 803 603 view 800x600 client 0,0 full");
    EXPECT_EQ(Rect(lines[0]), "109 71 915 716") << "centred before the menu bar came";
    EXPECT_EQ(lines[2], "109 61 915 706 view 800x620 client 0,20 windowed");
  }
}

// SIGTERM, SIGHUP and SIGINT end the game as its close box answered yes does: what the end
// saves is saved (here the full-screen setting F4 chose), and nothing waits for a player.
TEST_F(ProgramWindowTest, EndSignalsEndTheGameThroughItsShutdown) {
  for (const char* signal : {"TERM", "HUP", "INT"}) {
    SCOPED_TRACE(signal);
    fs::remove_all(f.Install() / "sys");
    const ProgramRun run = Run(std::string("500 click 400 300\n1000 key F4\n1500 signal ") +
                               signal + "\n30000 window\n30100 end\n");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(WindowLines(run.out).empty()) << "the program was still running";
    EXPECT_FALSE(Has(run.out, "box: ")) << "nothing was asked";
    std::ifstream in(f.Install() / "sys" / "system.dat", std::ios::binary);
    const std::vector<u8> bytes{std::istreambuf_iterator<char>(in), {}};
    auto stored = std::make_unique<SystemData>();
    ASSERT_TRUE(ParseSystemData(bytes, *stored));
    EXPECT_EQ(stored->FullScreen, 1u);
    EXPECT_TRUE(fs::exists(f.Install() / "sys" / "kidoku.dat"));
  }
}

// A second signal does not wait for the end: the program ends at once, as by the signal itself.
TEST_F(ProgramWindowTest, ASecondSignalEndsAtOnce) {
  const ProgramRun run = Run("1000 signal TERM\n1000 signal INT\n30000 window\n30100 end\n");
  EXPECT_EQ(run.status, 128 + 2) << run.out;
  EXPECT_TRUE(WindowLines(run.out).empty());
  EXPECT_FALSE(fs::exists(f.Install() / "sys" / "system.dat"));
}

// A truncated script archive: the archive's own box without caption shows "エラー", with the
// "not found" text; the start-up's box has its caption "ERROR"; the real reason goes to stderr.
TEST_F(ProgramWindowTest, ATruncatedArchiveIsReportedWithItsReason) {
  const fs::path script = f.Install() / "Script.arc";
  fs::resize_file(script, fs::file_size(script) / 2);
  const ProgramRun run = Run("");
  EXPECT_EQ(run.status, 1) << run.out;
  const std::string path = script.string();
  EXPECT_TRUE(Has(run.out, sjis::ToUtf8("caption: エラー\nbox: ") + path +
                               sjis::ToUtf8("ファイルが見当たりません\\n\n")))
      << run.out;
  EXPECT_TRUE(Has(run.out, sjis::ToUtf8("caption: ERROR\nbox: スクリプトのアーカイブがありません")))
      << run.out;
  EXPECT_TRUE(Has(run.out, path + sjis::ToUtf8(": 途中で切れています（"))) << run.out;
}

}  // namespace
