// Save files: the body scramble, the thumbnail, saving and loading a game through the in-game
// screen's side, damaged files, the numbered slots and the choice saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "adv/save/save_slots.h"
#include "adv/save/save_thumbnail.h"
#include "adv/save/scramble.h"
#include "engine/direct_draw_surface.h"
#include "engine/error_log.h"
#include "engine/scoped_surface_format.h"
#include "tests/adv/save_fixture.h"
#include "tests/shared/damaged_saves.h"
#include "tools/lib/save_writers.h"

namespace {

using advtest::File;
using advtest::SaveFixture;

// Every value of a work image: x, y and their sum in the low bits of red, green and blue.
void PaintPattern(CDirectDrawSurface& image) {
  for (i32 y = 0; y < image.GetHeight(); ++y) {
    u8* row = image.Lock() + y * image.GetPitch();
    for (i32 x = 0; x < image.GetWidth(); ++x) {
      const u32 c = (x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x + y) & 0xFF);
      std::memcpy(row + 4 * x, &c, 4);
    }
  }
}

struct FakeScene : ISaveScene {
  SystemData* system = nullptr;
  std::vector<std::string> calls;
  u32 buttonsWhileDrawn = 99;
  const char* frame = "unset";

  void ComposeSavedScene(CDirectDrawSurface& target, const LayerSet&) override {
    calls.push_back("compose");
    PaintPattern(target);
  }
  void DrawSavedWindows(CDirectDrawSurface&) override {
    calls.push_back("windows");
    buttonsWhileDrawn = system->SystemButtons;
  }
  void StoreSlotRecords(GameState& state) override {
    calls.push_back("slots");
    std::strcpy(state.slots[3].name, "bg01.bmp");
  }
  void ClearAutoMode() override { calls.push_back("auto"); }
  void ResetButtonState() override { calls.push_back("buttons"); }
  void Clear() override { calls.push_back("clear"); }
  void LoadPartsImage(const char* name) override { calls.push_back(name); }
  void LoadFrameImage(const char* name) override {
    frame = name;
    calls.push_back("frame");
  }
  int RestoreScene(GameState&) override {
    calls.push_back("restore");
    return 1;
  }
};

std::vector<File> Scripts() {
  return {{"main.txt", "<KW>\r\nはじめ<KW>\r\n[L]\r\nつぎ<KW>\r\n"}, {"b.txt", "<X>\r\n"}};
}

struct GameFixture : SaveFixture {
  GameFixture() : SaveFixture(Scripts()) {
    scene.system = &Save().GetSystemData();
    Save().SetScene(&scene);
    CVariableTable& v = Save().GetVariables();
    v.Define(0, "flag", 0, 0, 100);
    v.Define(1, "G_clear", 0, 0, 10);
    v.SetCount(2);
    data->InitState(State());
    data->LoadScript(State(), "main.txt");
    State().position = 2;
    std::strcpy(State().sceneTitle, "第一話");
  }
  ScopedSurfaceFormat screen{plat::kFormat8888};
  FakeScene scene;
  CSaveSlots slots{Save()};
};

// Decoding undoes encoding, and the key at position j grows by j + 1 each time it is used, up to
// a last round that uses part of the key.
TEST(SaveScramble, RoundTripAndEvolvingKey) {
  std::vector<u8> data(1000);
  std::mt19937 rng(7);
  for (u8& b : data) b = static_cast<u8>(rng());
  std::vector<u8> copy = data;
  ScrambleBytes(kScrambleEncode, kSaveKey, copy);
  EXPECT_NE(copy, data);
  ScrambleBytes(kScrambleDecode, kSaveKey, copy);
  EXPECT_EQ(copy, data);

  const std::size_t length = std::strlen(kSaveKey);
  std::vector<u8> zeros(length * 40 + 3, 0);
  ScrambleBytes(kScrambleEncode, kSaveKey, zeros);
  for (std::size_t i = 0; i < zeros.size(); ++i) {
    const std::size_t j = i % length, n = i / length;
    EXPECT_EQ(zeros[i], static_cast<u8>(static_cast<u8>(kSaveKey[j]) + n * (j + 1))) << i;
  }
}

// The thumbnail is the picture stretched (nearest pixel) to 500 × 375 and averaged over 5 × 5
// blocks, stored blue, green, red, rows top to bottom; its work bitmaps follow the picture's size.
TEST(SaveThumbnail, AveragesTheStretchedPicture) {
  ScopedSurfaceFormat screen(plat::kFormat8888);
  CSaveThumbnail thumbnail;
  auto header = std::make_unique<SaveHeader>();
  for (const auto& [w, h] : {std::pair{800, 600}, std::pair{400, 300}, std::pair{800, 600}}) {
    CDirectDrawSurface image;
    ASSERT_EQ(image.Create(w, h, plat::DDSCAPS_SYSTEMMEMORY), 0u);
    PaintPattern(image);
    std::memset(header.get(), 0xEE, sizeof(SaveHeader));
    ASSERT_EQ(thumbnail.Make(*header, image), 1);
    for (int ty = 0; ty < 75; ++ty) {
      for (int tx = 0; tx < 100; ++tx) {
        u32 r = 0, g = 0, b = 0;
        for (int by = 0; by < 5; ++by) {
          for (int bx = 0; bx < 5; ++bx) {
            const int x = (5 * tx + bx) * w / 500, y = (5 * ty + by) * h / 375;
            r += x & 0xFF, g += y & 0xFF, b += (x + y) & 0xFF;
          }
        }
        const u8* p = header->thumbnail + (ty * 100 + tx) * 3;
        ASSERT_EQ(p[0], b / 25) << w << ": " << tx << "," << ty;
        ASSERT_EQ(p[1], g / 25) << w << ": " << tx << "," << ty;
        ASSERT_EQ(p[2], r / 25) << w << ": " << tx << "," << ty;
      }
    }
  }
  CDirectDrawSurface small;
  ASSERT_EQ(small.Create(100, 75, plat::DDSCAPS_SYSTEMMEMORY), 0u);
  ASSERT_EQ(DrawSaveThumbnail(*header, small), 1);
  u32 pixel;
  std::memcpy(&pixel, small.Lock() + 40 * small.GetPitch() + 4 * 30, 4);
  const u8* p = header->thumbnail + (40 * 100 + 30) * 3;
  EXPECT_EQ(pixel & 0xFFFFFF, static_cast<u32>(p[2] << 16 | p[1] << 8 | p[0]));
}

// A saved game comes back whole: the play state, the play-through variables (system variables
// keep their current values) and the header; the screen is cleared and rebuilt in order.
TEST(SaveFile, SaveThenLoadGivesTheGameBack) {
  GameFixture f;
  f.Save().GetVariables().SetAt(0, 33);
  f.Save().GetVariables().SetAt(1, 4);
  f.State().novel = 0;
  f.State().frameType = 1;
  f.State().callStack.depth = 1;
  std::strcpy(f.State().callStack.scripts[0], "b.txt");
  f.State().windows[0].cellCount = 2;
  std::strcpy(f.State().windows[0].cells[0].ch, "あ");
  std::strcpy(f.State().windows[0].cells[1].ch, "い");
  f.Save().GetSystemData().SystemButtons = 1;
  const int mainEntries = f.data->GetScriptIndex().GetCount();
  ASSERT_EQ(f.slots.Save(12, {2026, 12, 16, 9, 5, 0}), 1);
  EXPECT_EQ(f.scene.buttonsWhileDrawn, 0u);
  EXPECT_EQ(f.Save().GetSystemData().SystemButtons, 1u);
  const std::vector<u8> saved = SerializeState(f.State());

  f.data->InitState(f.State());
  f.data->LoadScript(f.State(), "b.txt");
  f.Save().GetVariables().SetAt(1, 9);
  f.scene.calls.clear();
  ASSERT_EQ(f.slots.Load(12), 1);
  EXPECT_EQ(SerializeState(f.State()), saved);
  EXPECT_EQ(f.State().position, 2);
  EXPECT_STREQ(f.State().scriptName, "main.txt");
  EXPECT_EQ(f.data->GetScriptIndex().GetCount(), mainEntries);  // main.txt runs again
  EXPECT_EQ(f.Save().GetVariables().Entry(0).value, 33);
  EXPECT_EQ(f.Save().GetVariables().Entry(1).value, 9);
  EXPECT_EQ(f.scene.calls, (std::vector<std::string>{"auto", "buttons", "clear", "WIN_PARTS.BMP",
                                                     "frame", "restore"}));
  EXPECT_STREQ(f.scene.frame, "M_frame_B.bmp");
  const SaveHeader& h = *f.Save().GetHeader();
  EXPECT_STREQ(h.dateText, "2026/12/16/09:05");
  EXPECT_EQ(h.year, 2026u);
  EXPECT_EQ(h.minute, 5u);
  EXPECT_STREQ(h.title, "第一話");
  EXPECT_STREQ(h.text, "あい");
  EXPECT_TRUE(f.Boxes().empty());
}

// The file's layout: the plain header, then the body scrambled with the save key.
TEST(SaveFile, LayoutOnDisk) {
  GameFixture f;
  f.Save().GetVariables().SetAt(0, 0x01020304 % 101);
  ASSERT_EQ(f.slots.Save(3, {2026, 1, 2, 3, 4, 0}), 1);
  std::vector<u8> file = advtest::ReadBytes(f.Path("save/File3.sav"));
  ASSERT_EQ(file.size(), 135836u);
  EXPECT_EQ(file[0] | file[1] << 8, 2026);
  EXPECT_STREQ(reinterpret_cast<const char*>(&file[20]), "2026/01/02/03:04");
  EXPECT_STREQ(reinterpret_cast<const char*>(&file[38]), "第一話");
  for (std::size_t at = 338; at < 348; ++at) EXPECT_EQ(file[at], 0) << at;
  std::span<u8> body = std::span(file).subspan(22848);
  ScrambleBytes(kScrambleDecode, kSaveKey, body);
  EXPECT_STREQ(reinterpret_cast<const char*>(body.data()), "main.txt");
  EXPECT_EQ(body[36], 2);  // the position
  EXPECT_EQ(body[104988], 0x01020304 % 101);
  EXPECT_EQ(f.scene.calls, (std::vector<std::string>{"slots", "compose", "windows"}));
}

// A damaged file is refused with a message and changes nothing: not the state, not the
// variables, not the script that runs; the check a load screen makes finds it damaged too.
TEST(SaveFile, DamagedFilesAreRefusedWhole) {
  GameFixture f;
  ASSERT_EQ(f.slots.Save(1, {2026, 1, 1, 0, 0, 0}), 1);
  const std::vector<u8> good = advtest::ReadBytes(f.Path("save/File1.sav"));
  for (const savetest::DamagedSave& c : savetest::DamagedSaves(good)) {
    GameFixture g;
    advtest::WriteBytes(g.Path("save/File1.sav"), c.file);
    g.Save().GetVariables().SetAt(0, 8);
    const std::vector<u8> before = SerializeState(g.State());
    EXPECT_EQ(g.slots.Check(1), SaveFileStatus::kDamaged) << c.what;
    g.scene.calls.clear();
    EXPECT_EQ(g.slots.Load(1), 0) << c.what;
    EXPECT_EQ(SerializeState(g.State()), before) << c.what;
    EXPECT_EQ(g.Save().GetVariables().Entry(0).value, 8) << c.what;
    EXPECT_EQ(g.scene.calls, std::vector<std::string>{"auto"}) << c.what;
    EXPECT_EQ(g.Boxes(), std::vector<std::string>{kDamagedSaveMessage}) << c.what;
  }
  GameFixture g;
  EXPECT_EQ(g.slots.Check(2), SaveFileStatus::kMissing);
  EXPECT_EQ(g.slots.Load(2), 0);  // no file: no message
  EXPECT_TRUE(g.Boxes().empty());
}

// A file longer than a save is read for the save's bytes: what lies behind them is ignored, and
// a position just past the script's last entry (where the script ends) is a valid one.
TEST(SaveFile, LongerFilesLoadTheirSave) {
  GameFixture f;
  ASSERT_EQ(f.slots.Save(1, {2026, 1, 1, 0, 0, 0}), 1);
  const std::vector<u8> good = advtest::ReadBytes(f.Path("save/File1.sav"));
  const i32 end = f.data->GetScriptIndex().GetCount();
  const std::vector<u8> atEnd =
      savetest::WithBody(good, offsetof(GameState, position), savetest::Le32(end));
  for (const auto& [file, position] : {std::pair{good, 2}, std::pair{atEnd, end}}) {
    for (std::size_t extra : {0, 1, 5000}) {
      GameFixture g;
      std::vector<u8> longer = file;
      longer.resize(longer.size() + extra, 0xEE);
      advtest::WriteBytes(g.Path("save/File1.sav"), longer);
      EXPECT_EQ(g.slots.Check(1), SaveFileStatus::kSound) << extra;
      ASSERT_EQ(g.slots.Load(1), 1) << extra;
      EXPECT_EQ(g.State().position, position);
      EXPECT_TRUE(g.Boxes().empty());
    }
  }
}

// A save whose script is no longer in the archive cannot be used: it is refused as damaged and
// the game that runs stays.
TEST(SaveFile, SaveOfAMissingScriptLeavesTheGame) {
  GameFixture f;
  std::strcpy(f.State().scriptName, "gone.txt");
  ASSERT_EQ(f.slots.Save(4, {2026, 1, 1, 0, 0, 0}), 1);
  f.data->LoadScript(f.State(), "b.txt");
  f.Save().GetVariables().SetAt(0, 8);
  f.scene.calls.clear();
  EXPECT_EQ(f.slots.Load(4), 0);
  EXPECT_STREQ(f.State().scriptName, "b.txt");
  EXPECT_EQ(f.Save().GetVariables().Entry(0).value, 8);
  EXPECT_EQ(f.scene.calls, (std::vector<std::string>{"auto"}));
  EXPECT_EQ(f.Boxes(), std::vector<std::string>{kDamagedSaveMessage});
}

// Saving over a file that cannot be used keeps it beside the slot as File<n>.sav.bad; a sound
// file is written over, and the other slots are left alone. When the save fails the damaged
// file stays in its slot.
TEST(SaveFile, SavingOverADamagedSaveKeepsIt) {
  GameFixture f;
  ASSERT_EQ(f.slots.Save(2, {2026, 1, 1, 0, 0, 0}), 1);
  const std::vector<u8> good = advtest::ReadBytes(f.Path("save/File2.sav"));
  const std::vector<u8> damaged(good.begin(), good.end() - 1);
  advtest::WriteBytes(f.Path("save/File3.sav"), damaged);
  ASSERT_EQ(f.slots.Save(3, {2026, 1, 1, 0, 0, 0}), 1);
  EXPECT_EQ(f.slots.Check(3), SaveFileStatus::kSound);
  EXPECT_EQ(advtest::ReadBytes(f.Path("save/File3.sav.bad")), damaged);
  ASSERT_EQ(f.slots.Save(2, {2026, 1, 1, 0, 0, 0}), 1);
  EXPECT_FALSE(std::filesystem::exists(f.Path("save/File2.sav.bad")));
  EXPECT_EQ(advtest::ReadBytes(f.Path("save/File3.sav.bad")), damaged);

  advtest::WriteBytes(f.Path("save/File4.sav"), damaged);
  std::filesystem::create_directories(f.Path("save/File4.sav").string() + ".tmp" +
                                      std::to_string(getpid()));
  EXPECT_EQ(f.slots.Save(4, {2026, 1, 1, 0, 0, 0}), 0);
  EXPECT_EQ(advtest::ReadBytes(f.Path("save/File4.sav")), damaged);
  EXPECT_FALSE(std::filesystem::exists(f.Path("save/File4.sav.bad")));
  EXPECT_EQ(f.Boxes(), std::vector<std::string>{"保存に失敗しました"});
}

// A kept copy of a damaged save is never replaced: each next one in the slot is kept under a name
// of its own, File<n>.sav.bad2, .bad3, ..., and the error log says which. A name taken by
// something else (a folder) is passed over too.
TEST(SaveFile, EveryDamagedSaveIsKeptUnderANameOfItsOwn) {
  GameFixture f;
  const std::string slot = f.Path("save/File75.sav").string();
  std::filesystem::create_directories(slot + ".bad3");
  const std::vector<std::pair<std::vector<u8>, const char*>> damaged = {
      {std::vector<u8>(5000, 0x11), ".bad"},
      {std::vector<u8>(6000, 0x22), ".bad2"},
      {std::vector<u8>(7000, 0x33), ".bad4"}};
  for (const auto& [bytes, kept] : damaged) {
    SCOPED_TRACE(kept);
    advtest::WriteBytes(slot, bytes);
    ASSERT_EQ(f.slots.Save(75, {2026, 1, 1, 0, 0, 0}), 1);
    EXPECT_EQ(f.slots.Check(75), SaveFileStatus::kSound);
    EXPECT_TRUE(g_ErrorLog.GetLastMessage().ends_with(std::string("File75.sav") + kept))
        << g_ErrorLog.GetLastMessage();
  }
  for (const auto& [bytes, kept] : damaged) {
    EXPECT_TRUE(advtest::ReadBytes(slot + kept) == bytes) << kept;
  }
}

// What writes cut off by a crash left in the save and sys folders goes; saves, other files and
// folders of such names stay (system.dat is the progress the save wrote).
TEST(SaveFile, StaleTemporaryFilesAreRemoved) {
  GameFixture f;
  ASSERT_EQ(f.slots.Save(1, {2026, 1, 1, 0, 0, 0}), 1);
  const std::vector<u8> bytes(100, 1);
  for (const char* stale : {"save/File1.sav.tmp12", "save/File7.sav.tmp4000000",
                            "sys/system.dat.tmp3", "sys/kidoku.dat.tmp99"}) {
    advtest::WriteBytes(f.Path(stale), bytes);
  }
  for (const char* kept : {"save/File2.sav.bad", "save/notes.tmp", "sys/setting.ini"}) {
    advtest::WriteBytes(f.Path(kept), bytes);
  }
  std::filesystem::create_directories(f.Path("save/File3.sav.tmp5"));
  f.Save().RemoveStaleTempFiles();
  std::vector<std::string> left;
  for (const char* folder : {"save", "sys"}) {
    for (const auto& e : std::filesystem::directory_iterator(f.Path(folder))) {
      left.push_back(std::string(folder) + "/" + e.path().filename().string());
    }
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left,
            (std::vector<std::string>{"save/File1.sav", "save/File2.sav.bad", "save/File3.sav.tmp5",
                                      "save/notes.tmp", "sys/setting.ini", "sys/system.dat"}));
}

// Something planted at the temporary file's name (a link, or a second name of a file) is never
// written through: the file it names keeps its bytes, and the save still lands in its slot as a
// file of its own.
TEST(SaveFile, WritesNeverGoThroughWhatIsAtTheTemporaryName) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    void (*plant)(const fs::path& victim, const fs::path& at);
  };
  const Case cases[] = {{"a link", [](const fs::path& victim,
                                      const fs::path& at) { fs::create_symlink(victim, at); }},
                        {"a second name", [](const fs::path& victim, const fs::path& at) {
                           fs::create_hard_link(victim, at);
                         }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFixture f;
    const fs::path victim = f.Path("victim.txt");
    const fs::path slot = f.Path("save/File75.sav");
    advtest::WriteBytes(victim, {'k', 'e', 'e', 'p'});
    fs::create_directories(slot.parent_path());
    c.plant(victim, slot.string() + ".tmp" + std::to_string(getpid()));
    ASSERT_EQ(f.slots.Save(75, {2026, 1, 1, 0, 0, 0}), 1);
    EXPECT_EQ(advtest::ReadBytes(victim), (std::vector<u8>{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(fs::symlink_status(slot).type(), fs::file_type::regular);
    EXPECT_EQ(fs::hard_link_count(slot), 1u);
    EXPECT_EQ(f.slots.Check(75), SaveFileStatus::kSound);
  }
}

// A save that cannot be written reports it and leaves the slot's previous file loadable, as
// does a write cut off before its rename (a stray temporary file).
TEST(SaveFile, FailedWriteKeepsThePreviousSave) {
  GameFixture f;
  ASSERT_EQ(f.slots.Save(5, {2026, 1, 1, 0, 0, 0}), 1);
  advtest::WriteBytes(f.Path("save/File5.sav.tmp1"), std::vector<u8>(1000, 0x55));
  std::filesystem::create_directories(f.Path("save/File5.sav").string() + ".tmp" +
                                      std::to_string(getpid()));
  f.State().position = 3;
  f.Save().GetSystemData().LastSaveSlot = 0;
  EXPECT_EQ(f.slots.Save(5, {2026, 1, 1, 0, 0, 0}), 0);
  EXPECT_EQ(f.Boxes(), std::vector<std::string>{"保存に失敗しました"});
  EXPECT_EQ(f.Save().GetSystemData().LastSaveSlot, 0u);  // no mark on a slot not written
  ASSERT_EQ(f.slots.Load(5), 1);
  EXPECT_EQ(f.State().position, 2);
}

// The player's slots become the last one saved; the quick, automatic and choice saves do not.
TEST(SaveSlots, LastSaveSlotAndHeaderText) {
  GameFixture f;
  for (int n : {12, 70, 75, 99}) ASSERT_EQ(f.slots.Save(n, {2026, 1, 1, 0, 0, 0}), 1);
  EXPECT_EQ(f.Save().GetSystemData().LastSaveSlot, 12u);
  EXPECT_TRUE(f.slots.Exists(99));
  f.State().selectionMode = 1;
  f.slots.Save(40, {2026, 1, 1, 0, 0, 0});
  EXPECT_STREQ(f.Save().GetHeader()->text, "選択肢");
  EXPECT_EQ(f.Save().GetSystemData().LastSaveSlot, 40u);
}

// The page text: "\r\n" between cells of different lines and for each "\n" cell, without a
// doubled break after a "\n"; cut on a character boundary to fit its field.
TEST(SaveSlots, HeaderTextFromThePage) {
  auto state = std::make_unique<GameState>();
  ClearRecord(*state);
  MessageWindow& w = state->windows[1];
  state->currentWindow = 1;
  const struct {
    const char* ch;
    i32 y;
  } cells[] = {{"あ", 10}, {"い", 10}, {"う", 40}, {"\n", 40}, {"え", 70}, {"お", 70}, {"か", 100}};
  for (const auto& c : cells) {
    std::strcpy(w.cells[w.cellCount].ch, c.ch);
    w.cells[w.cellCount++].y = c.y;
  }
  EXPECT_EQ(MakeHeaderText(*state), "あい\r\nう\r\nえお\r\nか");
  w.cellCount = 0;
  for (int i = 0; i < 200; ++i) {
    std::strcpy(w.cells[w.cellCount].ch, "漢");
    w.cells[w.cellCount++].y = 10;
  }
  EXPECT_EQ(MakeHeaderText(*state).size(), 258u);
}

// Making a choice turns the automatic save into the choice save, going back turns it into the
// automatic save again, and a missing file never costs the other one.
TEST(SaveSlots, ChoiceSavesRenameWithoutLosingEither) {
  GameFixture f;
  auto positionOf = [&](int n) {
    f.slots.Load(n);
    return f.State().position;
  };
  f.slots.AutoSaveAtChoice();
  f.slots.CommitChoiceSave();
  EXPECT_FALSE(f.slots.Exists(99));
  EXPECT_EQ(positionOf(70), 2);

  f.State().position = 3;
  f.slots.CommitChoiceSave();  // no automatic save: the choice save stays
  EXPECT_EQ(positionOf(70), 2);

  f.slots.RestoreChoiceSave();
  EXPECT_FALSE(f.slots.Exists(70));
  EXPECT_EQ(positionOf(99), 2);
  f.slots.RestoreChoiceSave();  // no choice save: the automatic save stays
  EXPECT_TRUE(f.slots.Exists(99));

  f.slots.Save(70, {2026, 1, 1, 0, 0, 0});
  f.slots.SetKeepChoiceSaves(true);
  f.slots.DeleteChoiceSaves();
  EXPECT_TRUE(f.slots.Exists(70) && f.slots.Exists(99));
  f.slots.SetKeepChoiceSaves(false);
  f.slots.DeleteChoiceSaves();
  EXPECT_FALSE(f.slots.Exists(70) || f.slots.Exists(99));
}

}  // namespace
