// The read flags of every script (sys\kidoku.dat): counting key waits, building the file from
// the script archive, loading it (and rebuilding a stale or damaged one), the flags themselves.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "adv/save/scramble.h"
#include "adv/script/archive_key.h"
#include "engine/error_log.h"
#include "tests/adv/save_fixture.h"
#include "tools/lib/arc_writer.h"
#include "tools/lib/save_writers.h"
#include "tools/lib/table_writer.h"

namespace {

using advtest::File;
using advtest::SaveFixture;

u32 Word(const std::vector<u8>& b, std::size_t at) {
  return b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 | static_cast<u32>(b.at(at + 3)) << 24;
}

TEST(ReadFlags, CountsKeyWaitTags) {
  const struct {
    const char* text;
    u32 count;
  } cases[] = {{"", 0},
               {"<KW>", 1},
               {"a<KW>b<KW>\r\n<KW>", 3},
               {"<kw>", 0},         // tags are matched exactly
               {"< KW>", 0},        // no spaces
               {"<<KW>", 0},        // the first "<" takes "<KW"
               {"<KW", 1},          // a tag may end with the text
               {"<KW><X><KW>", 2},  // the scan goes on after each ">"
               {";<KW>", 1},        // comments are not recognised
               {"<K>W>", 0}};
  for (const auto& c : cases) EXPECT_EQ(CountKeyWaitTags(c.text), c.count) << c.text;
  EXPECT_TRUE(IsTableName("num.csv"));
  EXPECT_TRUE(IsTableName("dir\\a.csv"));
  EXPECT_FALSE(IsTableName("csv.txt"));
  EXPECT_FALSE(IsTableName("a.CSV"));  // four bytes compared with case
}

std::vector<File> Archive() {
  return {{"b.txt", "<KW><KW>"}, {"a.txt", "x<KW>"}, {"b.csv", "<KW>"}, {"c.txt", "<KW>"}};
}

// The file: N, the scrambled names in the archive's name order, the running offsets, the flag
// area and the spare bytes. A table keeps its name with no flags.
TEST(ReadFlags, BuildsTheFileFromTheArchive) {
  SaveFixture f(Archive());
  ASSERT_TRUE(f.Save().LoadReadFlags());  // no file: built
  std::vector<u8> b = advtest::ReadBytes(f.Path("sys/kidoku.dat"));
  ASSERT_EQ(b.size(), 4u + 36 * 4 + 4 + 100000);
  EXPECT_EQ(Word(b, 0), 4u);
  ScrambleNameTable(kScrambleDecode, std::span(b).subspan(4, 128));
  const char* names[] = {"a.txt", "b.csv", "b.txt", "c.txt"};
  const u32 offsets[] = {0, 1, 1, 3};
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[4 + 32 * i]), names[i]);
    EXPECT_EQ(Word(b, 4 + 128 + 4 * i), offsets[i]);
  }
  EXPECT_TRUE(f.Boxes().empty());
}

// Every entry of the archive's index counts, an empty one too: it keeps its name with no flags
// (and, as missing, is said once while the table is built).
TEST(ReadFlags, EmptyEntriesCountAsTheIndexHasThem) {
  const std::string path = advtest::TempArchivePath();
  const std::vector<u8> arc = tools::BuildArc(
      {{"a.txt", tools::Bytes("<KW>")}, {"e.txt", {}}, {"z.txt", tools::Bytes("<KW>")}},
      kGameArchiveKey, true);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(arc.data()), static_cast<std::streamsize>(arc.size()));
  CArcFile archive;
  archive.SetKey(kGameArchiveKey);
  ASSERT_EQ(archive.Open(path.c_str()), 1u);
  plat::ScopedHeadlessDialogs dialogs;
  CGameData data;
  data.SetScriptArchive(&archive);
  const auto base = advtest::FreshFolder();
  data.SetBasePath(base.string() + "/");
  ASSERT_TRUE(data.GetSaveData().CreateReadFlags());
  std::vector<u8> b = advtest::ReadBytes(base / "sys" / "kidoku.dat");
  ASSERT_EQ(b.size(), 4u + 36 * 3 + 2 + 100000);
  EXPECT_EQ(Word(b, 0), 3u);
  ScrambleNameTable(kScrambleDecode, std::span(b).subspan(4, 96));
  EXPECT_STREQ(reinterpret_cast<const char*>(&b[4 + 32]), "e.txt");
  EXPECT_EQ(Word(b, 4 + 96 + 4), 1u);
  EXPECT_EQ(Word(b, 4 + 96 + 8), 1u);
  ASSERT_EQ(dialogs.Records().size(), 1u);
  EXPECT_EQ(dialogs.Records()[0].text, "既読情報がありません");
}

TEST(ReadFlags, ArchiveWithoutKeyWaits) {
  SaveFixture f(std::vector<File>{{"a.txt", "x"}, {"b.txt", "y"}, {"c.csv", "z"}});
  ASSERT_TRUE(f.Save().CreateReadFlags());
  EXPECT_EQ(advtest::ReadBytes(f.Path("sys/kidoku.dat")).size(), 4u + 36 * 3 + 100000);
}

// A read-flag file that cannot be written is reported, and the flags still work for this run.
TEST(ReadFlags, UnwritableFileKeepsTheFlagsOfThisRun) {
  SaveFixture f(Archive());
  std::filesystem::create_directories(f.Path("sys/kidoku.dat").string() + ".tmp" +
                                      std::to_string(getpid()));
  EXPECT_FALSE(f.Save().CreateReadFlags());
  EXPECT_FALSE(std::filesystem::exists(f.Path("sys/kidoku.dat")));
  EXPECT_TRUE(f.Save().SetReadFlag(0, 1, 1));
  int flag = 0;
  ASSERT_TRUE(f.Save().GetReadFlag(0, 1, &flag));
  EXPECT_EQ(flag, 1);
  EXPECT_FALSE(f.Save().WriteReadFlags());
}

// Point p of a script lies at its first offset + p; flags persist through the file.
TEST(ReadFlags, FlagsSetWrittenAndLoaded) {
  SaveFixture f(Archive());
  CSaveData& save = f.Save();
  ASSERT_TRUE(save.LoadReadFlags());
  const int b = save.FindScript("B.TXT");  // names ignore case, as the archive's do
  ASSERT_EQ(b, 2);
  int flag = -1;
  ASSERT_TRUE(save.GetReadFlag(b, 2, &flag));
  EXPECT_EQ(flag, 0);
  ASSERT_TRUE(save.SetReadFlag(b, 2, 1));
  ASSERT_TRUE(save.SetReadFlag(save.FindScript("c.txt"), 1, -1));
  ASSERT_TRUE(save.WriteReadFlags());
  std::vector<u8> bytes = advtest::ReadBytes(f.Path("sys/kidoku.dat"));
  EXPECT_EQ(bytes[4 + 144 + 1 + 2], 1);
  EXPECT_EQ(bytes[4 + 144 + 3 + 1], 0xFF);

  SaveFixture g(Archive());
  advtest::WriteBytes(g.Path("sys/kidoku.dat"), bytes);
  ASSERT_TRUE(g.Save().LoadReadFlags());
  ASSERT_TRUE(g.Save().GetReadFlag(2, 2, &flag));
  EXPECT_EQ(flag, 1);
  ASSERT_TRUE(g.Save().GetReadFlag(3, 1, &flag));
  EXPECT_EQ(flag, -1);  // the byte is sign-extended
  EXPECT_TRUE(f.Boxes().empty());
  EXPECT_TRUE(g.Boxes().empty());
}

// Without a table every operation fails with its message; lookups outside it fail quietly.
TEST(ReadFlags, FailuresWithoutOrOutsideTheTable) {
  SaveFixture f(Archive());
  CSaveData& save = f.Save();
  int flag = 0;
  EXPECT_EQ(save.FindScript("a.txt"), -1);
  EXPECT_FALSE(save.GetReadFlag(0, 1, &flag));
  EXPECT_FALSE(save.SetReadFlag(0, 1, 1));
  EXPECT_FALSE(save.WriteReadFlags());
  EXPECT_EQ(f.Boxes(), std::vector<std::string>(3, "既読情報が設定されていません"));
  f.dialogs.ClearRecords();

  ASSERT_TRUE(save.LoadReadFlags());
  EXPECT_EQ(save.FindScript("none.txt"), -1);
  EXPECT_EQ(f.Boxes(), std::vector<std::string>{"既読ファイル名が検索できませんでした"});
  EXPECT_FALSE(save.GetReadFlag(4, 0, &flag));
  EXPECT_FALSE(save.GetReadFlag(-1, 0, &flag));
  EXPECT_FALSE(save.GetReadFlag(0, -1, &flag));
  // The last entry's points run on into the spare bytes, up to the last of them.
  EXPECT_FALSE(save.SetReadFlag(3, 100001, 1));
  EXPECT_TRUE(save.SetReadFlag(3, 100000, 1));
}

// A file of another script archive (a patched game) or a damaged one: the table is made for the
// archive, and every script named in both keeps its marks; an entry whose offsets are unsafe is
// cleared alone. The game goes on without a word: nothing was lost that could be kept.
TEST(ReadFlags, OtherOrDamagedFileKeepsTheMarksOfEveryScriptItNames) {
  // The archive's table: a.txt point 1, b.txt points 1 and 2, c.txt point 1 at flag-area
  // offsets 1, 2, 3 and 4.
  const std::vector<ReadFlagEntry> entries = {
      {"a.txt", 1}, {"b.csv", 0}, {"b.txt", 2}, {"c.txt", 1}};
  const std::vector<u8> good = tools::BuildKidokuDat(entries, {1, 2, 3, 4});
  const std::size_t offsets = 4 + 128;  // the offsets of the four entries
  std::vector<u8> unsafe = good, backwards = good, lying = good, junk = good;
  for (int b = 0; b < 4; ++b) unsafe[offsets + 12 + b] = 0xFF;  // c.txt's flags past the file
  backwards[offsets + 12] = 0;  // c.txt's first flag before b.txt's: b.txt's run is unsafe
  lying[3] = 0x10;              // a count the file cannot hold
  junk.resize(good.size() + 2 * 1024 * 1024, 1);
  struct Case {
    const char* what;
    std::vector<u8> file;
    std::vector<int> marks;  // a.txt 1, b.txt 1, b.txt 2, c.txt 1
  };
  const Case cases[] = {
      {"the same", good, {1, 1, 1, 1}},
      {"a script added to the archive",
       tools::BuildKidokuDat({{"a.txt", 1}, {"b.csv", 0}, {"b.txt", 2}}, {1, 2, 3}),
       {1, 1, 1, 0}},
      {"a script taken out",
       tools::BuildKidokuDat({{"0.txt", 3}, {"a.txt", 1}, {"b.csv", 0}, {"b.txt", 2}, {"c.txt", 1}},
                             {1, 2, 4, 5, 6, 7}),
       {1, 1, 1, 1}},
      {"a script renamed",
       tools::BuildKidokuDat({{"a.txt", 1}, {"b.csv", 0}, {"b.txt", 2}, {"d.txt", 1}},
                             {1, 2, 3, 4}),
       {1, 1, 1, 0}},
      {"reordered, another case",
       tools::BuildKidokuDat({{"C.TXT", 1}, {"b.txt", 2}, {"A.txt", 1}}, {1, 3, 4}),
       {1, 0, 1, 1}},
      {"a script grown by a page", tools::BuildKidokuDat({{"b.txt", 1}}, {1}), {0, 1, 0, 0}},
      {"offsets past the file", unsafe, {1, 1, 1, 0}},
      {"offsets backwards", backwards, {1, 0, 0, 1}},
      {"count lying", lying, {1, 1, 1, 1}},
      {"cut short", {good.begin(), good.begin() + 4 + 144 + 3}, {1, 0, 0, 0}},
      {"empty", {}, {0, 0, 0, 0}},
      {"junk behind it", junk, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveFixture f(Archive());
    advtest::WriteBytes(f.Path("sys/kidoku.dat"), c.file);
    ASSERT_TRUE(f.Save().LoadReadFlags());
    std::vector<int> marks;
    for (const auto& [name, point] :
         {std::pair{"a.txt", 1}, {"b.txt", 1}, {"b.txt", 2}, std::pair{"c.txt", 1}}) {
      int flag = -1;
      ASSERT_TRUE(f.Save().GetReadFlag(f.Save().FindScript(name), point, &flag));
      marks.push_back(flag);
    }
    EXPECT_EQ(marks, c.marks);
    EXPECT_TRUE(f.Boxes().empty());
    // The file now fits the archive, and a second start takes it as it is.
    EXPECT_EQ(advtest::ReadBytes(f.Path("sys/kidoku.dat")).size(), 4u + 144 + 4 + 100000);
  }
}

// A read-flag file of 4 GiB is read no further than a file of the archive can reach, and made
// again for the archive.
TEST(ReadFlags, HugeFileIsReadNoFurtherThanTheArchiveReaches) {
  SaveFixture f(Archive());
  const auto path = f.Path("sys/kidoku.dat");
  advtest::WriteBytes(path, {});
  std::filesystem::resize_file(path, std::uintmax_t{4} << 30);
  ASSERT_TRUE(f.Save().LoadReadFlags());
  EXPECT_NE(g_ErrorLog.GetLastMessage().find("not read whole"), std::string::npos);
  EXPECT_EQ(std::filesystem::file_size(path), 4u + 144 + 4 + 100000);
}

// The interpreter's use: the flag of each key wait is tested, then set.
TEST(ReadFlags, InterpreterMarksKeyWaitsRead) {
  SaveFixture f(std::vector<File>{{"main.txt", "<KW>\r\nあ<KW>\r\n"}});
  ASSERT_TRUE(f.Save().LoadReadFlags());
  f.data->SetReadFlags(&f.Save());
  f.data->InitState(f.State());
  ASSERT_EQ(f.data->LoadScript(f.State(), "main.txt"), 1);
  EXPECT_EQ(f.Save().m_nCurrentScript, 0);
  std::vector<int> alreadyRead;
  for (int round = 0; round < 2; ++round) {
    f.State().position = 0;
    for (int i = 0; i < 6 && f.State().position < f.data->GetScriptIndex().GetCount(); ++i) {
      const int before = f.Save().m_nReadFlagPoint;
      f.data->NextLine(f.State());
      if (f.Save().m_nReadFlagPoint != before) alreadyRead.push_back(f.Save().m_nAlreadyRead);
    }
  }
  EXPECT_EQ(alreadyRead, (std::vector<int>{0, 0, 1, 1}));
}

}  // namespace
