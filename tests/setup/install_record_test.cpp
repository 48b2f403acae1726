// Install descriptions: the record a good description fills, and the descriptions refused before
// the installer could create, copy or delete through one of their paths.
#include "setup/install_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/arc_file.h"
#include "tools/lib/arc_writer.h"

namespace {

struct Description {
  std::string program = "tovarek.exe";
  std::string megabytes = "1500";
  std::string uninstaller = "uninst.exe";
  std::vector<std::string> folders = {"save", "movie"};
  std::vector<std::string> files = {"tovarek.exe", "script.arc", "CDCHANGE 2", "movie\\op.mpg"};
  std::vector<std::string> archives = {"script.arc", "pict.arc", "bgm.arc", "se.arc", "voice.arc"};
  std::string savePattern = "save\\*.sav";
  std::string readFlags = "save\\kidoku.dat";
  std::string system1 = "sys\\system.dat";
  std::string system2 = "sys\\system2.dat";

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines = {
        "【タイトル】", "トヴァレク",           "【実行ファイル】", program,       "【必要容量】",
        megabytes,      "【アンインストーラ】", uninstaller,        "【フォルダ】"};
    lines.insert(lines.end(), folders.begin(), folders.end());
    lines.push_back("【ファイル】");
    lines.insert(lines.end(), files.begin(), files.end());
    lines.push_back("【アーカイブ】");
    lines.insert(lines.end(), archives.begin(), archives.end());
    lines.insert(lines.end(), {"HDD", "【セーブ】", savePattern, "【既読】", readFlags,
                               "【システム1】", system1, "【システム2】", system2});
    return lines;
  }

  std::string Text() const {
    std::string text;
    for (const std::string& line : Lines()) text += line + "\r\n";
    return text;
  }
};

bool Parse(const std::string& text, InstallRecord& record, std::string& error) {
  return ParseInstallData({text.data(), text.size()}, record, error);
}

class InstallRecordTest : public ::testing::Test {
 protected:
  std::unique_ptr<InstallRecord> record = std::make_unique<InstallRecord>();
  std::string error;
};

TEST_F(InstallRecordTest, GoodDescriptionFillsEveryField) {
  ASSERT_TRUE(Parse(Description{}.Text(), *record, error)) << error;
  EXPECT_STREQ(record->szTitle, "トヴァレク");
  EXPECT_STREQ(record->szGameProgram, "tovarek.exe");
  EXPECT_STREQ(record->szUninstaller, "uninst.exe");
  EXPECT_EQ(record->nRequiredMB, 1500);
  ASSERT_EQ(record->nFolderCount, 2);
  EXPECT_STREQ(record->szFolders[1], "movie");
  EXPECT_STREQ(record->szFolders[2], "【ファイル】");  // the end line stays after the last entry
  ASSERT_EQ(record->nFileCount, 4);
  EXPECT_STREQ(record->szFiles[2], "CDCHANGE 2");
  EXPECT_STREQ(record->szFiles[3], "movie\\op.mpg");
  EXPECT_STREQ(record->szFiles[4], "【アーカイブ】");
  EXPECT_STREQ(record->szScriptArc, "script.arc");
  EXPECT_STREQ(record->szVoiceArc, "voice.arc");
  EXPECT_STREQ(record->szVoice2Arc, "");
  EXPECT_STREQ(record->szMediaType, "HDD");
  EXPECT_STREQ(record->szSavePattern, "save\\*.sav");
  EXPECT_STREQ(record->szReadFlagsFile, "save\\kidoku.dat");
  EXPECT_STREQ(record->szSystemFile1, "sys\\system.dat");
  EXPECT_STREQ(record->szSystemFile2, "sys\\system2.dat");
}

TEST_F(InstallRecordTest, LayoutEdges) {
  Description empty;
  empty.folders.clear();
  empty.files.clear();
  std::string text = empty.Text();
  text.resize(text.size() - 2);  // the end of the text ends the last line
  ASSERT_TRUE(Parse(text, *record, error)) << error;
  EXPECT_EQ(record->nFolderCount, 0);
  EXPECT_EQ(record->nFileCount, 0);
  EXPECT_STREQ(record->szSystemFile2, "sys\\system2.dat");

  Description full;
  full.folders.assign(15, "f");
  full.files.assign(255, "g");
  full.megabytes = "99999999999 MB";  // read from its start, held at the largest i32
  ASSERT_TRUE(Parse(full.Text(), *record, error)) << error;
  EXPECT_EQ(record->nFolderCount, 15);
  EXPECT_EQ(record->nFileCount, 255);
  EXPECT_EQ(record->nRequiredMB, INT32_MAX);

  // A line of 259 bytes fills its field; one more byte is refused, not cut or overrun.
  Description longest;
  longest.files = {std::string(259, 'a')};
  ASSERT_TRUE(Parse(longest.Text(), *record, error)) << error;
  EXPECT_EQ(std::strlen(record->szFiles[0]), 259u);
  longest.files = {std::string(260, 'a')};
  EXPECT_FALSE(Parse(longest.Text(), *record, error));
  EXPECT_NE(error.find("longer than 259"), std::string::npos) << error;
}

TEST(InstallPath, RelativeInsideTheInstallFolderOnly) {
  const struct {
    const char* path;
    bool accepted;
  } cases[] = {
      {"tovarek.exe", true},
      {"save\\*.sav", true},
      {"movie/op.mpg", true},
      {"a..b\\c..", true},
      {"ソフト\\data.arc", true},  // ソ's trail byte is 0x5C, not a separator
      {"ソ..\\x", true},           // ".." after a trail byte 0x5C is part of a name
      {"", false},
      {"\\windows\\system.ini", false},
      {"/etc/passwd", false},
      {"C:\\boot.ini", false},
      {"c:relative", false},
      {"save\\file:stream", false},
      {"..", false},
      {"..\\..\\home", false},
      {"save\\..\\..\\x", false},
      {"save/../x", false},
      {"save\\..", false},
      {".", false},
      {"save\\.\\", false},
      {"line\nbreak", false},
      {"tab\there", false},
      {"cut\x83", false},  // a lead byte without its trail
      // A lead byte takes only a real trail byte: others are bytes of their own, controls here.
      {"ctl\x81\x01\x81\x0a\x81\x1b[31m", false},
      {"lead\x81\x7f", false},
      {"lead\x9f\xfd", false},
      {"\xe0\x40\xfc\x4b", true},  // the lowest and highest pairs of the upper leads
      {"\x81\xc7", false},         // pairs the code page leaves unassigned
      {"\xfc\xfc", false},
      {"ｶﾀｶﾅ.dat", true},  // single-byte katakana
      {"no\x80"
       "char",
       false},
      {"no\xa0"
       "char",
       false},
      {"no\xfd"
       "char",
       false},
      {"del\x7f", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsInstallRelativePath(c.path), c.accepted) << c.path;
  }
}

TEST_F(InstallRecordTest, MaliciousDescriptionsAreRefusedWhole) {
  const struct {
    const char* what;
    void (*change)(Description&);
    const char* reason;
  } cases[] = {
      {"absolute program", [](Description& d) { d.program = "/usr/bin/tovarek"; }, "line 4:"},
      {"uninstaller above", [](Description& d) { d.uninstaller = "..\\uninst.exe"; }, "line 8:"},
      {"drive folder", [](Description& d) { d.folders = {"C:\\Windows"}; }, "line 10:"},
      {"file escaping",
       [](Description& d) {
         d.files = {"a", "save\\..\\..\\.bashrc"};
       },
       "line 14:"},
      // A disc-change line copies nothing, but the uninstaller deletes every line of the list
      // and the folder list is created: the word is no pass for a path that leaves the folder.
      {"disc change escaping",
       [](Description& d) {
         d.files = {"a", "CDCHANGE\\..\\..\\.bashrc"};
       },
       "line 14:"},
      {"disc change folder", [](Description& d) { d.folders = {"CDCHANGE/../../x"}; }, "line 10:"},
      {"archive name", [](Description& d) { d.archives[1] = "\\pict.arc"; }, "is not a path"},
      {"save pattern", [](Description& d) { d.savePattern = "..\\*"; }, "is not a path"},
      {"empty save pattern", [](Description& d) { d.savePattern.clear(); }, "is not a path"},
      {"read flags", [](Description& d) { d.readFlags = "/home/kidoku.dat"; }, "is not a path"},
      {"system file 1", [](Description& d) { d.system1 = "D:system.dat"; }, "is not a path"},
      {"system file 2", [](Description& d) { d.system2 = ".."; }, "is not a path"},
      {"16 folders", [](Description& d) { d.folders.assign(16, "f"); }, "more than 15"},
      {"huge file list", [](Description& d) { d.files.assign(100000, "f"); }, "more than 255"},
  };
  for (const auto& c : cases) {
    Description d;
    c.change(d);
    EXPECT_FALSE(Parse(d.Text(), *record, error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    // Nothing of a refused description is left for the installer to act on.
    EXPECT_EQ(record->szGameProgram[0], '\0') << c.what;
    EXPECT_EQ(record->nFileCount, 0) << c.what;
  }
}

TEST_F(InstallRecordTest, CutShortDescriptionsAreRefused) {
  const std::vector<std::string> lines = Description{}.Lines();
  // Without the folder list's end line the file list never starts; each shorter text lacks a line.
  for (std::size_t kept :
       {std::size_t{0}, std::size_t{3}, std::size_t{10}, std::size_t{13}, lines.size() - 1}) {
    std::string text;
    for (std::size_t i = 0; i < kept; ++i) text += lines[i] + "\r\n";
    EXPECT_FALSE(Parse(text, *record, error)) << kept << " lines";
    EXPECT_NE(error.find("ends before"), std::string::npos) << error;
  }
  Description noEnd;
  noEnd.files.assign(300, "f");
  std::string text;
  for (std::size_t i = 0; i < 11; ++i) text += lines[i] + "\r\n";  // folders, then no end line
  for (int i = 0; i < 20; ++i) text += "f\r\n";
  EXPECT_FALSE(Parse(text, *record, error));
  EXPECT_NE(error.find("more than 15"), std::string::npos) << error;
  // Lines end only at CR LF: a text with bare LF is one long line.
  std::string lf = Description{}.Text();
  for (char& c : lf) c = c == '\r' ? ' ' : c;
  EXPECT_FALSE(Parse(lf, *record, error));
}

TEST_F(InstallRecordTest, LoadsFromTheSetupArchive) {
  const std::string path = ::testing::TempDir() + "instdata_test.arc";
  const std::string good = Description{}.Text();
  Description bad;
  bad.files = {"..\\..\\x"};
  const std::string badText = bad.Text();
  ASSERT_TRUE(tools::WriteArc(path,
                              {{"instdata_f.txt", {good.begin(), good.end()}},
                               {"instdata_c.txt", {badText.begin(), badText.end()}}},
                              "ABCD", true));
  CArcFile arc;
  arc.SetKey("ABCD");
  ASSERT_EQ(arc.Open(path.c_str()), 1u);

  EXPECT_TRUE(LoadInstallData(arc, "instdata_f.txt", *record, error)) << error;
  EXPECT_EQ(record->nFileCount, 4);
  EXPECT_FALSE(LoadInstallData(arc, "instdata_c.txt", *record, error));
  EXPECT_EQ(error.rfind("instdata_c.txt, line 13:", 0), 0u) << error;
  EXPECT_FALSE(LoadInstallData(arc, "instdata_x.txt", *record, error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(record->szTitle[0], '\0');
  std::filesystem::remove(path);
}

}  // namespace
