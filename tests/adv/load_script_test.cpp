// Loading a script into the play state, jumping to labels, and the sample disc's script archive.
#include <gtest/gtest.h>

#include "tests/adv/adv_fixture.h"

namespace {

using advtest::File;
using advtest::GameDataFixture;

// Knows one script, b.txt, by its exact spelling, and gives it index 4 so that a found script
// cannot be mistaken for a default of 0 or -1.
class RecordingReadFlags : public IReadFlags {
 public:
  int FindScript(std::string_view name) override { return name == "b.txt" ? 4 : -1; }
  bool GetReadFlag(int, int, int*) override { return false; }
  bool SetReadFlag(int, int, int) override { return false; }
};

// Labels are not counted as entries, so a.txt has four: three <KW> and <X>. The read flag point is
// the number of the next key wait: 1 after loading, and 2 after the jump to L, which passes the
// first <KW>. A failed jump leaves the position alone.
TEST(LoadScript, LoadsIndexesAndJumps) {
  GameDataFixture f(std::vector<File>{{"a.txt", "<KW>\r\n[L]\r\n<KW>\r\n<KW>\r\n[L]\r\n<X>\r\n"},
                                      {"b.txt", "[M]\r\n<Y>\r\n"}});
  RecordingReadFlags flags;
  f.data->SetReadFlags(&flags);
  GameState& s = f.State();
  // A position other than 0, to show that loading resets it.
  s.position = 9;
  ASSERT_EQ(f.data->LoadScript(s, "a.txt"), 1);
  EXPECT_STREQ(s.scriptName, "a.txt");
  EXPECT_EQ(s.position, 0);
  EXPECT_EQ(s.textAddress, 0u);
  EXPECT_EQ(f.data->GetScriptIndex().GetCount(), 4);
  EXPECT_EQ(f.data->GetSaveData().m_nCurrentScript, -1);
  EXPECT_EQ(f.data->GetSaveData().m_nReadFlagPoint, 1);

  ASSERT_EQ(f.data->JumpToLabel(s, "L"), 1);
  EXPECT_EQ(s.position, 1);  // the first definition
  EXPECT_EQ(f.data->GetSaveData().m_nReadFlagPoint, 2);
  s.position = 3;
  EXPECT_EQ(f.data->JumpToLabel(s, "nope"), 0);
  EXPECT_EQ(s.position, 3);

  ASSERT_EQ(f.data->LoadScript(s, "B.TXT"), 1);  // archive names ignore case
  EXPECT_STREQ(s.scriptName, "B.TXT");
  // The state keeps the spelling it was given and the read flags are asked with that spelling, so
  // B.TXT loads but has no read flag index.
  EXPECT_EQ(f.data->GetSaveData().m_nCurrentScript, -1);
  ASSERT_EQ(f.data->LoadScript(s, "b.txt"), 1);
  EXPECT_EQ(f.data->GetSaveData().m_nCurrentScript, 4);
  EXPECT_TRUE(f.dialogs.Records().empty());
}

// A failed load keeps the running script, its name, position and index; an empty script is a
// failure, never the old index under the new name.
TEST(LoadScript, FailureKeepsThePreviousScript) {
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {
      {"missing.txt", "スクリプトサイズが取得できませんでした"},
      {"empty.txt", "スクリプトサイズが取得できませんでした"},  // the archive lists it as missing
      {"nul.txt", "スクリプトファイルが読み込めませんでした"},
  };
  for (const Case& c : cases) {
    GameDataFixture f(std::vector<File>{{"a.txt", "[L]\r\n<A>\r\n<B>\r\n"},
                                        {"empty.txt", ""},
                                        {"nul.txt", std::string("\0<C>", 4)}});
    GameState& s = f.State();
    ASSERT_EQ(f.data->LoadScript(s, "a.txt"), 1);
    // Moved off 0, so that a reset by the failed load would show.
    s.position = 1;
    EXPECT_EQ(f.data->LoadScript(s, c.name), 0) << c.name;
    EXPECT_STREQ(s.scriptName, "a.txt") << c.name;
    EXPECT_EQ(s.position, 1) << c.name;
    EXPECT_EQ(f.data->GetScriptIndex().GetCount(), 2) << c.name;
    // The label still resolves, so the old index is intact and not merely its count.
    EXPECT_EQ(f.data->JumpToLabel(s, "L"), 1) << c.name;
    ASSERT_EQ(f.dialogs.Records().size(), 1u) << c.name;
    EXPECT_EQ(f.dialogs.Records()[0].text, c.message) << c.name;
    EXPECT_EQ(f.dialogs.Records()[0].caption, std::optional<std::string>("ERROR"));
  }
}

TEST(LoadScript, LongNameIsCutOnACharacter) {
  std::string name = "あいうえおかきくけこさしすせそ.txt";  // 34 bytes
  // The archive stores the name cut to 31 bytes, 15 characters and the dot. Loading with all 34
  // bytes succeeds because the name is cut before the lookup.
  GameDataFixture f(std::vector<File>{{name.substr(0, 31), "<A>"}});
  GameState& s = f.State();
  ASSERT_EQ(f.data->LoadScript(s, name), 1);
  EXPECT_EQ(std::string(s.scriptName), name.substr(0, 31));
  // Cut inside a two-byte character, the name drops the whole character.
  ASSERT_EQ(f.data->LoadScript(s, name.substr(1)), 0);
  EXPECT_EQ(std::string(s.scriptName), name.substr(0, 31));
}

// Argument slots run from 0 to 39. A bad index answers 0 and still empties the buffer, so the
// caller does not read the old "junk"; slot 39 answers 1 even though no line has been parsed. A
// channel number out of range and a channel not yet bound both give nullptr, so callers cannot
// tell them apart.
TEST(CommandLine, IndexesAreChecked) {
  CGameData data;
  char out[260] = "junk";
  EXPECT_EQ(data.GetCommandArg(out, 40), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(data.GetCommandArg(out, -1), 0);
  EXPECT_EQ(data.GetCommandArg(out, 39), 1);
  EXPECT_EQ(data.GetSoundChannel(14), nullptr);
  EXPECT_EQ(data.GetSoundChannel(-1), nullptr);
  // Unbound until the owner binds it.
  EXPECT_EQ(data.GetSoundChannel(13), nullptr);
}

// Runs against the archive in the build directory, which must exist before this test starts. The
// tables are read before the script, and the dialogs are captured so that an error message ends up
// in the records, where the last check finds it.
TEST(SampleDisc, ScriptArchiveLoads) {
  plat::ScopedHeadlessDialogs dialogs;
  CArcFile arc;
  arc.SetKey(kGameArchiveKey);
  ASSERT_EQ(arc.Open(ZEL_BINARY_DIR "/disc/Script.arc"), 1u);
  auto data = std::make_unique<CGameData>();
  data->SetScriptArchive(&arc);
  ASSERT_EQ(data->LoadVariableCsv("num.csv"), 1);
  ASSERT_EQ(data->LoadIconList("iconlist.csv"), 1);
  ASSERT_EQ(data->LoadHighlightCsv("highlight.csv"), 1);
  CNameTable names(&arc);
  ASSERT_EQ(names.Load(data->GetSaveData().GetSystemData()), 1);
  const CVariableTable& vars = data->GetVariables();
  for (const char* name : {"日付", "SEL_CID", "SEL_PID", "A_00_CMD", "C_10_CMD", "B_技術", "M_体力",
                           "FM_体力", "FH_忠誠", "g_シーンスキップ", "g_clear_flg", "g_EVC001"}) {
    // IndexOf answers a negative number for a name that is not in the table.
    EXPECT_GE(vars.IndexOf(name), 0) << name;
  }
  EXPECT_GE(data->GetIconTable().Find("heart"), 0);
  EXPECT_STREQ(data->GetSaveData().GetSystemData().SpeakerNames[0], "ルメイ");
  GameState& s = *data->GetSaveData().GetState();
  data->InitState(s);
  ASSERT_EQ(data->LoadScript(s, "main.txt"), 1);
  EXPECT_GT(data->GetScriptIndex().GetCount(), 0);
  EXPECT_TRUE(dialogs.Records().empty());
}

}  // namespace
