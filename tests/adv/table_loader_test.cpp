// The data tables: num.csv, iconlist.csv, highlight.csv and name.csv as the game reads them.
#include <gtest/gtest.h>

#include <cstring>

#include "adv/script/name_table.h"
#include "adv/script/table_file.h"
#include "tests/adv/adv_fixture.h"
#include "tests/adv/game_data_probe.h"

namespace {

using advtest::File;
using advtest::GameDataFixture;

// prefix + i (written so that GCC 12 does not warn on a temporary string).
std::string Numbered(const char* prefix, int i) {
  std::string s = prefix;
  s += std::to_string(i);
  return s;
}

// The expected texts and names are compared as bytes, so these literals must be compiled in the
// two-byte encoding the game's files use; the cut lengths tested below count bytes, not
// characters.
const char kNoTable[] = "スクリプトがありません";

// Every case must load with result 1, even a table with no rows; a bad row costs only itself. The
// first line is dropped as the header whatever it holds, so a bare "h" does.
TEST(VariableCsv, RowsAndEdgeRules) {
  struct Case {
    const char* what;
    std::string csv;
    // Rows accepted, not lines in the file: skipped lines use up no index.
    int count;
    // Names with the value Get must return; -1 stands for a name the table does not have.
    std::vector<std::pair<std::string, i32>> values;
  };
  // Names keep at most 19 bytes and never half a character: ten two-byte characters are 20 bytes,
  // a cut at 19 would split the tenth, so nine (18 bytes) remain.
  std::vector<Case> cases = {
      {"header only", "name,i,min,max\r\n", 0, {{"a", -1}}},
      {"header without line end", "name,i,min,max", 0, {}},
      {"rows", "h\r\na,5,0,10\r\nb,-3,-9,9\r\n", 2, {{"a", 5}, {"b", -3}}},
      {"empty line skipped, takes no number",
       "h\r\na,1,0,9\r\n\r\nb,2,0,9\r\n",
       2,
       {{"a", 1}, {"b", 2}}},
      {"last line without CR LF", "h\r\na,1,0,9\r\nb,7,0,9", 2, {{"b", 7}}},
      {"LF only", "h\na,1,0,9\nb,2,0,9\n", 2, {{"a", 1}, {"b", 2}}},
      {"CR only is one line: the header", "h\ra,1,0,9\rb,2,0,9\r", 0, {{"a", -1}}},
      {"initial not clamped", "h\r\nx,500,0,100\r\n", 1, {{"x", 500}}},
      {"same name twice: the later one", "h\r\nx,1,0,9\r\nx,2,0,9\r\n", 2, {{"x", 2}}},
      {"row with three fields is skipped", "h\r\nx,1,0\r\ny,3,0,9\r\n", 1, {{"x", -1}, {"y", 3}}},
      {"case matters", "h\r\nAbc,4,0,9\r\n", 1, {{"abc", -1}, {"Abc", 4}}},
      {"name of 24 bytes is cut to 19",
       "h\r\nabcdefghijklmnopqrstuvwx,6,0,9\r\n",
       1,
       {{"abcdefghijklmnopqrs", 6}}},
      {"two-byte name cut on a character",
       "h\r\n" + std::string("あいうえおかきくけこ") + ",8,0,9\r\n",
       1,
       {{"あいうえおかきくけ", 8}}},
  };
  // A new fixture for each case keeps rows of one table out of the next one's count.
  for (const Case& c : cases) {
    GameDataFixture f(std::vector<File>{{"num.csv", c.csv}});
    EXPECT_EQ(f.data->LoadVariableCsv("num.csv"), 1) << c.what;
    EXPECT_EQ(f.data->GetVariables().GetCount(), c.count) << c.what;
    for (const auto& [name, value] : c.values) {
      EXPECT_EQ(f.data->GetVariables().Get(name), value) << c.what << ": " << name;
    }
  }
}

TEST(VariableCsv, ExactlyTwoThousandRowsAndMore) {
  std::vector<tools::VariableRow> rows;
  // Each value equals its row number, so a lookup also shows which row landed in the entry. Rows 0
  // to 1999 fill the table and the last five are dropped while the load still succeeds.
  for (int i = 0; i < 2005; ++i) rows.push_back({Numbered("v", i), i, 0, 10000});
  GameDataFixture f(std::vector<File>{{"num.csv", tools::NumCsv(rows)}});
  ASSERT_EQ(f.data->LoadVariableCsv("num.csv"), 1);
  EXPECT_EQ(f.data->GetVariables().GetCount(), 2000);
  EXPECT_EQ(f.data->GetVariables().Get("v1999"), 1999);
  EXPECT_EQ(f.data->GetVariables().Get("v2000"), -1);
}

TEST(VariableCsv, MissingFileShowsMessageAndClears) {
  GameDataFixture f(std::vector<File>{{"num.csv", "h\r\na,1,0,9\r\n"}});
  // This load has to succeed first: with one variable present, the count of 0 further down shows
  // that the failed load empties the table instead of leaving the old rows.
  ASSERT_EQ(f.data->LoadVariableCsv("num.csv"), 1);
  EXPECT_EQ(f.data->LoadVariableCsv("nothere.csv"), 0);
  EXPECT_EQ(f.data->GetVariables().GetCount(), 0);
  ASSERT_EQ(f.dialogs.Records().size(), 1u);
  EXPECT_EQ(f.dialogs.Records()[0].text, kNoTable);
  EXPECT_EQ(f.dialogs.Records()[0].caption, std::optional<std::string>("ERROR"));
  EXPECT_EQ(f.dialogs.Records()[0].owner, nullptr);
}

// Set answers whether the name was found, not whether the value fitted: 500 for x returns 1 and
// stores the maximum, 100. The reset returns x from 0 to its initial 50, while names starting with
// "G_" or "g_" keep what was set.
TEST(VariableTable, SetClampsAndResetKeepsSystemVariables) {
  CVariableTable t;
  t.Define(0, "x", 50, 0, 100);
  t.Define(1, "G_sys", 1, 0, 9);
  t.Define(2, "g_low", 2, 0, 9);
  t.Define(3, "g", 3, 0, 9);  // the prefix's first letter alone: a game variable
  // Define does not raise the count itself; without this call the lookups by name would find
  // nothing.
  t.SetCount(4);
  EXPECT_EQ(t.Set("x", 500), 1);
  EXPECT_EQ(t.Get("x"), 100);
  t.Set("x", -5);
  EXPECT_EQ(t.Get("x"), 0);
  EXPECT_EQ(t.Set("nope", 1), 0);
  // Valid indices run from 0 to 1999, so 2000 and -1 are the nearest ones outside on either side.
  EXPECT_EQ(t.SetAt(2000, 1), 0);
  EXPECT_EQ(t.SetAt(-1, 1), 0);
  t.Set("G_sys", 7);
  t.Set("g_low", 8);
  t.Set("g", 9);
  t.ResetGameVariables();
  EXPECT_EQ(t.Get("x"), 50);
  EXPECT_EQ(t.Get("g"), 3);
  EXPECT_EQ(t.Get("G_sys"), 7);
  EXPECT_EQ(t.Get("g_low"), 8);
  // Entries past the count are not seen by name.
  t.Define(4, "late", 3, 0, 9);
  EXPECT_EQ(t.Get("late"), -1);
  EXPECT_EQ(t.Define(2000, "out", 0, 0, 0), 0);
}

// An empty line here hides the rows after it from Find, whereas in num.csv it is merely skipped.
TEST(IconList, RowsEmptyLineAndRoom) {
  std::string csv = "h\r\n0,heart,h.bmp\r\n1,star,s.bmp\r\n\r\n3,note,n.bmp\r\n";
  GameDataFixture f(std::vector<File>{{"iconlist.csv", csv}});
  ASSERT_EQ(f.data->LoadIconList("iconlist.csv"), 1);
  CIconTable& icons = f.data->GetIconTable();
  EXPECT_EQ(icons.Find("heart"), 0);
  EXPECT_EQ(icons.Find("star"), 1);
  EXPECT_EQ(icons.Find("note"), -1);  // behind the empty row
  char pic[32];
  ASSERT_EQ(icons.GetValue(1, pic), 1);
  EXPECT_STREQ(pic, "s.bmp");
  EXPECT_EQ(icons.GetValue(2, pic), 0);
  EXPECT_EQ(icons.GetValue(255, pic), 0);
  EXPECT_EQ(icons.GetValue(-1, pic), 0);

  std::vector<tools::IconRow> rows;
  // Icons have room for 255 rows, so of k0 to k299 the last one kept is k254 at index 254.
  for (int i = 0; i < 300; ++i) rows.push_back({Numbered("k", i), "p.bmp"});
  GameDataFixture big(std::vector<File>{{"iconlist.csv", tools::IconListCsv(rows)}});
  ASSERT_EQ(big.data->LoadIconList("iconlist.csv"), 1);
  EXPECT_EQ(big.data->GetIconTable().GetCount(), 255);
  EXPECT_EQ(big.data->GetIconTable().Find("k254"), 254);
  EXPECT_EQ(big.data->GetIconTable().Find("k255"), -1);
}

TEST(IconList, TwoByteKeysAndLongFields) {
  // "ー" is 0x81 0x5B: its second byte is "[" and must not end anything.
  std::string longKey(40, 'k');
  std::string csv = "h\r\n0,ハート,ー.bmp\r\n1," + longKey + ",x.bmp\r\n";
  GameDataFixture f(std::vector<File>{{"iconlist.csv", csv}});
  ASSERT_EQ(f.data->LoadIconList("iconlist.csv"), 1);
  EXPECT_EQ(f.data->GetIconTable().Find("ハート"), 0);
  char pic[32];
  f.data->GetIconTable().GetValue(0, pic);
  EXPECT_STREQ(pic, "ー.bmp");
  // The 40-byte key is stored cut to 31 bytes, and the cut form is what finds it. The cut must not
  // disturb the row's index, which stays 1.
  EXPECT_EQ(f.data->GetIconTable().Find(longKey.substr(0, 31)), 1);
}

// Unlike the other tables, highlight.csv has no header: a.bmp on the first line already counts as
// a row. The empty line ends the table, so c.bmp is not found.
TEST(Highlight, RowsEndAtEmptyLineAndRoom) {
  GameDataFixture f(
      std::vector<File>{{"highlight.csv", "a.bmp,am.bmp\r\nb.bmp,bm.bmp\r\n\r\nc.bmp,cm.bmp\r\n"}});
  ASSERT_EQ(f.data->LoadHighlightCsv("highlight.csv"), 1);
  EXPECT_EQ(CGameDataProbe(*f.data).HighlightCount(), 2);
  char out[32];
  ASSERT_EQ(f.data->FindHighlight("b.bmp", out), 1);
  EXPECT_STREQ(out, "bm.bmp");
  EXPECT_EQ(f.data->FindHighlight("c.bmp", out), 0);

  std::vector<tools::HighlightRow> rows;
  // The table holds 365 rows, so p364 is the last one found and p365 the first one dropped.
  for (int i = 0; i < 400; ++i) rows.push_back({Numbered("p", i), "m"});
  GameDataFixture big(std::vector<File>{{"highlight.csv", tools::HighlightCsv(rows)}});
  ASSERT_EQ(big.data->LoadHighlightCsv("highlight.csv"), 1);
  EXPECT_EQ(CGameDataProbe(*big.data).HighlightCount(), 365);
  EXPECT_EQ(big.data->FindHighlight("p364", out), 1);
  EXPECT_EQ(big.data->FindHighlight("p365", out), 0);
}

TEST(NameTable, ColoursNamesAndRoom) {
  std::vector<tools::SpeakerRow> rows = {{255, 128, 0, "ルメイ"}, {1, 2, 3, "シオン"}};
  // These follow two named speakers, so row i lands in entry i + 2: entry 39, the last of the 40,
  // gets n37, and n38 to n44 have no room.
  for (int i = 0; i < 45; ++i) rows.push_back({i, 0, 256 + 7, Numbered("n", i)});
  auto arc = advtest::MakeArchive({{"name.csv", tools::NameCsv(rows)}});
  ASSERT_TRUE(arc);
  auto sys = std::make_unique<SystemData>();
  // The pattern makes bytes the loader does not write recognisable, which the last check of this
  // test relies on.
  std::memset(sys.get(), 0xAA, sizeof(*sys));
  CNameTable names(arc.get());
  ASSERT_EQ(names.Load(*sys), 1);
  // Colours are packed with red in the low byte: 255 + 128 * 256 = 0x80FF. For the blue of 263
  // (0x107) below, only 0x07 reaches the third byte.
  EXPECT_EQ(sys->SpeakerColors[0], 0x80FFu);
  EXPECT_STREQ(sys->SpeakerNames[0], "ルメイ");
  EXPECT_EQ(sys->SpeakerColors[1], 0x030201u);
  EXPECT_EQ(sys->SpeakerColors[2], 0x070000u);  // blue cut to its low 8 bits
  EXPECT_STREQ(sys->SpeakerNames[39], "n37");
  // Bytes behind the speaker table are left alone.
  EXPECT_EQ(sys->HideWindowFrame, 0xAAAAAAAAu);
}

TEST(NameTable, RowWithoutTrailingCommaAndMissingFile) {
  auto arc = advtest::MakeArchive({{"name.csv", "h\r\n1,2,3,名前\r\n\r\n"}});
  auto sys = std::make_unique<SystemData>();
  plat::ScopedHeadlessDialogs dialogs;
  CNameTable names(arc.get());
  ASSERT_EQ(names.Load(*sys), 1);
  EXPECT_STREQ(sys->SpeakerNames[0], "名前");
  EXPECT_STREQ(sys->SpeakerNames[1], "");
  // A leftover name shows that a load without an archive still clears the names before it returns
  // 0.
  std::strcpy(sys->SpeakerNames[0], "left");
  CNameTable none(nullptr);
  EXPECT_EQ(none.Load(*sys), 0);
  EXPECT_STREQ(sys->SpeakerNames[0], "");
  // One box in all: the successful load above must have shown none.
  ASSERT_EQ(dialogs.Records().size(), 1u);
  EXPECT_EQ(dialogs.Records()[0].text, "NAME.csv がありません");
}

// A leading number wins and the rest is ignored, so "12abc" is 12 and "0x1" is 0. Other text is
// looked up as a variable, with -1 for an unknown name; "-0" gives -1 too. A result of -1 is
// therefore ambiguous: it is also the real value of neg.
TEST(EvalValue, Rules) {
  GameDataFixture f(std::vector<File>{{"num.csv", "h\r\nx,7,-9,99\r\nneg,-1,-9,9\r\n"}});
  ASSERT_EQ(f.data->LoadVariableCsv("num.csv"), 1);
  struct Case {
    const char* text;
    i32 value;
  } cases[] = {{"0", 0},  {"abc", -1}, {"-3", -3}, {"12abc", 12}, {"x", 7},   {"neg", -1},
               {"00", 0}, {"", -1},    {"あ", -1}, {" 5", 5},     {"0x1", 0}, {"-0", -1}};
  for (const Case& c : cases) EXPECT_EQ(f.data->EvalValue(c.text), c.value) << c.text;
}

// Full width applies to the digits, the commas and the minus sign alike. INT32_MIN is included
// because its magnitude does not fit in an i32, so simply negating it would overflow.
TEST(FormatWinNumber, DigitsCommasAndFullWidth) {
  struct Case {
    i32 value;
    bool full, comma;
    std::string text;
  } cases[] = {
      {1000, false, true, "1,000"},
      {999, false, true, "999"},
      {0, false, true, "0"},
      {0, false, false, "0"},
      {1000000, false, true, "1,000,000"},
      {1234567, false, false, "1234567"},
      {1000, true, true, "１，０００"},
      {42, true, false, "４２"},
      // A negative value is the plain negative number.
      {-1234, false, true, "-1,234"},
      {-5, true, false, "－５"},
      {INT32_MIN, false, false, "-2147483648"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatWinNumber(c.value, c.full, c.comma), c.text);
}

TEST(TableFile, AtoiAndFields) {
  EXPECT_EQ(Atoi(" \t-42\r"), -42);
  EXPECT_EQ(Atoi("+7x"), 7);
  // Values too large for an i32 stop at the nearest end of its range instead of wrapping.
  EXPECT_EQ(Atoi("99999999999"), INT32_MAX);
  EXPECT_EQ(Atoi("-99999999999"), INT32_MIN);
  EXPECT_EQ(Atoi(""), 0);
  // A comma that is the second byte of a two-byte character does not end a field.
  std::string line = "\x83,x,y";
  // NextField moves pos past the comma it stopped at, so the same variable has to be passed on to
  // get the following field.
  std::size_t pos = 0;
  EXPECT_EQ(NextField(line, pos, ","), "\x83,x");
  EXPECT_EQ(NextField(line, pos, ","), "y");
}

}  // namespace
