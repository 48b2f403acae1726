// The extras tables read from the script archive: rows good and bad, the files missing.
#include "application/extras/extra_data.h"

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "adv/script/archive_key.h"
#include "engine/arc_file.h"
#include "gtest/gtest.h"
#include "platform/backend/headless/headless_dialogs.h"
#include "platform/sjis.h"
#include "tools/lib/arc_writer.h"

namespace {

namespace fs = std::filesystem;

// File name to text.
using Files = std::map<std::string, const char*>;

const char* const kFiles[] = {"extra_cg.csv", "extra_bgm.csv", "extra_mem.csv", "extra_ext.csv"};

// A script archive holding the four files (CR LF lines; a file given as null is left out; an
// absent one holds only "count=0").
struct ExtraTables {
  plat::ScopedHeadlessDialogs dialogs;
  fs::path path = fs::temp_directory_path() /
                  ("zel_extra_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".arc");
  CArcFile arc;
  CExtraData data{arc};

  explicit ExtraTables(const Files& files) {
    std::vector<tools::ArcInput> entries;
    for (const char* name : kFiles) {
      const auto it = files.find(name);
      if (it != files.end() && !it->second) continue;
      std::string text = it == files.end() ? "count=0" : it->second;
      std::string crlf;
      for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
      entries.push_back({name, std::vector<u8>(crlf.begin(), crlf.end())});
    }
    EXPECT_TRUE(tools::WriteArc(path.string(), entries, kGameArchiveKey, true));
    arc.SetKey(kGameArchiveKey);
    arc.Open(path.string().c_str());
  }
  ~ExtraTables() { fs::remove(path); }

  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& r : dialogs.Records()) out.push_back(sjis::ToUtf8(r.text));
    return out;
  }
};

struct Picture {
  std::string name;
  i32 type, p1, p2, p3, p4, p5;
};

void ExpectSet(const ExtraPictureSet& set, const std::vector<Picture>& want) {
  ASSERT_EQ(set.pictureCount, static_cast<i32>(want.size()));
  EXPECT_STREQ(set.thumbnail, "");
  for (std::size_t k = 0; k < want.size(); ++k) {
    const ExtraPicture& p = set.pictures[k];
    const Picture& w = want[k];
    SCOPED_TRACE(w.name);
    EXPECT_EQ(p.name, w.name);
    EXPECT_EQ((std::array{p.displayType, p.p1, p.p2, p.p3, p.p4, p.p5}),
              (std::array{w.type, w.p1, w.p2, w.p3, w.p4, w.p5}));
  }
}

// The picture rows of the cg and ext tables, each case the whole file and its first entry.
TEST(ExtraDataTest, PictureSetRows) {
  const std::string name31(31, 'n');
  const std::string many = [] {
    std::string s = "label";
    for (int i = 0; i < 31; ++i) s += ",p" + std::to_string(i);
    return s;
  }();
  struct Case {
    const char* what;
    std::string file;
    std::vector<Picture> want;
  };
  const Case cases[] = {
      {"two pictures, one defined, one not",
       "count=1\ncg0=label,pan,still\npan=1,10,20,30,40,500",
       {{"pan", 1, 10, 20, 30, 40, 500}, {"still", 0, 0, 0, 0, 0, 1000}}},
      {"five and seven columns give zeros",
       "count=1\ncg0=l,a,b\na=1,2,3,4,5\nb=1,2,3,4,5,6,7",
       {{"a", 0, 0, 0, 0, 0, 0}, {"b", 0, 0, 0, 0, 0, 0}}},
      {"a label without pictures", "count=1\ncg0=label", {}},
      {"blanks and TABs between the columns",
       "count = 1\ncg0 = l , a\t, b\na = 1, -2 , 3,4,5 ,6",
       {{"a", 1, -2, 3, 4, 5, 6}, {"b", 0, 0, 0, 0, 0, 1000}}},
      {"a definition given twice keeps the first",
       "count=1\ncg0=l,a\na=0,1,1,1,1,1\na=1,2,2,2,2,2",
       {{"a", 0, 1, 1, 1, 1, 1}}},
      {"the first value of an entry key counts",
       "count=1\ncg0=l,a\ncg0=l,b,c",
       {{"a", 0, 0, 0, 0, 0, 1000}}},
      {"a name longer than a column is cut",
       "count=1\ncg0=l," + name31 + "xyz",
       {{name31, 0, 0, 0, 0, 0, 1000}}},
      {"an empty column keeps its place",
       "count=1\ncg0=l,,b\nb=1,1,1,1,1,1",
       {{"", 0, 0, 0, 0, 0, 1000}, {"b", 1, 1, 1, 1, 1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool cg : {true, false}) {
      std::string text = c.file;
      for (std::size_t at; !cg && (at = text.find("cg0")) != std::string::npos;) {
        text.replace(at, 3, "ext0");
      }
      ExtraTables t(Files{{cg ? "extra_cg.csv" : "extra_ext.csv", text.c_str()}});
      ASSERT_EQ(t.data.LoadAll(), 1u);
      ASSERT_EQ(cg ? t.data.GetCgCount() : t.data.GetExtCount(), 1);
      ExpectSet((cg ? t.data.GetCgTable() : t.data.GetExtTable())[0], c.want);
    }
  }
  // Columns past 32 are dropped and a set keeps at most 30 pictures.
  ExtraTables t(Files{{"extra_cg.csv", ("count=1\ncg0=" + many).c_str()}});
  ASSERT_EQ(t.data.LoadAll(), 1u);
  EXPECT_EQ(t.data.GetCgTable()[0].pictureCount, kExtraMaxPictures);
  EXPECT_STREQ(t.data.GetCgTable()[0].pictures[29].name, "p29");
}

TEST(ExtraDataTest, CountsAndEmptyEntries) {
  struct Case {
    const char* what;
    const char* file;
    i32 count;
  };
  const Case cases[] = {
      {"no count key", "cg0=l,a", 0},
      {"an empty count", "count=\ncg0=l,a", 0},
      {"a negative count", "count=-5\ncg0=l,a", 0},
      {"entries past the count are not read", "count=2\ncg5=l,a", 2},
      {"the largest table", "count=4096", 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExtraTables t(Files{{"extra_cg.csv", c.file}});
    ASSERT_EQ(t.data.LoadAll(), 1u);
    ASSERT_EQ(t.data.GetCgCount(), c.count);
    for (i32 i = 0; i < c.count; ++i) ASSERT_EQ(t.data.GetCgTable()[i].pictureCount, 0);
    EXPECT_TRUE(t.Boxes().empty());
  }
}

// An entry key is the prefix and the index in decimal without leading zeros, below the count;
// keys that only resemble one fill nothing, whatever order the keys sort in.
TEST(ExtraDataTest, OnlyExactEntryKeysFillEntries) {
  const char* const strays[] = {"cg01",         "cg",   "cg-1", "cg+3",
                                "cg3x",         "CG4",  "cg12", "cg99999999999",
                                "cg4294967297", "xcg5", "cg_6"};
  std::string file = "count=12\ncg10=l,ten\ncg2=l,two\ncg0=l,zero\ncg7=\n";
  for (const char* key : strays) file += std::string(key) + "=l,stray\n";
  ExtraTables t(Files{{"extra_cg.csv", file.c_str()}});
  ASSERT_EQ(t.data.LoadAll(), 1u);
  ASSERT_EQ(t.data.GetCgCount(), 12);
  const std::map<i32, std::string> filled = {{0, "zero"}, {2, "two"}, {10, "ten"}};
  for (i32 i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const ExtraPictureSet& set = t.data.GetCgTable()[i];
    const auto it = filled.find(i);
    if (it == filled.end()) {
      EXPECT_EQ(set.pictureCount, 0);
    } else {
      ExpectSet(set, {{it->second, 0, 0, 0, 0, 0, 1000}});
    }
  }
}

TEST(ExtraDataTest, MusicAndSceneRows) {
  ExtraTables t(
      {{"extra_bgm.csv", "count=3\nbgm0=track01,ignored\nbgm2=ed_song"},
       {"extra_mem.csv",
        "count=4\nmem0=○scene_a,g_flag_a,more\nmem1=scene_b , 1\n"
        "mem2=×a_scene_name_longer_than_a_column,g_an_unlock_variable_too_long\nmem3=only"}});
  ASSERT_EQ(t.data.LoadAll(), 1u);
  ASSERT_EQ(t.data.GetBgmCount(), 3);
  EXPECT_STREQ(t.data.GetBgmTable()[0].track, "track01");
  EXPECT_STREQ(t.data.GetBgmTable()[1].track, "");
  EXPECT_STREQ(t.data.GetBgmTable()[2].track, "ed_song");
  // The track files, and none at or past the table's end.
  const struct {
    i32 index;
    const char* file;
  } tracks[] = {{0, "track01.ogg"}, {1, ".ogg"},  {2, "ed_song.ogg"},
                {3, ".ogg"},        {26, ".ogg"}, {-1, ".ogg"}};
  for (const auto& k : tracks) {
    EXPECT_EQ(MusicTrackFile(t.data, k.index), k.file) << k.index;
    EXPECT_EQ(MusicTrackName(t.data, k.index).empty(), k.file[0] == '.') << k.index;
  }
  ASSERT_EQ(t.data.GetMemCount(), 4);
  const ExtraSceneEntry* mem = t.data.GetMemTable();
  EXPECT_STREQ(mem[0].scene, "○scene_a");
  EXPECT_STREQ(mem[0].unlockVariable, "g_flag_a");
  EXPECT_STREQ(mem[1].scene, "scene_b");
  EXPECT_STREQ(mem[1].unlockVariable, "1");
  // Cut to the 31 bytes of a column and the 16 of the variable.
  EXPECT_STREQ(mem[2].scene, "×a_scene_name_longer_than_a_co");
  EXPECT_STREQ(mem[2].unlockVariable, "g_an_unlock_vari");
  EXPECT_STREQ(mem[3].scene, "only");
  EXPECT_STREQ(mem[3].unlockVariable, "");
  for (i32 i = 0; i < 4; ++i) EXPECT_STREQ(mem[i].reserved, "");
}

// A file missing stops the loading with its message; the tables before it stay.
TEST(ExtraDataTest, MissingFileEndsTheLoading) {
  ExtraTables t(Files{{"extra_cg.csv", "count=2"},
                      {"extra_bgm.csv", "count=1\nbgm0=a"},
                      {"extra_mem.csv", nullptr},
                      {"extra_ext.csv", "count=5"}});
  EXPECT_EQ(t.data.LoadAll(), 0u);
  EXPECT_EQ(t.data.GetCgCount(), 2);
  EXPECT_EQ(t.data.GetBgmCount(), 1);
  EXPECT_EQ(t.data.GetMemCount(), 0);
  EXPECT_EQ(t.data.GetExtCount(), 0);
  ASSERT_EQ(t.dialogs.Records().size(), 1u);
  EXPECT_EQ(t.Boxes()[0], sjis::ToUtf8("extra_mem.csvのサイズ取得が出来ませんでした。"));
  EXPECT_EQ(sjis::ToUtf8(t.dialogs.Records()[0].caption.value_or("")), "ERROR");
  // The tables go with Free, and their counts with them.
  t.data.Free();
  EXPECT_EQ(t.data.GetCgCount(), 0);
  EXPECT_EQ(t.data.GetBgmCount(), 0);
}

// An entry the index lists but the archive cannot give stops the loading at the first file.
TEST(ExtraDataTest, UnreadableFileEndsTheLoading) {
  ExtraTables t(Files{{"extra_cg.csv", "count=2"}});
  fs::resize_file(t.path, 16);
  EXPECT_EQ(t.data.LoadAll(), 0u);
  EXPECT_EQ(t.data.GetCgCount(), 0);
  EXPECT_EQ(t.Boxes(),
            std::vector<std::string>{sjis::ToUtf8("extra_cg.csvが読み込めませんでした。")});
}

// A count no table can hold is refused like a table that cannot be allocated.
TEST(ExtraDataTest, HugeCountIsRefused) {
  ExtraTables t(Files{{"extra_bgm.csv", "count=2147483647"}});
  EXPECT_EQ(t.data.LoadAll(), 0u);
  EXPECT_EQ(t.data.GetBgmCount(), 0);
  EXPECT_EQ(t.data.GetMemCount(), 0);
  ASSERT_EQ(t.dialogs.Records().size(), 1u);
  EXPECT_EQ(t.Boxes()[0], sjis::ToUtf8("extra_bgm.csvの領域確保が出来ませんでした。"));
}

// A second load starts from empty tables.
TEST(ExtraDataTest, LoadAllReplacesTheTables) {
  ExtraTables t(Files{{"extra_cg.csv", "count=1\ncg0=l,a,b"}});
  ASSERT_EQ(t.data.LoadAll(), 1u);
  ASSERT_EQ(t.data.LoadAll(), 1u);
  EXPECT_EQ(t.data.GetCgCount(), 1);
  EXPECT_EQ(t.data.GetCgTable()[0].pictureCount, 2);
}

}  // namespace
