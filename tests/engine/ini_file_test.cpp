/*
 * Checks how settings text becomes key and value pairs, and how those pairs travel to and from
 * disk and out of archives. The parsing tests work on text in memory; the fixture gives the others
 * a folder of their own, removed after each test. Pairs already held win over parsed ones, and
 * looking up an absent key adds it, so what Save writes depends on the lookups made before it.
 */
#include "engine/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/arc_file.h"
#include "engine/error_log.h"
#include "tests/engine/crafted_arc.h"
#include "tests/shared/test_folder.h"
#include "tools/lib/arc_writer.h"

namespace fs = std::filesystem;

namespace {

using Map = std::map<std::string, std::string>;

Map ParseText(const std::string& text) {
  CIniFile ini;
  // Parse reports success even when the text yields no pair at all, as in the case of empty
  // values.
  EXPECT_EQ(ini.Parse(text.data(), static_cast<u32>(text.size())), 1u);
  return ini.Map();
}

TEST(IniFile, ParseRules) {
  struct Case {
    const char* what;
    std::string text;
    Map expect;
  } cases[] = {
      {"CR LF lines", "a=1\r\nb=2\r\n", {{"a", "1"}, {"b", "2"}}},
      {"CR-only lines", "a=1\rb=2", {{"a", "1"}, {"b", "2"}}},
      {"LF-only file is one line", "a=1\nb=2\n", {{"a", "1\nb=2\n"}}},
      {"blanks and tabs removed", " key name =\tva lue \r\n", {{"keyname", "value"}}},
      {"comments, also after blanks", "//a=1\r\n  // b=2\r\nc=3", {{"c", "3"}}},
      {"first value wins", "k=1\r\nk=2\r\n", {{"k", "1"}}},
      {"empty value adds nothing", "k=\r\nj\r\n", {}},
      {"empty key", "=v\r\n", {{"", "v"}}},
      {"split at the first =", "a=b=c\r\n", {{"a", "b=c"}}},
      {"values keep case, keys exact", "Key=VaLue\r\nkey=x\r\n", {{"Key", "VaLue"}, {"key", "x"}}},
      {"Shift-JIS passes through", "名前=値\r\n", {{"名前", "値"}}},
      {"CR at the very end", "a=1\r", {{"a", "1"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseText(c.text), c.expect) << c.what;
}

TEST(IniFile, ParseAddsToHeldPairs) {
  CIniFile ini;
  // The rule that the first value wins also holds across calls: a value set beforehand survives a
  // later Parse.
  ini.SetValue("a", "old");
  std::string text = "a=new\r\nb=2";
  ini.Parse(text.data(), static_cast<u32>(text.size()));
  EXPECT_EQ(ini.GetValue("a"), "old");
  EXPECT_EQ(ini.GetValue("b"), "2");
}

class IniFileDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TestFolder("zel_ini");
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const char* name, const std::vector<u8>& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  fs::path dir_;
};

// A settings file on disk is read up to its bound; a larger one, also one of 4 GiB, is refused
// with a line in the error log before it is read.
TEST_F(IniFileDisk, FilesAboveTheBoundAreRefusedUnread) {
  const std::string line = "a=1\r\n";
  for (const std::uintmax_t size :
       {std::uintmax_t{kMaxIniFileSize}, kMaxIniFileSize + 1, std::uintmax_t{4} << 30}) {
    const std::string path = Write("big.ini", std::vector<u8>(line.begin(), line.end()));
    // Stretches the file with zero bytes, which leaves the first line readable at the allowed
    // size. The size of 4 GiB is there because it becomes 0 when cut to 32 bits and would then
    // slip under the bound.
    fs::resize_file(path, size);
    CIniFile ini;
    // Replaces the last message so that a refusal logged in an earlier pass can't satisfy the
    // search below.
    g_ErrorLog.Write("");
    EXPECT_EQ(ini.Load(path, nullptr), size == kMaxIniFileSize ? 1u : 0u) << size;
    EXPECT_EQ(ini.GetValue("a"), size == kMaxIniFileSize ? "1" : "") << size;
    // The expected position leaves room for the path and two more characters ahead of the words.
    EXPECT_EQ(g_ErrorLog.GetLastMessage().find("larger than"),
              size == kMaxIniFileSize ? std::string::npos : path.size() + 2)
        << size;
  }
}

TEST_F(IniFileDisk, SaveWritesPairsInKeyOrderAndAbsentKeysAsEmpty) {
  CIniFile ini;
  ini.SetValue("b", "2");
  ini.SetValue("a", "1");
  // This lookup has a side effect: it stores the key with an empty value, which is why Save writes
  // a line for it.
  EXPECT_EQ(ini.GetValue("missing"), "");
  std::string path = (dir_ / "setting.ini").string();
  ASSERT_EQ(ini.Save(path), 1u);
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "a=1\r\nb=2\r\nmissing=\r\n");

  CIniFile back;
  ASSERT_EQ(back.Load(path, nullptr), 1u);
  // The line without a value is dropped on the way back in, so a saved file needn't load to the
  // same map.
  EXPECT_EQ(back.Map(), (Map{{"a", "1"}, {"b", "2"}}));
  EXPECT_EQ(ini.Save((dir_ / "nofolder" / "x.ini").string()), 0u);
  EXPECT_EQ(back.Load((dir_ / "none.ini").string(), nullptr), 0u);
}

TEST_F(IniFileDisk, LoadsFromArchiveEntry) {
  std::string text = "SKIP=1\r\n";
  std::string path = (dir_ / "s.arc").string();
  ASSERT_TRUE(tools::WriteArc(path, {{"extra_cg.csv", {text.begin(), text.end()}}}, "key", true));
  CArcFile arc;
  arc.SetKey("key");
  ASSERT_EQ(arc.Open(path.c_str()), 1u);
  CIniFile ini;
  // The entry was stored in lower case; the lookup ignores case.
  EXPECT_EQ(ini.Load("EXTRA_CG.csv", &arc), 1u);
  EXPECT_EQ(ini.GetValue("SKIP"), "1");
  EXPECT_EQ(ini.Load("missing.csv", &arc), 0u);
}

TEST_F(IniFileDisk, EmptyAndImpossibleArchiveEntries) {
  CArcFile arc;
  ASSERT_EQ(arc.Open(Write("empty.arc", test::CraftedArc(true, 0, {0})).c_str()), 1u);
  CIniFile ini;
  // Twice: the second read of the empty entry would come from the cache.
  EXPECT_EQ(ini.Load("a", &arc), 1u);
  EXPECT_EQ(ini.Load("a", &arc), 1u);
  EXPECT_TRUE(ini.Map().empty());
  // Pairs 60 bytes of data with a size of almost 4 GiB. The same CArcFile has already served an
  // entry of this name from the other archive, so a cached copy carried over would make the Load
  // below succeed.
  ASSERT_EQ(
      arc.Open(
          Write("bomb.arc", test::CraftedArc(true, 0xFFFFFFF0, std::vector<u8>(60, 0xFF))).c_str()),
      1u);
  EXPECT_EQ(ini.Load("a", &arc), 0u);
}

}  // namespace
