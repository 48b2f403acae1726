// The settings block in sys\system.dat: its byte layout, the defaults and what a reset keeps,
// the system variables written back and read back clamped, and damaged files.
#include <gtest/gtest.h>

#include <cstring>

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

// A file that is not one sound block is refused whole: the defaults, a message, and the
// variables untouched.
TEST(SystemData, DamagedFilesGiveDefaults) {
  SystemData good = tools::DefaultSystemData();
  good.TextSpeed = 9;
  good.SystemVariables[1] = 3;
  const std::vector<u8> bytes = tools::BuildSystemDat(good);
  struct Case {
    const char* what;
    std::vector<u8> file;
  };
  std::vector<Case> cases = {{"short", {bytes.begin(), bytes.end() - 1}},
                             {"long", bytes},
                             {"font name without end", bytes},
                             {"speaker name without end", bytes},
                             {"slot 51", bytes},
                             {"text speed 11", bytes},
                             {"volume 101", bytes},
                             {"effect mode 3", bytes}};
  cases[1].file.push_back(0);
  std::memset(&cases[2].file[37], 'A', 35);
  std::memset(&cases[3].file[276 + 260 * 39], 'A', 260);
  cases[4].file[10792] = 51;
  cases[5].file[92] = 11;
  cases[6].file[10708 + 4 * 8] = 101;
  cases[7].file[34816] = 3;
  for (const Case& c : cases) {
    SaveFixture f(Files());
    DefineVariables(f.Save().GetVariables());
    advtest::WriteBytes(f.Path("sys/system.dat"), c.file);
    ASSERT_EQ(f.Save().LoadSystem(), 1);
    EXPECT_EQ(f.Save().GetSystemData().TextSpeed, 3u) << c.what;
    EXPECT_EQ(f.Save().GetVariables().Entry(1).value, 0) << c.what;
    EXPECT_EQ(f.Boxes(), std::vector<std::string>{"システムデータが読み込めませんでした"})
        << c.what;
  }
  SaveFixture f(Files());
  advtest::WriteBytes(f.Path("sys/system.dat"), bytes);
  ASSERT_EQ(f.Save().LoadSystem(), 1);
  EXPECT_EQ(f.Save().GetSystemData().TextSpeed, 9u);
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
