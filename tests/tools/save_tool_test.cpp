// The save tool: each of the three files shown as text, damaged files and usage errors.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "adv/script/game_state.h"
#include "tools/lib/save_writers.h"

namespace fs = std::filesystem;

namespace {

// Runs the built save program on files made from in-memory records and checks its exit status and
// its text. A test fills a record, has one of the Build functions turn it into bytes, writes them
// into the fixture's folder and passes the path to SaveTool. SaveTool returns the status together
// with standard output and standard error merged, so reports and error messages are searched in
// the same way.
struct ToolRun {
  int status;
  std::string out;
};

ToolRun SaveTool(const std::string& args) {
  const std::string command = ZEL_BINARY_DIR "/tools/save " + args + " 2>&1";
  std::FILE* p = popen(command.c_str(), "r");
  ToolRun r{-1, {}};
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof(buffer), p)) r.out.append(buffer, n);
  // The output has been read to its end by now; closing the pipe sooner could cut off a tool that
  // is still writing. pclose also waits for the child, which gives the status and lets getrusage
  // count it.
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class SaveToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("zel_save_tool_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(SaveToolTest, ShowsEachFile) {
  SystemData s = tools::DefaultSystemData();
  s.LastSaveSlot = 12;
  s.SystemVariables[5] = -3;
  ASSERT_TRUE(tools::WriteFileBytes(Path("system.dat"), tools::BuildSystemDat(s)));
  // The numbers after the names are counts, and "first" in the expected text is their running sum:
  // a.txt starts at 0, b.csv at 0 + 2 = 2, and c.txt at 2 again because b.csv adds nothing.
  ASSERT_TRUE(tools::WriteFileBytes(
      Path("kidoku.dat"), tools::BuildKidokuDat({{"a.txt", 2}, {"b.csv", 0}, {"c.txt", 1}}, {2})));
  auto state = std::make_unique<GameState>();
  ClearRecord(*state);
  std::strcpy(state->scriptName, "main.txt");
  state->position = 17;
  auto header = std::make_unique<SaveHeader>();
  std::memset(header.get(), 0, sizeof(SaveHeader));
  SetHeaderDate(*header, {2026, 3, 4, 5, 6, 0});
  // A title and a page from a hostile save: the terminal shows them and acts on nothing.
  std::strcpy(header->title, "\x1b]0;pwned\x07\x1b[31m\x83\x5c");
  // The final 0x9b is a Shift-JIS lead byte with no second byte after it, so it must be shown as
  // "?", while CR and LF come out as the visible text \r\n.
  std::strcpy(header->text, "line\r\nnext\x9b");
  SavedValues values{};
  // The other variables stay 0. The expected line "variables 9=40" ends right after this one, so
  // zeros must be left out.
  values[9] = 40;
  ASSERT_TRUE(tools::WriteFileBytes(Path("File3.sav"), BuildSaveFile(*header, *state, values)));

  // Control bytes in the title must appear as \x1b and \x07. Its last byte, 0x5c, is a backslash
  // in ASCII but here the second half of ソ, so it must not be treated as a character of its own.
  const struct {
    const char* file;
    std::vector<std::string> lines;
  } cases[] = {
      {"system.dat",
       {"system data\n", "LastSaveSlot 12\n", "SystemVariables 5=-3\n",
        // the tool prints UTF-8
        reinterpret_cast<const char*>(u8"FontName ＭＳ ゴシック\n"), "EffectMode 1\n"}},
      {"kidoku.dat",
       {"read flags: 3 entries", "0 a.txt first 0 read 2\n", "1 b.csv first 2 read\n",
        "2 c.txt first 2 read\n"}},
      {"File3.sav",
       {"save file\n", "date 2026/03/04/05:06\n", "script main.txt position 17\n",
        "variables 9=40\n",
        reinterpret_cast<const char*>(u8"title \\x1b]0;pwned\\x07\\x1b[31mソ\n"),
        "text line\\r\\nnext?\n"}},
  };
  for (const auto& c : cases) {
    const ToolRun r = SaveTool("show " + Path(c.file));
    EXPECT_EQ(r.status, 0) << c.file << "\n" << r.out;
    for (const std::string& line : c.lines) {
      // The lines may stand anywhere in the output and in any order; the newline at the end of
      // most of them ensures that nothing follows the value.
      EXPECT_NE(r.out.find(line), std::string::npos) << c.file << " lacks " << line << r.out;
    }
  }
}

// A save file is read for its layout: a longer one shows its save, a shorter one is refused, and
// a huge one costs no more memory than a save (a sparse file of 1 GiB); a huge read-flag file is
// refused by its bound, not read whole.
TEST_F(SaveToolTest, ReadsASaveForItsLayout) {
  auto state = std::make_unique<GameState>();
  ClearRecord(*state);
  std::strcpy(state->scriptName, "main.txt");
  state->position = 5;
  SaveHeader header{};
  std::vector<u8> file = BuildSaveFile(header, *state, SavedValues{});
  // The tail is filled with 0x77 rather than zeros, so it would show if it were read as part of
  // the save.
  file.resize(file.size() + 5000, 0x77);
  ASSERT_TRUE(tools::WriteFileBytes(Path("File1.sav"), file));
  ToolRun r = SaveTool("show " + Path("File1.sav"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("script main.txt position 5\n"), std::string::npos) << r.out;

  // This drops the added tail and one byte of the save itself, the longest file that is still too
  // short.
  file.resize(kSaveFileSize - 1);
  ASSERT_TRUE(tools::WriteFileBytes(Path("File2.sav"), file));
  r = SaveTool("show " + Path("File2.sav"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("File2.sav: not a valid save file"), std::string::npos) << r.out;

  for (const char* huge : {"File3.sav: not a valid save file",
                           "kidoku.dat: not a valid read-flag file (at most 64 MB"}) {
    // The part before the colon is the file's name, so one string gives both the file to make and
    // the message to look for.
    const std::string name = std::string(huge).substr(0, std::string(huge).find(':'));
    ASSERT_TRUE(tools::WriteFileBytes(Path(name), {0}));
    // Growing the one-byte file leaves a hole, so 1 GiB of length takes hardly any disk space
    // where the file system supports sparse files.
    fs::resize_file(Path(name), std::uintmax_t{1} << 30);
    r = SaveTool("show " + Path(name));
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_NE(r.out.find(huge), std::string::npos) << r.out;
  }
  rusage usage{};
  // For children, ru_maxrss is the peak of the largest one already waited for, so this has to
  // follow the SaveTool calls. The limit is 256 MiB, a quarter of the huge files' length.
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, 256 * 1024);  // kilobytes: the largest of the tools run so far
}

TEST_F(SaveToolTest, FailuresAndUsage) {
  std::vector<u8> bytes = tools::BuildSystemDat(tools::DefaultSystemData());
  // One byte short is enough to make the file invalid.
  bytes.pop_back();
  ASSERT_TRUE(tools::WriteFileBytes(Path("system.dat"), bytes));
  ToolRun r = SaveTool("show " + Path("system.dat"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(Path("system.dat") + ": not a valid system data file"), std::string::npos)
      << r.out;
  r = SaveTool("show " + Path("missing.sav"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("missing.sav: cannot open"), std::string::npos) << r.out;
  // Wrong usage gives 2, whether the command is missing or unknown; a file that cannot be shown
  // gives 1.
  EXPECT_EQ(SaveTool("").status, 2);
  EXPECT_EQ(SaveTool("list x").status, 2);
  r = SaveTool("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("usage: save show FILE"), std::string::npos);
}

}  // namespace
