// The executor's keyword table, the layer commands' checks of script indexes, the slot table's
// counts, timed waits and the bounded script run, on the in-game screen over the sample disc.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/sjis.h"
#include "tests/adv/adv_fixture.h"
#include "tests/scenario/game_main_fixture.h"
#include "tests/shared/numbered_archive.h"

namespace {

using scenario::GameMainFixture;

// Runs single commands against the in-game screen. Set() is the prepared set, which the layer
// commands write; what is on the screen is a separate set, read through Shown(), and it changes
// only when the prepared set is applied. A check on Set() therefore says nothing about the picture
// shown.
struct ExecFixture : scenario::CommandFixture {
  LayerSet& Set() { return State().preparedSet; }
};

// One row of the keyword table: the lines run in order on one screen, and the check sees only the
// state after the last of them. Each line has to answer 1, so a command expected to answer 0 does
// not fit in this table.
struct Case {
  const char* name;
  std::vector<std::string> lines;
  std::function<void(ExecFixture&)> check;
};

// A picture whose place in the archive's index lies past the seen-flag table is not marked, and
// nothing after the table changes; the table's last flag is marked as any other.
TEST(Executor, SeenFlagsStopAtTheEndOfTheirTable) {
  // Two entries longer than the flag table, so that the ordinals just past its end are real
  // pictures that the archive finds. Declared before the fixture, it is destroyed after the screen
  // that holds its pointer.
  NumberedArchive pict(kSeenFlagCount + 2);
  GameMainFixture f;
  GameMainContext c;
  c.data = f.data.get();
  c.pict = &pict.Get();
  c.back = &f.back;
  c.tasks = &f.tasks;
  f.screen = std::make_unique<CGameMain>(c, f.Seams());
  const struct {
    u32 ordinal;
    int marked;
  } cases[] = {{kSeenFlagCount - 1, 1}, {kSeenFlagCount, 0}, {kSeenFlagCount + 1, 0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.ordinal);
    // The whole structure is compared, not just the flags, so a write past the table into a
    // neighbouring field is caught too. The copy is taken anew for each ordinal because an earlier
    // mark stays set.
    auto before = std::make_unique<SystemData>(f.System());
    EXPECT_EQ(f.screen->SetSeenFlag(pict.At(k.ordinal).c_str()), k.marked);
    // The one change allowed is made in the copy by hand; for an ordinal past the table the copy
    // stays as it was and the two must be equal.
    if (k.marked) before->SeenFlags[k.ordinal] = 1;
    EXPECT_EQ(std::memcmp(before.get(), &f.System(), sizeof(SystemData)), 0);
  }
}

TEST(Executor, KeywordTable) {
  const Case cases[] = {
      {"BgSet loads from Pict.arc and marks it seen",
       {"<BgSet bg_sky.bmp>"},
       [](ExecFixture& f) {
         const LayerRecord& l = f.Set().layers[0];
         EXPECT_STREQ(l.picture, "bg_sky.bmp");
         EXPECT_EQ(l.rate, 100);
         EXPECT_EQ(l.inUse, 1);
         // The width proves that the picture was loaded: a name the archive does not have still
         // gets a slot, but one with a width of 0.
         EXPECT_EQ(f.Slot(l.slot).width, 800);
         const auto& e = f.pict->Entries().at("bg_sky.bmp");
         EXPECT_EQ(f.System().SeenFlags[e.ordinal], 1u);
       }},
      {"case does not matter",
       {"<bgset bg_sky.bmp>"},
       [](ExecFixture& f) { EXPECT_STREQ(f.Set().layers[0].picture, "bg_sky.bmp"); }},
      {"ChrSet from Pict2.arc, alpha gives blit mode 2",
       {"<ChrSet 4,chr_kana.bmp>"},
       [](ExecFixture& f) {
         // Layer 0 is the background, so character n lives in layer n + 1: character 4 is layer 5,
         // the last one.
         EXPECT_EQ(f.Set().layers[5].blitMode, 2);
         EXPECT_EQ(f.Slot(f.Set().layers[5].slot).height, 480);
       }},
      {"ChrSet with a number outside 0-4 writes nothing",
       {"<ChrSet 5,chr_kana.bmp>", "<ChrSet -1,chr_kana.bmp>", "<ChrSet x1,chr_kana.bmp>"},
       [](ExecFixture& f) {
         // The check starts at layer 0 on purpose: a character number of -1 taken without a check
         // would land on the background.
         for (int i = 0; i < 6; ++i) EXPECT_EQ(f.Set().layers[i].picture[0], 0) << i;
         EXPECT_TRUE(SlotCountsMatchLayers(f.State(), f.Probe().Slots()));
       }},
      {"ChrSetXY with an empty rate takes 100; index outside 0-4 moves nothing",
       {"<ChrSetXY 0,10,20,>", "<ChrSetXY 1,30,40,50>", "<ChrSetXY 7,1,1,1>"},
       [](ExecFixture& f) {
         EXPECT_EQ(f.Set().layers[1].x, 10);
         EXPECT_EQ(f.Set().layers[1].rate, 100);
         EXPECT_EQ(f.Set().layers[2].y, 40);
         EXPECT_EQ(f.Set().layers[2].rate, 50);
         for (int i = 3; i < 6; ++i) EXPECT_EQ(f.Set().layers[i].x, 0);
       }},
      {"BgSetColor takes the low bytes and an opaque alpha plane",
       {"<BgSetColor 257,2,-1>"},
       [](ExecFixture& f) {
         const LayerRecord& l = f.Set().layers[0];
         // 257 is 0x101, whose low byte is 1; -1 has all bits set, so its low byte is 255.
         EXPECT_EQ(l.color[0], 1);
         EXPECT_EQ(l.color[2], 255);
         EXPECT_EQ(l.blitMode, 2);
         EXPECT_STREQ(f.Slot(l.slot).name, kColorSlotName);
         // The last pixel of an 800 by 600 plane, which shows that the fill reaches the far
         // corner.
         EXPECT_EQ(f.Probe().Slots().GetSurface(l.slot)->GetAlphaPlane().GetRow(599)[799], 255);
       }},
      {"BgSetXY and BgSetRate Def",
       {"<BgSetXY 5,-6>", "<BgSetRate 30>", "<BgSetRate def>"},
       [](ExecFixture& f) {
         EXPECT_EQ(f.Set().scrollX, 5);
         EXPECT_EQ(f.Set().scrollY, -6);
         // The rate was 30 just before, so 100 here comes from the word def, written in lower
         // case, and not from an untouched layer.
         EXPECT_EQ(f.Set().layers[0].rate, 100);
       }},
      {"ChrSetPry 2 hides the others",
       {"<ChrSetPry 2,,,,>"},
       [](ExecFixture& f) {
         // Character 2 is layer 3 and gets priority 1, its place in the list. The characters not
         // listed drop to -1, which hides them.
         for (int i = 1; i <= 5; ++i) EXPECT_EQ(f.Set().layers[i].priority, i == 3 ? 1 : -1);
       }},
      {"ChrSetPry orders the listed characters",
       {"<ChrSetPry 4,0,9,1,>"},
       [](ExecFixture& f) {
         EXPECT_EQ(f.Set().layers[5].priority, 1);
         EXPECT_EQ(f.Set().layers[1].priority, 2);
         // A priority is the place in the argument list, counted from 1. The 9 names no character
         // but still uses up place 3, so character 1 in the fourth place gets 4 and not 3.
         EXPECT_EQ(f.Set().layers[2].priority, 4);
         EXPECT_EQ(f.Set().layers[3].priority, -1);
       }},
      {"ChrSetARGB on a Pict2-only picture shows nothing; BgSetARGB with an empty number",
       {"<ChrSet 1,chr_kana.bmp>", "<ChrSetARGB 1,100,1,2,3>", "<BgSetARGB ,0,0,0,0>"},
       [](ExecFixture& f) {
         const LayerRecord& l = f.Set().layers[2];
         EXPECT_EQ(l.tintLevel, 100);
         EXPECT_EQ(l.tintOn, 1);
         EXPECT_EQ(f.Slot(l.slot).width, 0);  // not in Pict.arc
         EXPECT_EQ(f.Set().lastTinted, 0);    // the last one: the background
       }},
      {"ChrDel on an empty layer changes nothing; ChrDel ALL frees every character",
       {"<ChrDel 3>", "<ChrSet 0,chr_kana.bmp>", "<ChrSet 1,chr_rumei.bmp>", "<ChrDel all>"},
       [](ExecFixture& f) {
         for (int i = 1; i <= 5; ++i) EXPECT_EQ(f.Set().layers[i].slot, -1);
         EXPECT_EQ(f.Set().layers[1].color[0], 255);
         // A deleted layer keeps inUse at 1; the slot of -1 is what tells that it has no picture.
         EXPECT_EQ(f.Set().layers[1].inUse, 1);
         EXPECT_TRUE(SlotCountsMatchLayers(f.State(), f.Probe().Slots()));
       }},
      {"VostiEffect and Reversal",
       {"<VostiEffect ON,vosti.bmp>", "<Reversal on>"},
       [](ExecFixture& f) {
         EXPECT_EQ(f.Set().overlayOn, 1);
         EXPECT_STREQ(f.Set().overlay, "vosti.bmp");
         EXPECT_EQ(f.Set().invert, 1);
       }},
      {"VostiEffect other than ON clears",
       {"<VostiEffect ON,vosti.bmp>", "<VostiEffect x,a>"},
       [](ExecFixture& f) {
         EXPECT_EQ(f.Set().overlayOn, 0);
         EXPECT_EQ(f.Set().overlay[0], 0);
       }},
      {"words with no work here change nothing",
       {"<Mov v,3>", "<WorldSize 1,2,3>", "<WinFontColor 1,2,3>", "<CursorSet 1>", "<Gibber 1>",
        "<SltAdd 0,a>"},
       [](ExecFixture& f) {
         EXPECT_EQ(f.Set().layers[0].picture[0], 0);
         EXPECT_EQ(f.Set().scrollX, 0);
       }},
      {"a name of 32 bytes or more keeps 31, cut on a character boundary",
       {"<BgSet abcdefghijklmnopqrstuvwxyz01234あいう>"},
       [](ExecFixture& f) {
         const LayerRecord& l = f.Set().layers[0];
         // The letters and digits before the first two-byte character are exactly 31 bytes, so all
         // of them stay. In the next case there are 30, and the two-byte character would need
         // bytes 31 and 32, so it is dropped whole rather than split.
         EXPECT_EQ(std::strlen(l.picture), 31u);
         EXPECT_EQ(std::strlen(f.Slot(l.slot).name), 31u);
         EXPECT_TRUE(SlotCountsMatchLayers(f.State(), f.Probe().Slots()));
       }},
      {"a name whose 31st byte is a lead byte stops before it",
       {"<BgSet abcdefghijklmnopqrstuvwxyz0123あ>"},
       [](ExecFixture& f) { EXPECT_EQ(std::strlen(f.Set().layers[0].picture), 30u); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new screen for each case, so that no layer, slot or seen flag carries over from the one
    // before.
    ExecFixture f;
    for (const std::string& line : c.lines) EXPECT_EQ(f.Exec(line), 1) << line;
    c.check(f);
  }
}

// Every keyword of the list, spelt in lower case, reaches the owner the list names and no other:
// the effects seam with its own keyword number, or the screen itself (UpDate and Effect are the
// screen's, and start their transition or effect through the effects seam).
TEST(Executor, EveryKeywordDispatchesToItsOwner) {
  ExecFixture f;
  for (int k = 0; k < kKwCount; ++k) {
    const ExecKeywordEntry& e = kExecKeywords[k];
    SCOPED_TRACE(e.name);
    // Keyword numbers start at 1 while the table starts at 0: entry k belongs to keyword k + 1.
    // Reordering the table without the enumeration fails here.
    const auto keyword = static_cast<ExecKeyword>(k + 1);
    // One fixture serves all keywords and its seam only appends to these lists, so they are
    // emptied before each line. The comparison with a list of exactly one entry then also catches
    // a keyword sent twice.
    f.effects.keywords.clear();
    f.effects.transitions.clear();
    f.effects.effects.clear();
    std::string line = "<";
    line += sjis::Lower(e.name);
    line += " Cross,1,1>";
    // "Cross" is no channel name: the sound commands answer 0.
    const bool sound = keyword == kKwSndPlay || keyword == kKwSndStop;
    EXPECT_EQ(f.Exec(line), sound ? 0 : 1);
    const std::vector<ExecKeyword> mine{keyword}, none;
    EXPECT_EQ(f.effects.keywords, e.owner == ExecOwner::Effects ? mine : none);
    EXPECT_EQ(f.effects.transitions.size(), keyword == kKwUpDate ? 1u : 0u);
    EXPECT_EQ(f.effects.effects.size(), keyword == kKwEffect ? 1u : 0u);
  }
  // A word that is no keyword goes nowhere.
  f.effects.keywords.clear();
  // The word begins with the whole of BgSetXY, so a match by prefix would be wrong. An unknown
  // word answers 1 like a command that worked; the return value does not reveal a misspelt line.
  EXPECT_EQ(f.Exec("<BgSetXYZ 1>"), 1);
  EXPECT_TRUE(f.effects.keywords.empty());
}

TEST(Executor, SeesOnlyTwentyArguments) {
  ExecFixture f;
  std::string line = "<ChrSetPry ";
  // Twenty-four arguments that name no character, so only the 0 added after them could give a
  // layer a priority. If it were read, layer 1 would not stay at -1.
  for (int i = 0; i < 24; ++i) line += i ? ",9" : "9";
  line += ",0>";  // argument 25 names character 0
  f.Exec(line);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(f.Set().layers[i].priority, -1);
}

TEST(Executor, TimedWaits) {
  struct {
    const char* line;
    bool skip;
    bool timer;
    u32 duration;
  } cases[] = {
      {"<TW 500>", false, true, 500}, {"<TW 0>", false, true, 0}, {"<TW -1>", false, false, 0},
      {"<TW abc>", false, false, 0},  {"<TW>", false, false, 0},  {"<TW 500>", true, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ExecFixture f;
    // The skip is set before the line runs, since it decides whether the command starts a timer at
    // all. Without a skip, a time of 0 still starts one, while a negative, unreadable or absent
    // time does not.
    f.Probe().SetSkip(c.skip);
    f.Exec(c.line);
    EXPECT_EQ(f.Probe().WaitTimer().running != 0, c.timer);
    if (c.timer) {
      EXPECT_EQ(f.Probe().WaitTimer().duration, c.duration);
    }
  }
}

TEST(Executor, InvalidTimedWaitEndsWithAClick) {
  GameMainFixture f;
  auto archive = advtest::MakeArchive({{"t.txt", "<TW -1>\r\n<BgSet bg_sky.bmp>\r\n<KW>\r\n"}});
  f.data->SetScriptArchive(archive.get());
  f.screen->StartScript("t.txt");
  for (int i = 0; i < 5; ++i) f.Frame();
  EXPECT_EQ(f.screen->GetScriptWait(), 1u);
  // One line has been read, the TW itself; the BgSet after it has to wait for the click.
  EXPECT_EQ(f.State().position, 1);
  f.Probe().Click();
  f.Frame();
  f.Frame();
  // At least 2 and not exactly 2, because the BgSet is no wait and the script may read on past it
  // in the same frame.
  EXPECT_GE(f.State().position, 2);
}

TEST(Executor, TimedWaitEndsWhenItsTimeIsUp) {
  GameMainFixture f;
  auto archive = advtest::MakeArchive({{"t.txt", "<TW 100>\r\n<BgSet bg_sky.bmp>\r\n<KW>\r\n"}});
  f.data->SetScriptArchive(archive.get());
  f.screen->StartScript("t.txt");
  f.Frame();  // reads the TW
  EXPECT_EQ(f.State().position, 1);
  for (int i = 0; i < 3; ++i) f.Frame();  // 99 ms: still waiting
  EXPECT_EQ(f.State().position, 1);
  // Three more frames of 33 ms bring the time to 198 ms, well past the 100 of the wait.
  for (int i = 0; i < 3; ++i) f.Frame();
  EXPECT_GE(f.State().position, 2);
}

TEST(RunScript, ALoopWithoutAWaitYieldsEachFrame) {
  GameMainFixture f;
  auto archive = advtest::MakeArchive({{"loop.txt", "[top]\r\n<Mov 日付,1>\r\n<Jump top>\r\n"}});
  f.data->SetScriptArchive(archive.get());
  f.screen->StartScript("loop.txt");
  // Without the line budget the first frame would never return.
  for (int frame = 0; frame < 3; ++frame) {
    f.Frame();
    // The script has neither ended nor stopped at a wait, so only the line budget can have brought
    // the frame back.
    EXPECT_EQ(f.Probe().ScriptEnded(), 0u);
    EXPECT_EQ(f.screen->GetScriptWait(), 0u);
  }
  EXPECT_EQ(f.data->GetVariables().Get("日付"), 1);
}

TEST(RunScript, ReadingPastTheEndEndsTheScript) {
  GameMainFixture f;
  auto archive = advtest::MakeArchive({{"end.txt", "<BgSet bg_sky.bmp>\r\n"}});
  f.data->SetScriptArchive(archive.get());
  f.screen->StartScript("end.txt");
  for (int i = 0; i < 4; ++i) f.Frame();
  EXPECT_EQ(f.screen->GetKill(), 1u);
  // The BgSet had taken a slot; the end of the script gives it back.
  EXPECT_EQ(f.Probe().Slots().CountUsed(), 0);
}

TEST(ImageSlots, CountsThroughSetApplyAndDelete) {
  ExecFixture f;
  CImageSlotTable& t = f.Probe().Slots();
  f.Exec("<ChrSet 0,chr_kana.bmp>");
  const i32 slot = f.Set().layers[1].slot;
  EXPECT_EQ(t.GetRecord(slot)->refCount, 1);
  f.screen->ApplyPreparedSet(f.State());
  // Each layer that refers to a slot counts once. The prepared layer gives 1 and its copy in the
  // shown set gives 2. ChrDel drops only the prepared one, so the picture on the screen keeps its
  // slot until the next apply replaces it; at 0 the name is cleared, which marks the slot as free.
  EXPECT_EQ(t.GetRecord(slot)->refCount, 2);
  EXPECT_TRUE(SlotCountsMatchLayers(f.State(), t));
  f.Exec("<ChrDel 0>");
  EXPECT_EQ(t.GetRecord(slot)->refCount, 1);
  f.screen->ApplyPreparedSet(f.State());
  EXPECT_EQ(t.GetRecord(slot)->refCount, 0);
  EXPECT_EQ(t.GetRecord(slot)->name[0], 0);
  EXPECT_TRUE(SlotCountsMatchLayers(f.State(), t));
}

TEST(ImageSlots, FullTableAndOutOfRangeIndexes) {
  scenario::GameMainFixture f;
  CImageSlotTable t;
  // Slots are handed out from the lowest free index up, which is why slot 7, freed below, is the
  // next one given.
  for (int i = 0; i < kImageSlots; ++i) EXPECT_EQ(t.AllocColorSlot(2, 2, 1, 2, 3), i);
  EXPECT_EQ(t.AllocImageSlot("bg_sky.bmp", f.pict.get(), 0), -1);
  EXPECT_EQ(t.CountUsed(), kImageSlots);
  EXPECT_EQ(t.GetRecord(100), nullptr);
  EXPECT_EQ(t.GetSurface(-1), nullptr);
  EXPECT_EQ(t.Free(100), 0);
  EXPECT_EQ(t.AddRef(7), 2);
  EXPECT_EQ(t.Release(7), 1);
  EXPECT_EQ(t.Release(7), 0);
  EXPECT_EQ(t.GetRecord(7)->name[0], 0);
  EXPECT_EQ(t.GetRecord(7)->width, 2);  // colour and size stay after a free
  // A picture that cannot be found still takes the free slot, with its name and a width of 0, so
  // the table is full again and the next request gets -1.
  EXPECT_EQ(t.AllocImageSlot("missing.bmp", f.pict.get(), 0), 7);
  EXPECT_STREQ(t.GetRecord(7)->name, "missing.bmp");
  EXPECT_EQ(t.GetRecord(7)->width, 0);
  EXPECT_EQ(t.AllocImageSlot("bg_sky.bmp", f.pict.get(), 1), -1);
  t.Clear();
  EXPECT_EQ(t.CountUsed(), 0);
}

TEST(LayerMoves, EffectModeAndSkip) {
  struct {
    u32 mode;
    bool skip;
    bool moves;
    // The mover's length in frames. The line asks for 31: mode 1 keeps it, mode 2 halves it to 15,
    // rounded down, and mode 0 or a skip starts no move.
    i32 frames;
  } cases[] = {
      {1, false, true, 31}, {2, false, true, 15}, {0, false, false, 0}, {1, true, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode * 10 + c.skip);
    ExecFixture f;
    f.System().EffectMode = c.mode;
    f.Probe().SetSkip(c.skip);
    f.Exec("<ChrSet 0,chr_kana.bmp>");
    f.Exec("<ChrMove 0,31,0,0,310,0,,>");
    // The shown layer holds the target as soon as the command has run, whether or not a move
    // follows; the motion itself is kept in the mover with the same index as the layer.
    EXPECT_EQ(f.Shown(1).x, 310);
    EXPECT_STREQ(f.Shown(1).picture, "chr_kana.bmp");  // the prepared set is applied
    EXPECT_EQ(f.Probe().Mover(1).active != 0, c.moves);
    EXPECT_EQ(f.Probe().Mover(1).duration, c.frames);
  }
}

TEST(LayerMoves, ZeroNegativeAndEmptyDurationsReachTheTargetAtOnce) {
  for (const char* line :
       {"<BgMove 0,0,0,0,50,60,+,->", "<BgMove 0,-5,0,0,50,60,,>", "<BgMove 0,,0,0,50,60,-,+>"}) {
    SCOPED_TRACE(line);
    ExecFixture f;
    f.Exec(line);
    // A single step is enough to put the mover on its target and switch it off, so a duration that
    // is no positive number never gets divided into frames.
    f.screen->StepMovers();
    EXPECT_FALSE(f.Probe().Mover(0).active);
    EXPECT_EQ(f.Probe().Mover(0).x, 50);
    EXPECT_EQ(f.Probe().Mover(0).y, 60);
  }
}

TEST(LayerMoves, EaseFunctionAtChosenFrames) {
  // d = 8 frames from 0 to 80: v = 10, D = 80, a = 80 / 64 = 1.25.
  struct {
    i32 easing, s;
    double offset;
  } cases[] = {{0, 3, 30.0},        {1, 1, 1.25}, {1, 4, 20.0}, {2, 1, 80.0 - 7 * 7 * 1.25},
               {2, 7, 80.0 - 1.25}, {0, 8, 80.0}};
  // Easing 0 is v * s, so 3 frames give 30. Easing 1 is a * s * s, so 4 frames give 1.25 * 16 =
  // 20. Easing 2 mirrors it from the end, D - a * (d - s) * (d - s), so frame 1 gives 80 - 61.25 =
  // 18.75.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Ease(c.easing, c.s, 8, 10.0), c.offset);
  // Durations whose square leaves 32 bits, and huge distances, stay defined.
  LayerMover m;
  // 70000 squared is 4900000000, more than 32 bits hold. The second move covers 4294967294 from
  // end to end, too far for a signed 32-bit difference.
  StartMover(m, 70000, 0, 0, 2000000000, -2000000000, 1, -1);
  for (int i = 0; i < 3; ++i) StepMover(m);
  EXPECT_TRUE(m.active);
  StartMover(m, 0x7FFFFFFF, -2147483647, 0, 2147483647, 0, 0, 0);
  StepMover(m);
  EXPECT_TRUE(m.active);
}

TEST(LayerOrder, StableByDescendingPriority) {
  LayerSet set{};
  const i32 pri[6] = {100, 3, 5, 3, -1, 5};
  for (int i = 0; i < 6; ++i) set.layers[i].priority = pri[i];
  CGameMain::SortChrPriority(set);
  // The order lists layer indexes, front of the list first, not ranks. Layers 2 and 5 share
  // priority 5 and layers 1 and 3 share 3, and each pair keeps its index order; the hidden layer 4
  // is still listed, at the end.
  const i32 expected[6] = {0, 2, 5, 1, 3, 4};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(set.order[i], expected[i]) << i;
}

TEST(Executor, ExtremeScriptValuesStayDefined) {
  // Each line at the ends of the 32-bit range, then the sets composed, applied, moved and drawn.
  const char* kMin = "-2147483648";
  const char* kMax = "2147483647";
  const std::vector<std::string> lines = {
      "<BgSet bg_sky.bmp>",
      "<ChrSet 0,chr_kana.bmp>",
      "<ChrSet 1,chr_kana.bmp>",
      std::string("<ChrSetXY 0,") + kMax + "," + kMin + "," + kMax + ">",
      std::string("<ChrSetXY 1,") + kMin + "," + kMax + ",50>",
      std::string("<BgSetXY ") + kMin + "," + kMax + ">",
      std::string("<BgSetRate ") + kMax + ">",
      std::string("<ChrMove ") + kMax + ",5,0,0,10,10,,>",
      std::string("<BgSetARGB ") + kMax + ",1,2,3,4>",
      std::string("<ChrSetPry ") + kMax + "," + kMin + ",0,1>",
      std::string("<ChrDel ") + kMax + ">",
      std::string("<BgMove 0,3,") + kMin + "," + kMax + "," + kMax + "," + kMin + ",+,->",
      std::string("<ChrMove 0,") + kMax + "," + kMax + "," + kMin + "," + kMin + "," + kMax +
          ",-,+>",
      std::string("<TW ") + kMax + ">",
      "<BgSetXY 0,0>",
      std::string("<ChrSetXY 1,-100,-100,") + kMax + ">",
      std::string("<BgSetRate ") + kMax + ">",
      "<ChrSetXY 1,799,599,1>",
      "<BgSetRate 1>",
  };
  // One screen for all the lines, so the extremes pile up: a later line is composed and drawn with
  // the positions, rates and moves the earlier ones left. No values are checked; the test is that
  // every step gets through.
  ExecFixture f;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    f.Exec(line);
    CGameMain::SortChrPriority(f.Set());
    for (int i = 0; i < 3; ++i) f.Frame();
    f.screen->ComposeScene(*f.screen->GetWorkSurface(1), f.State().preparedSet);
    f.screen->ComposeSavedScene(*f.screen->GetWorkSurface(1), f.State().shownSet);
  }
  f.Exec("<UpDate>");
  f.Frame();
}

TEST(SceneComposition, PositionsPastTheRangeStayOffScreen) {
  // 2147483647 - (-2147483647) would wrap to -2 and put the character on screen; at -2 by a
  // scroll of 2 it is there.
  const struct {
    const char* x;
    const char* scroll;
    bool shown;
  } cases[] = {{"2147483647", "-2147483647", false}, {"0", "2", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    ExecFixture f;
    // No background is set, so a pixel that is not black can only come from the character.
    f.Exec("<ChrSet 0,chr_kana.bmp>");
    f.Exec(std::string("<ChrSetXY 0,") + c.x + ",0,>");
    f.Exec(std::string("<BgSetXY ") + c.scroll + ",0>");
    // Running a command does not by itself bring the set's order up to date here, so the sort
    // comes after the last line and before the set is composed.
    CGameMain::SortChrPriority(f.Set());
    CDirectDrawSurface& t = *f.screen->GetWorkSurface(1);
    f.screen->ComposeScene(t, f.Set());
    int lit = 0;
    // Every fourth pixel both ways, 30000 in all, is enough to find a character 480 pixels high
    // without reading the whole surface.
    for (i32 y = 0; y < 600; y += 4) {
      for (i32 x = 0; x < 800; x += 4) lit += scenario::Pixel(t, x, y) != 0;
    }
    EXPECT_EQ(lit > 0, c.shown);
  }
}

}  // namespace
