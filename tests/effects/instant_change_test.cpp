// The picture sequences: each picture until its time from the start, the end with the last one
// as the new background, the cycles, the skip, the clock's wrap, and every way a definition can
// be wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/trans_instant_change.h"
#include "transition_fixture.h"

namespace {

using transtest::PictureArchive;
using transtest::TransitionFixture;

struct Sequence : TransitionFixture {
  explicit Sequence(CArcFile* arc) : TransitionFixture(16, 8, arc) {
    EXPECT_EQ(t.LoadDefinitions(arc), 1);
    busy.Set(1);  // as UpDate leaves it
  }
  int Start(const char* name, u32 repeats) {
    start = clock.Now();
    const int r = t.Start(&back, name, repeats, scene);
    if (r) Wait(t);
    return r;
  }
  // A frame `ms` after the start; the grey shown, or -1 once the sequence has ended.
  int ShownAt(u32 ms) {
    FrameAt(start, ms);
    return Listed(t) ? static_cast<int>(At(back, 5, 5)) : -1;
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& r : dialogs.Records()) texts.push_back(r.text);
    return texts;
  }

  CTransInstantChange t{env};
  transtest::SequenceSceneRecord scene;
  u32 start = 0;
};

// Three pictures until 100, 200 and 300 ms: each stays while its time has not gone by, the
// last ends the sequence, which wakes the waiter, lowers the running flag and leaves the last
// picture; every picture is marked seen and the last made the background at the start.
TEST(InstantChange, EachPictureStaysUntilItsTime) {
  PictureArchive arc(transtest::SequenceEntries());
  for (u32 clockStart : {1000u, 0xFFFFFF00u}) {  // the second crosses the clock's wrap
    SCOPED_TRACE(clockStart);
    Sequence f(arc.Get());
    f.clock.Set(clockStart);
    ASSERT_EQ(f.Start("a", 1), 1);
    EXPECT_EQ(f.At(f.back, 5, 5), 10u);  // picture 0 drawn by the start
    EXPECT_EQ(f.scene.seen, (std::vector<std::string>{"p0.bmp", "p1.bmp", "p2.bmp"}));
    EXPECT_EQ(f.scene.background, "p2.bmp");
    const struct {
      u32 ms;
      int shown;
    } frames[] = {{0, 10}, {100, 10}, {101, 20}, {200, 20}, {201, 30}, {300, 30}, {301, -1}};
    for (const auto& [ms, shown] : frames) EXPECT_EQ(f.ShownAt(ms), shown) << ms;
    EXPECT_EQ(f.At(f.back, 5, 5), 30u);
    EXPECT_EQ(f.waiter.IsWoken(), 1);
    EXPECT_EQ(f.busy.Get(), 0u);
    EXPECT_TRUE(f.Messages().empty());
  }
}

// A picture with no time or a time that does not grow shows for one frame.
TEST(InstantChange, TimesThatDoNotGrowShowOnePictureAFrame) {
  PictureArchive arc(transtest::SequenceEntries());
  Sequence f(arc.Get());
  ASSERT_EQ(f.Start("flat", 1), 1);
  EXPECT_EQ(f.ShownAt(0), 10);  // no time has gone by yet
  EXPECT_EQ(f.ShownAt(33), 20);
  EXPECT_EQ(f.ShownAt(66), 30);
  EXPECT_EQ(f.ShownAt(99), -1);
}

// Each further cycle starts again from picture 0 at the first cycle's pace; 0 cycles run until
// a click, which ends the sequence on its next frame with the last picture.
TEST(InstantChange, CyclesKeepThePaceAndZeroRunsUntilSkipped) {
  PictureArchive arc(transtest::SequenceEntries());
  for (u32 repeats : {2u, 0u}) {
    SCOPED_TRACE(repeats);
    Sequence f(arc.Get());
    ASSERT_EQ(f.Start("a", repeats), 1);
    for (int cycle = 0; cycle < 5; ++cycle) {
      const u32 base = cycle * 301;
      EXPECT_EQ(f.ShownAt(base + 50), 10);
      EXPECT_EQ(f.ShownAt(base + 101), 20);
      EXPECT_EQ(f.ShownAt(base + 201), 30);
      // The next cycle from picture 0, or the end after the second of two.
      const bool last = repeats == 2 && cycle == 1;
      EXPECT_EQ(f.ShownAt(base + 301), last ? -1 : 10);
      if (last) break;
    }
    if (repeats == 2) continue;
    f.ShownAt(5 * 301 + 120);
    f.Send(WM_LBUTTONUP);
    EXPECT_EQ(f.ShownAt(5 * 301 + 121), -1);
    EXPECT_EQ(f.At(f.back, 5, 5), 30u);
    EXPECT_EQ(f.waiter.IsWoken(), 1);
  }
}

// A sequence may hold any number of pictures: 300 run one after another to the last.
TEST(InstantChange, ASequenceOfManyPicturesRunsToItsEnd) {
  PictureArchive arc(transtest::SequenceEntries());
  Sequence f(arc.Get());
  ASSERT_EQ(f.Start("many", 1), 1);
  EXPECT_EQ(f.scene.seen.size(), 300u);
  EXPECT_EQ(f.scene.background, "p2.bmp");
  // Picture i until i + 1 ms: a frame each millisecond shows picture ms - 1.
  for (u32 ms = 1; ms <= 300; ++ms)
    ASSERT_EQ(f.ShownAt(ms), 10 * static_cast<int>((ms - 1) % 3 + 1)) << ms;
  EXPECT_EQ(f.ShownAt(301), -1);
  EXPECT_TRUE(f.Messages().empty());
}

// Every wrong definition gives its message, starts nothing, leaves the target and the scene as
// they were, and keeps no pictures: a later good start runs normally.
TEST(InstantChange, WrongDefinitionsAreRefusedWithTheirCode) {
  PictureArchive arc(transtest::SequenceEntries());
  const struct {
    const char* name;
    int code;
  } cases[] = {
      {"nosuch", 0}, {"zero", 0}, {"neg", 0},  {"word", 0}, {"sequence_name_of_27_bytes_x", 0},
      {"gap", 2},    {"huge", 2},  // a count beyond the lines present
      {"vast", 2},                 // the largest count: refused without allocating for it
      {"three", 2},  {"long", 2}, {"lost", 1},
  };
  for (const auto& [name, code] : cases) {
    SCOPED_TRACE(name);
    Sequence f(arc.Get());
    for (int attempt = 0; attempt < 2; ++attempt) {  // the failed look-up adds no definition
      EXPECT_EQ(f.Start(name, 1), 0);
      EXPECT_FALSE(f.Listed(f.t));
    }
    EXPECT_EQ(f.Messages(),
              std::vector<std::string>(
                  2, "InstantChange.csvの定義に誤りがあります。0ｘ0" + std::to_string(code)));
    EXPECT_EQ(f.dialogs.Records()[0].caption, "ERROR");
    EXPECT_EQ(f.At(f.back, 5, 5), 77u);
    EXPECT_TRUE(f.scene.seen.empty());
    EXPECT_TRUE(f.scene.background.empty());
    EXPECT_EQ(f.busy.Get(), 1u);  // UpDate lowers it on the refusal
    ASSERT_EQ(f.Start("a", 1), 1);
    EXPECT_EQ(f.ShownAt(101), 20);
  }
}

// A start refused while a sequence still runs frees that run's pictures too: the run ends on its
// next frame, or on a click, and wakes its waiter instead of showing pictures it no longer has.
TEST(InstantChange, ARefusedStartEndsTheRunningSequence) {
  PictureArchive arc(transtest::SequenceEntries());
  for (bool click : {false, true}) {
    Sequence f(arc.Get());
    ASSERT_EQ(f.Start("a", 1), 1);
    EXPECT_EQ(f.t.Start(&f.back, "nosuch", 1, f.scene), 0);
    if (click) f.Send(WM_LBUTTONUP);
    EXPECT_EQ(f.ShownAt(50), -1) << click;
    EXPECT_EQ(f.waiter.IsWoken(), 1) << click;
  }
}

TEST(InstantChange, DefinitionsThatCannotBeReadStopTheStart) {
  std::vector<tools::ArcInput> without = {{"p0.bmp", {1, 2, 3}}};
  std::vector<tools::ArcInput> empty = {{"InstantChange.csv", {}}};
  for (const auto& entries : {without, empty}) {
    PictureArchive arc(entries);
    TransitionFixture f(16, 8, arc.Get());
    CTransInstantChange t{f.env};
    EXPECT_EQ(t.LoadDefinitions(arc.Get()), 0);
    ASSERT_EQ(f.dialogs.Records().size(), 1u);
    EXPECT_EQ(f.dialogs.Records()[0].text, "InstantChange.csvのサイズ取得が出来ませんでした。");
  }
}

}  // namespace
