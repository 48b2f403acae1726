// The settings block in sys\system.dat: its byte layout, the defaults and what a reset keeps,
// the system variables written back and read back clamped, and damaged files.
#include <gtest/gtest.h>

#include <cstring>

#include "adv/scene/game_main.h"
#include "adv/text/font_draw.h"
#include "adv/text/message_draw.h"
#include "engine/error_log.h"
#include "engine/scoped_surface_format.h"
#include "platform/clock.h"
#include "tests/adv/save_fixture.h"
#include "tools/lib/save_writers.h"
#include "tools/lib/table_writer.h"

namespace {

using advtest::File;
using advtest::SaveFixture;

u32 Word(const std::vector<u8>& b, std::size_t at) {
  return b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 | static_cast<u32>(b.at(at + 3)) << 24;
}

std::vector<File> Files() { return {{"name.csv", tools::NameCsv({{255, 128, 0, "ルメイ"}})}}; }

void DefineVariables(CVariableTable& v) {
  v.Define(0, "flag", 5, 0, 100);
  v.Define(1, "G_clear", 0, 0, 10);
  v.Define(2, "g_count", 0, -5, 5);
  v.SetCount(3);
}

// The defaults land at the offsets the file format gives them.
TEST(SystemData, DefaultsAtTheirOffsets) {
  SaveFixture f(Files());
  CSaveData& save = f.Save();
  save.LoadSystem();  // no file: the defaults
  ASSERT_EQ(save.SaveSystem(), 1);
  const std::vector<u8> b = advtest::ReadBytes(f.Path("sys/system.dat"));
  ASSERT_EQ(b.size(), 34824u);
  const struct {
    std::size_t offset;
    u32 value;
  } words[] = {{0, 0},        {4, 446},     {8, 324},   {12, 24},   {16, 18},   {20, 50},
               {24, 300},     {28, 600},    {32, 200},  {72, 1},    {76, 1},    {80, 0},
               {84, 0},       {92, 3},      {96, 0},    {100, 7},   {104, 7},   {108, 0},
               {116, 0x80FF}, {10692, 160}, {10764, 1}, {10768, 0}, {10772, 1}, {10792, 0},
               {34800, 1},    {34804, 1},   {34808, 1}, {34812, 1}, {34816, 1}, {34820, 1}};
  for (const auto& w : words) EXPECT_EQ(Word(b, w.offset), w.value) << "offset " << w.offset;
  EXPECT_EQ(std::memcmp(&b[37], "ＭＳ ゴシック", 14), 0);
  EXPECT_EQ(b[88], 255);
  EXPECT_EQ(b[89], 255);
  EXPECT_EQ(b[90], 255);
  EXPECT_EQ(b[112], 0);
  EXPECT_EQ(b[113], 255);
  EXPECT_EQ(b[114], 255);
  EXPECT_EQ(std::memcmp(&b[276], "ルメイ", 7), 0);
}

// keep = 1 leaves the player's records and the bytes the defaults do not name; keep = 0 clears
// them. Both reload the speaker table.
TEST(SystemData, ResetKeepsRecordsOnlyWithKeep) {
  SaveFixture f(Files());
  for (int keep : {0, 1}) {
    auto block = std::make_unique<SystemData>();
    std::memset(block.get(), 0xAB, sizeof(SystemData));
    ASSERT_EQ(f.Save().ResetSettings(*block, keep), 1);
    const u8* b = reinterpret_cast<const u8*>(block.get());
    const u8 kept = keep ? 0xAB : 0;
    for (std::size_t at :
         {std::size_t{91}, std::size_t{115}, std::size_t{37 + 14}, std::size_t{71},
          std::size_t{10784}, std::size_t{10791}, std::size_t{10796}, std::size_t{10800},
          std::size_t{26799}, std::size_t{26800}, std::size_t{34799}}) {
      EXPECT_EQ(b[at], kept) << "keep " << keep << " offset " << at;
    }
    EXPECT_EQ(block->LastSaveSlot, 0u);
    EXPECT_EQ(block->TextSpeed, 3u);
    EXPECT_STREQ(block->FontName, "ＭＳ ゴシック");
    EXPECT_EQ(block->SpeakerColors[0], 0x80FFu);
    EXPECT_EQ(block->SpeakerColors[1], 0u);
    EXPECT_STREQ(block->SpeakerNames[0], "ルメイ");
  }
}

// The "G_" variables go into their words on writing (others as they stand) and come back
// clamped to their ranges; play-through variables are left alone on reading.
TEST(SystemData, SystemVariablesWrittenAndReadClamped) {
  SaveFixture f(Files());
  CSaveData& save = f.Save();
  DefineVariables(save.GetVariables());
  save.LoadSystem();
  save.GetVariables().SetAt(1, 7);
  save.GetVariables().SetAt(2, -3);
  save.GetSystemData().SystemVariables[0] = 1234;
  ASSERT_EQ(save.SaveSystem(), 1);
  std::vector<u8> b = advtest::ReadBytes(f.Path("sys/system.dat"));
  EXPECT_EQ(Word(b, 26800), 1234u);
  EXPECT_EQ(Word(b, 26804), 7u);
  EXPECT_EQ(static_cast<i32>(Word(b, 26808)), -3);

  SystemData& stored = *reinterpret_cast<SystemData*>(b.data());
  stored.SystemVariables[1] = 99;   // above G_clear's maximum 10
  stored.SystemVariables[2] = -50;  // below g_count's minimum -5
  stored.SystemVariables[0] = 77;
  advtest::WriteBytes(f.Path("sys/system.dat"), b);
  save.GetVariables().SetAt(0, 42);
  ASSERT_EQ(save.LoadSystem(), 1);
  EXPECT_EQ(save.GetVariables().Entry(1).value, 10);
  EXPECT_EQ(save.GetVariables().Entry(2).value, -5);
  EXPECT_EQ(save.GetVariables().Entry(0).value, 42);
  EXPECT_EQ(save.GetSystemData().SystemVariables[0], 77);
  EXPECT_TRUE(f.Boxes().empty());
}

// A damaged file costs only what is damaged: a setting out of range takes its default alone, a
// name without its end is cut at its field, the seen flags and system variables are kept. The
// error log says what was done, a file that could not be read whole is also said in a box, once,
// and the file as it was is kept as system.dat.bad while what was read is written back.
TEST(SystemData, DamagedFilesKeepWhatIsReadable) {
  SystemData good = tools::DefaultSystemData();
  good.AutoWait = 9;
  good.SeenFlags[3] = 1;
  good.SeenFlags[3999] = 1;
  good.SystemVariables[1] = 3;
  const std::vector<u8> bytes = tools::BuildSystemDat(good);
  const auto set = [&](std::size_t at, u8 value) {
    std::vector<u8> b = bytes;
    b[at] = value;
    return b;
  };
  std::vector<u8> font = bytes, speaker = bytes, longer = bytes;
  std::memset(&font[37], 'A', 35);
  std::memset(&speaker[276 + 260 * 39], 'A', 260);
  longer.resize(bytes.size() + 5000, 0xEE);
  struct Case {
    const char* what;
    std::vector<u8> file;  // empty with folder: a folder in the file's place
    const char* logged;    // in the error log's line
    bool box;              // "could not be read" said in a box
    bool keepsRecords;     // seen flags and system variables of the file kept
    bool folder = false;
  };
  const Case cases[] = {
      {"text speed 11", set(92, 11), "TextSpeed", false, true},
      {"auto voice wait 11", set(104, 11), "AutoVoiceWait", false, true},
      {"window colour 256", set(10681, 1), "WindowColor", false, true},
      {"window alpha 256", set(10693, 1), "WindowAlpha", false, true},
      {"music volume 101", set(10700, 101), "BgmVolume", false, true},
      {"duck depth 101", set(10704, 101), "BgmDuckDepth", false, true},
      {"voice volume 101", set(10708 + 4 * 8, 101), "VoiceVolume", false, true},
      {"slot 51", set(10792, 51), "LastSaveSlot", false, true},
      {"effect mode 3", set(34816, 3), "EffectMode", false, true},
      {"font name without end", font, "FontName", false, true},
      {"speaker name without end", speaker, "SpeakerNames", false, true},
      {"longer", longer, "longer than 34824 bytes", false, true},
      {"one byte short", {bytes.begin(), bytes.end() - 1}, "34823 of 34824", true, true},
      {"cut in the variables", {bytes.begin(), bytes.begin() + 26808}, "26808 of", true, true},
      {"empty", {}, "0 of 34824", true, false},
      {"a folder", {}, "cannot be read", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveFixture f(Files());
    DefineVariables(f.Save().GetVariables());
    const auto path = f.Path("sys/system.dat");
    if (c.folder) {
      std::filesystem::create_directories(path);
    } else {
      advtest::WriteBytes(path, c.file);
    }
    ASSERT_EQ(f.Save().LoadSystem(), 1);
    const SystemData& read = f.Save().GetSystemData();
    EXPECT_EQ(read.TextSpeed, 3u);
    EXPECT_EQ(read.AutoWait, c.keepsRecords ? 9u : 7u);
    EXPECT_EQ(read.EffectMode, 1u);
    EXPECT_EQ(read.LastSaveSlot, 0u);
    EXPECT_EQ(read.VoiceVolume[8], 0u);
    EXPECT_EQ(read.SeenFlags[3], c.keepsRecords ? 1u : 0u);
    EXPECT_EQ(f.Save().GetVariables().Entry(1).value, c.keepsRecords ? 3 : 0);
    EXPECT_STREQ(read.FontName, c.file == font ? std::string(34, 'A').c_str() : "ＭＳ ゴシック");
    EXPECT_EQ(std::strlen(read.SpeakerNames[39]), c.file == speaker ? 259u : 0u);
    EXPECT_NE(g_ErrorLog.GetLastMessage().find(c.logged), std::string::npos)
        << g_ErrorLog.GetLastMessage();
    EXPECT_EQ(f.Boxes(), c.box ? std::vector<std::string>{"システムデータが読み込めませんでした"}
                               : std::vector<std::string>{});
    // The file as it was, kept; what was read, on disk already.
    if (c.folder) {
      EXPECT_TRUE(std::filesystem::is_directory(f.Path("sys/system.dat.bad")));
    } else {
      EXPECT_EQ(advtest::ReadBytes(f.Path("sys/system.dat.bad")), c.file);
    }
    SystemData again;
    EXPECT_TRUE(ParseSystemData(advtest::ReadBytes(path), again));
    EXPECT_EQ(again.SeenFlags[3999], c.keepsRecords ? 1u : 0u);
  }
  // A sound file is taken whole, without a word and without a copy.
  SaveFixture f(Files());
  advtest::WriteBytes(f.Path("sys/system.dat"), bytes);
  g_ErrorLog.Write("");
  ASSERT_EQ(f.Save().LoadSystem(), 1);
  EXPECT_EQ(f.Save().GetSystemData().AutoWait, 9u);
  EXPECT_EQ(g_ErrorLog.GetLastMessage(), "");
  EXPECT_TRUE(f.Boxes().empty());
  EXPECT_FALSE(std::filesystem::exists(f.Path("sys/system.dat.bad")));
}

// Each setting as the file format gives its values: `max` the largest the game ever writes
// (0/1 ticks, the ends of the sliders, 255 for a colour level, a 24-bit colour), or kAny for the
// words the game reads as any value or not at all (the player's records among them).
constexpr u32 kAny = 0xFFFFFFFF;
struct Field {
  const char* name;
  std::size_t offset;
  std::size_t width;  // 1 or 4 bytes a value
  std::size_t count;
  u32 max;
};
constexpr Field kFields[] = {
    {"FullScreen", 0, 4, 1, 1},
    {"Reserved1", 4, 4, 8, kAny},
    {"SpeakerTextColor", 36, 1, 1, 1},
    {"AntiAlias", 72, 4, 1, 1},
    {"Bold", 76, 4, 1, 1},
    {"Shadow", 80, 4, 1, 1},
    {"Outline", 84, 4, 1, 1},
    {"Reserved2", 88, 1, 3, kAny},
    {"TextSpeed", 92, 4, 1, 10},
    {"AutoMode", 96, 4, 1, 1},
    {"AutoWait", 100, 4, 1, 10},
    {"AutoVoiceWait", 104, 4, 1, 10},
    {"ReadTextColorOn", 108, 4, 1, 1},
    {"ReadTextColor", 112, 1, 3, kAny},
    {"SpeakerColors", 116, 4, 40, 0xFFFFFF},
    {"HideWindowFrame", 10676, 4, 1, 1},
    {"WindowColor", 10680, 4, 3, 255},
    {"WindowAlpha", 10692, 4, 1, 255},
    {"SeVolume", 10696, 4, 1, 100},
    {"BgmVolume", 10700, 4, 1, 100},
    {"BgmDuckDepth", 10704, 4, 1, 100},
    {"VoiceVolume", 10708, 4, 9, 100},
    {"SeMute", 10744, 4, 1, 1},
    {"BgmMute", 10748, 4, 1, 1},
    {"VoiceMute", 10752, 4, 1, 1},
    {"Reserved3", 10756, 4, 1, kAny},
    {"AllMute", 10760, 4, 1, 1},
    {"BgmDuck", 10764, 4, 1, 1},
    {"VoiceRepeatLoop", 10768, 4, 1, 1},
    {"CursorToChoice", 10772, 4, 1, 1},
    {"QuickScreens", 10776, 4, 1, 1},
    {"SkipUnread", 10780, 4, 1, 1},
    {"Reserved4", 10784, 4, 2, kAny},
    {"LastSaveSlot", 10792, 4, 1, 50},
    {"TitleReturned", 10796, 4, 1, kAny},
    {"SeenFlags", 10800, 4, 4000, kAny},
    {"SystemVariables", 26800, 4, 2000, kAny},
    {"Reserved5", 34800, 4, 1, 1},
    {"SystemButtons", 34804, 4, 1, 1},
    {"Reserved6", 34808, 4, 1, kAny},
    {"KeepModesAfterChoice", 34812, 4, 1, 1},
    {"EffectMode", 34816, 4, 1, 2},
    {"VoiceStopOnAdvance", 34820, 4, 1, 1},
};

u32 ValueAt(const u8* block, const Field& f, std::size_t i) {
  u32 v = 0;
  std::memcpy(&v, block + f.offset + f.width * i, f.width);
  return v;
}
void SetValue(u8* block, const Field& f, std::size_t i, u32 v) {
  std::memcpy(block + f.offset + f.width * i, &v, f.width);
}

// A page of one character in the speaker's colour, or the read colour where it is read, as the
// in-game screen draws it with these settings; and the volume every channel is given.
void UseSettings(const SystemData& s) {
  CFontDraw font;
  CIconTable icons;
  CIconPictures pictures;
  MessageDrawContext context;
  context.font = &font;
  context.system = &s;
  context.icons = &icons;
  context.iconPictures = &pictures;
  context.isCurrentRead = [] { return true; };
  auto window = std::make_unique<MessageWindow>();
  std::memset(window.get(), 0, sizeof *window);
  window->speakerIndex = 0;
  window->cellCount = 1;
  TextCell& cell = window->cells[0];
  std::memcpy(cell.ch, "あ", 2);
  cell.x = cell.y = 4;
  cell.width = cell.height = 22;
  CDirectDrawSurface panel;
  ASSERT_EQ(panel.Create(40, 40, plat::DDSCAPS_SYSTEMMEMORY), 0u);
  EXPECT_EQ(DrawPageInto(context, &panel, *window, 0, 0, 1), 1);
  for (i32 ch = 0; ch < kSoundChannels; ++ch) {
    u32 mute = 2;
    i32 volume = 1;
    ChannelSetting(s, ch, mute, volume);
    EXPECT_LE(mute, 1u) << "channel " << ch;
    EXPECT_TRUE(volume >= -7000 && volume <= 0) << "channel " << ch << ": " << volume;
  }
}

// Whatever a setting's words hold, the game reads a value it could have written: one outside
// the setting's values takes its default, one inside is kept, and every other byte of the file
// (the seen flags and system variables above all) is read as it stands. The block then draws a
// page and sets the channels' volumes, and is written back as a file the game takes whole.
TEST(SystemData, EverySettingOutsideItsValuesTakesItsDefault) {
  ScopedSurfaceFormat format(plat::kFormat8888);
  SaveFixture f(Files());
  DefineVariables(f.Save().GetVariables());
  f.Save().LoadSystem();  // no file: the defaults, as a first start has them
  auto defaults = std::make_unique<SystemData>(f.Save().GetSystemData());
  auto file = std::make_unique<SystemData>(*defaults);
  file->AutoWait = 9;
  file->SeenFlags[3] = 1;
  file->SeenFlags[3999] = 1;
  file->SystemVariables[1] = 3;
  file->SystemVariables[1999] = -77;
  const u8* d = reinterpret_cast<const u8*>(defaults.get());
  const auto path = f.Path("sys/system.dat");
  for (const Field& field : kFields) {
    for (const u32 value : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
      SCOPED_TRACE(std::string(field.name) + " = " + std::to_string(value));
      std::vector<u8> bytes = tools::BuildSystemDat(*file);
      auto expected = std::make_unique<SystemData>(*file);
      u8* e = reinterpret_cast<u8*>(expected.get());
      for (std::size_t i = 0; i < field.count; ++i) {
        SetValue(bytes.data(), field, i, value);
        const u32 stored = ValueAt(bytes.data(), field, i);
        SetValue(e, field, i, stored <= field.max ? stored : ValueAt(d, field, i));
      }
      std::filesystem::remove(f.Path("sys/system.dat.bad"));
      advtest::WriteBytes(path, bytes);
      ASSERT_EQ(f.Save().LoadSystem(), 1);
      const SystemData& read = f.Save().GetSystemData();
      const u8* got = reinterpret_cast<const u8*>(&read);
      std::string wrong;  // each field read otherwise than expected, with its first such word
      for (const Field& other : kFields) {
        for (std::size_t i = 0; i < other.count; ++i) {
          if (ValueAt(got, other, i) == ValueAt(e, other, i)) continue;
          wrong += std::string(" ") + other.name + "[" + std::to_string(i) +
                   "]=" + std::to_string(ValueAt(got, other, i));
          break;
        }
      }
      EXPECT_EQ(wrong, "");
      EXPECT_EQ(std::memcmp(got, e, sizeof(SystemData)), 0);
      // The system variables: clamped to their ranges, whatever their words hold.
      EXPECT_TRUE(f.Save().GetVariables().Entry(1).value >= 0 &&
                  f.Save().GetVariables().Entry(1).value <= 10);
      UseSettings(read);
      ASSERT_EQ(f.Save().SaveSystem(), 1);
      auto again = std::make_unique<SystemData>();
      EXPECT_TRUE(ParseSystemData(advtest::ReadBytes(path), *again));
    }
  }
}

// A second damaged file keeps the first one's copy: it is kept as system.dat.bad2, and the error
// log says so.
TEST(SystemData, EveryDamagedFileIsKeptUnderANameOfItsOwn) {
  SaveFixture f(Files());
  const auto path = f.Path("sys/system.dat");
  for (const auto& [size, kept] : {std::pair{std::size_t{100}, ".bad"}, {200, ".bad2"}}) {
    advtest::WriteBytes(path, std::vector<u8>(size, 0));
    ASSERT_EQ(f.Save().LoadSystem(), 1);
    EXPECT_TRUE(g_ErrorLog.GetLastMessage().ends_with(std::string("system.dat") + kept))
        << g_ErrorLog.GetLastMessage();
    EXPECT_EQ(advtest::ReadBytes(path.string() + kept).size(), size);
  }
}

// A file of 4 GiB is read for its block alone: the block of zero bytes it starts with is taken
// (zero is in every range), the file kept as it was beside it.
TEST(SystemData, HugeFileIsReadForItsBlockOnly) {
  SaveFixture f(Files());
  const auto path = f.Path("sys/system.dat");
  advtest::WriteBytes(path, {});
  std::filesystem::resize_file(path, std::uintmax_t{4} << 30);
  ASSERT_EQ(f.Save().LoadSystem(), 1);
  EXPECT_EQ(f.Save().GetSystemData().TextSpeed, 0u);
  EXPECT_NE(g_ErrorLog.GetLastMessage().find("longer than"), std::string::npos);
  EXPECT_EQ(std::filesystem::file_size(f.Path("sys/system.dat.bad")), std::uintmax_t{4} << 30);
  EXPECT_EQ(std::filesystem::file_size(path), kSystemDataSize);
}

// At a page wait the progress is written when a seen flag or system variable changed since the
// last write, and no sooner than 3 s of the clock after it; other changes write nothing.
TEST(SystemData, ProgressWrittenAtPageWaitsWhenItChanged) {
  plat::VirtualClock clock{1000};
  plat::ScopedClock scoped{&clock};
  SaveFixture f(Files());
  CSaveData& save = f.Save();
  DefineVariables(save.GetVariables());
  save.LoadSystem();
  const auto path = f.Path("sys/system.dat");
  const auto stored = [&](std::size_t at) {
    return std::filesystem::exists(path) ? Word(advtest::ReadBytes(path), at) : 0xFFFFFFFFu;
  };
  save.SaveProgressIfChanged();
  EXPECT_FALSE(std::filesystem::exists(path));  // nothing changed
  save.GetSystemData().SeenFlags[5] = 1;
  save.SaveProgressIfChanged();
  EXPECT_EQ(stored(10800 + 4 * 5), 1u);  // the first change: at once
  save.GetVariables().SetAt(1, 4);       // G_clear
  clock.Advance(2999);
  save.SaveProgressIfChanged();
  EXPECT_EQ(stored(26804), 0u);  // too soon after the last write
  clock.Advance(1);
  save.SaveProgressIfChanged();
  EXPECT_EQ(stored(26804), 4u);
  std::filesystem::remove(path);
  save.GetVariables().SetAt(0, 9);  // a play-through variable
  save.GetSystemData().TextSpeed = 5;
  clock.Advance(10000);
  save.SaveProgressIfChanged();
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A write that fails leaves the previous file whole.
TEST(SystemData, FailedWriteKeepsThePreviousFile) {
  SaveFixture f(Files());
  f.Save().LoadSystem();
  f.Save().GetSystemData().TextSpeed = 5;
  ASSERT_EQ(f.Save().WriteSystemData(f.Save().GetSystemData()), 1);
  // The temporary file's name is taken by a folder, so the new file cannot be made.
  std::filesystem::create_directories(f.Path("sys/system.dat").string() + ".tmp" +
                                      std::to_string(getpid()));
  f.Save().GetSystemData().TextSpeed = 1;
  EXPECT_EQ(f.Save().WriteSystemData(f.Save().GetSystemData()), 0);
  SystemData read;
  ASSERT_EQ(f.Save().ReadSystemData(read), 1);
  EXPECT_EQ(read.TextSpeed, 5u);
}

}  // namespace
