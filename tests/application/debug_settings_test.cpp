// The development mode's debug.ini: its lines read with every line ending, cut to the buffer on a
// character boundary, and the file written with its three CR LF lines when it is missing. In the
// running game the mode stays off: no debug.ini, and the debug menu's commands reach no window.
#include "application/debug/debug_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "application/debug/task_viewer.h"
#include "tests/application/screen_steps.h"

namespace {

namespace fs = std::filesystem;

// The lines ReadDebugIniLine gives for `bytes`, each read into `size` bytes, until it reads
// nothing.
std::vector<std::string> Lines(const std::string& bytes, std::size_t size) {
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  std::vector<std::string> out;
  std::vector<char> buffer(size, 'x');
  while (ReadDebugIniLine(f, buffer.data(), size)) {
    EXPECT_EQ(buffer[size - 1], '\0');
    out.emplace_back(buffer.data());
  }
  EXPECT_EQ(std::count(buffer.begin(), buffer.end(), '\0'), static_cast<long>(size));
  std::fclose(f);
  return out;
}

TEST(DebugIni, LinesEndAtEveryLineEnding) {
  using V = std::vector<std::string>;
  const struct {
    const char* name;
    std::string bytes;
    std::size_t size;
    V lines;
  } cases[] = {
      {"LF", "ab\ncd\n", 8, V{"ab", "cd"}},
      {"CR LF", "ab\r\ncd\r\n", 8, V{"ab", "cd"}},
      // The byte after a lone CR begins the next line.
      {"CR alone", "ab\rcd\ref", 8, V{"ab", "cd", "ef"}},
      {"CR at the end", "ab\r", 8, V{"ab"}},
      {"no line end", "abc", 8, V{"abc"}},
      {"empty lines", "\r\n\n", 8, V{"", ""}},
      {"empty file", "", 8, V{}},
      // The rest of an over-long line is skipped, not taken for the next line.
      {"over-long", "abcdefgh\r\nij\r\n", 4, V{"abc", "ij"}},
      // "あ" is two bytes: a cut never leaves half of it.
      {"cut at a character", "xあ\n", 3, V{"x"}},
      {"NUL inside", std::string("a\0b\n", 4), 8, V{"a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Lines(c.bytes, c.size), c.lines);
  }
}

struct DebugIniFolder : ::testing::Test {
  fs::path root = fs::temp_directory_path() / ("zel_debug_ini_" + std::to_string(getpid()));
  void SetUp() override { fs::create_directories(root); }
  void TearDown() override { fs::remove_all(root); }
  std::string Base() const { return root.string() + "/"; }
  fs::path Ini() const { return root / "debugdata" / "debug.ini"; }
  std::string ReadIni() const {
    std::ifstream in(Ini(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(DebugIniFolder, MissingFileIsWrittenWithItsThreeLines) {
  DebugSettings s;
  std::memset(&s, 0x55, sizeof s);
  ReadDebugIni(s, Base());
  EXPECT_EQ(s.scriptsFromFiles, 0u);
  EXPECT_EQ(s.debugWindow, 1u);
  const std::string folder = Base() + "開発環境\\";
  EXPECT_STREQ(s.developmentFolder, folder.c_str());
  EXPECT_EQ(ReadIni(),
            "スクリプト読込み：アーカイブ\r\n" + folder + "\r\nデバッグウィンドウ：表示\r\n");

  // Read back, the written file gives the same record.
  DebugSettings again;
  ReadDebugIni(again, Base());
  EXPECT_EQ(std::memcmp(&again, &s, sizeof s), 0);
}

TEST_F(DebugIniFolder, ExistingFileSetsTheFlagsOnlyOnTheirExactLines) {
  const struct {
    const char* name;
    std::string text;
    u32 files, window;
    const char* folder;
  } cases[] = {
      {"both on", "スクリプト読込み：ファイル\r\nD:\\dev\\\r\nデバッグウィンドウ：表示\r\n", 1, 1,
       "D:\\dev\\"},
      {"archive, hidden", "スクリプト読込み：アーカイブ\ndir\nデバッグウィンドウ：非表示", 0, 0,
       "dir"},
      {"trailing blank", "スクリプト読込み：ファイル \r\n\r\n", 0, 0, ""},
      {"short file", "スクリプト読込み：ファイル", 1, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(Ini().parent_path());
    std::ofstream(Ini(), std::ios::binary) << c.text;
    DebugSettings s;
    std::memset(&s, 0x55, sizeof s);
    ReadDebugIni(s, Base());
    EXPECT_EQ(s.scriptsFromFiles, c.files);
    EXPECT_EQ(s.debugWindow, c.window);
    EXPECT_STREQ(s.developmentFolder, c.folder);
    EXPECT_EQ(ReadIni(), c.text);  // an existing file is never rewritten
  }
}

// A base folder near the field's size: the development folder is cut to fit, never overrun.
TEST_F(DebugIniFolder, LongBaseFolderIsCutToTheField) {
  const std::string deep = Base() + std::string(254 - Base().size(), 'd') + "/";
  fs::create_directories(deep);
  DebugSettings s;
  ReadDebugIni(s, deep);
  EXPECT_EQ(s.developmentFolder[sizeof s.developmentFolder - 1], '\0');
  EXPECT_EQ(std::string(s.developmentFolder), (deep + "開発環境\\").substr(0, 259));
}

TEST(DevelopmentMode, StaysOffInTheRunningGame) {
  {
    apptest::ScreenRun run;
    run.r.Then(2, [&](HWND hwnd) {
      EXPECT_NE(g_pTaskViewer, nullptr);
      for (u32 command : {40019, 40021, 40049}) SendMessageA(hwnd, WM_COMMAND, command, 0);
    });
    run.r.CloseAt(4);
    run.Run();
    EXPECT_FALSE(fs::exists(run.r.Install() / "debugdata"));
    const u32 format = run.r.app.GetDraw()->GetBackSurface()->GetPixelFormat();
    ASSERT_FALSE(run.r.Boxes().empty());
    EXPECT_EQ(run.r.Boxes().front(), std::to_string(format));
  }
  EXPECT_EQ(g_pTaskViewer, nullptr);
}

}  // namespace
