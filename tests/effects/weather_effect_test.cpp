// The weather effects as tasks: starting, stopping and changing their counts, when their
// particles move, what they copy under the particles, and the leaves' kinds.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "engine/error_log.h"
#include "weather_fixture.h"

namespace {

using weathertest::WeatherFixture;

struct Effects : WeatherFixture {
  CRainEffect rain{weatherEnv};
  CSnowEffect snow{weatherEnv};
  CLeafEffect leaf{weatherEnv};
  const std::array<CWeatherEffect*, 3> all{&rain, &snow, &leaf};
};

void Start(Effects& f, CWeatherEffect& e, i32 count) {
  if (&e == &f.rain) f.rain.Start(count, &f.back, &f.mask, 0.0f);
  if (&e == &f.snow) f.snow.Start(count, &f.back, "yuki.bmp", &f.mask, 0.0f);
  if (&e == &f.leaf) f.leaf.Start(count, &f.back, 0, &f.mask, 0.0f);
}

// Start, a second start, counts up and down, and stops, for each effect: the count, the particles
// in its list and whether it runs. The list holds the count and the surplus still to retire:
// lowering twice before the surplus has gone retires both, raising keeps the surplus before it
// adds, so no script grows the list beyond the bound; a stopped effect adds nothing.
TEST(WeatherEffect, StartCountAndStop) {
  enum Op { kStart, kCount, kStop, kFrames };
  struct Step {
    Op op;
    i32 n;
    bool running;
    i32 count;
    int particles;  // -1: not checked (a surplus is leaving)
  } steps[] = {
      {kStart, 0, false, 0, 0},          {kCount, 50, false, 0, 0},
      {kStart, 120, true, 120, 120},     {kStart, 30, true, 120, 120},
      {kCount, 150, true, 150, 150},     {kCount, 60, true, 60, -1},
      {kCount, 20, true, 20, -1},        {kFrames, 400, true, 20, -1},
      {kCount, 99999, true, 2000, 2000}, {kCount, 1, true, 1, 2000},
      {kCount, 2000, true, 2000, 2000},  {kCount, 0, false, 2000, 0},
      {kCount, 10, false, 2000, 0},      {kStart, 5, true, 5, 5},
      {kStop, 0, false, 5, 0},           {kStop, 0, false, 5, 0},
  };
  Effects f;
  for (CWeatherEffect* e : f.all) {
    int i = 0;
    for (const Step& s : steps) {
      SCOPED_TRACE(testing::Message() << e->GetName() << " step " << i++);
      if (s.op == kStart) Start(f, *e, s.n);
      if (s.op == kCount) e->SetCount(s.n);
      if (s.op == kStop) e->Stop();
      for (int k = 0; s.op == kFrames && k < s.n; ++k) {
        f.clock.Advance(33);
        f.Frame();
      }
      EXPECT_EQ(WeatherProbe::Running(*e), s.running);
      EXPECT_EQ(WeatherProbe::Count(*e), s.count);
      const int particles = WeatherFixture::Count(*e);
      EXPECT_EQ(particles, WeatherProbe::Count(*e) * s.running + WeatherProbe::Surplus(*e));
      if (s.particles >= 0) {
        EXPECT_EQ(particles, s.particles);
      }
    }
    f.Frame();  // the stopped effect leaves the list
    EXPECT_FALSE(f.tasks.Contains(e));
  }
}

// Lowering the count from 120 to 20 retires 100 drops over the following updates, each when it
// is not visible.
TEST(WeatherEffect, LoweringTheCountRetiresOnlyHiddenParticles) {
  Effects f;
  f.rain.Start(120, &f.back, &f.mask, 0.0f);
  for (int k = 0; k < 10; ++k) f.FrameAt(2000 + 64 * k);
  f.rain.SetCount(20);
  for (int k = 10; k < 400 && WeatherProbe::Surplus(f.rain) > 0; ++k) {
    f.FrameAt(2000 + 64 * k);
    for (const CWeatherParticle* p : WeatherProbe::Particles(f.rain)) {
      if (p->GetKill()) {
        ASSERT_FALSE(p->IsVisible()) << k;
      }
    }
    f.FrameAt(2000 + 64 * k + 1);  // the retired ones leave in the next sweep
  }
  EXPECT_EQ(WeatherFixture::Count(f.rain), 20);
}

// Stopping any of the three lowers the application's transition-running flag.
TEST(WeatherEffect, StopLowersTheTransitionFlag) {
  Effects f;
  for (CWeatherEffect* e : f.all) {
    Start(f, *e, 10);
    f.busy.Set(1);
    e->Stop();
    EXPECT_EQ(f.busy.Get(), 0u) << e->GetName();
  }
}

// Rain moves once per 64 ms and snow once per 32 (SnowSpeed changes it), the first time two
// intervals after the start; the leaves move on every frame. In between the particles are only
// drawn. The clock's wrap changes nothing.
TEST(WeatherEffect, UpdatesPerInterval) {
  struct Case {
    int effect;    // 0 rain, 1 snow, 2 leaves
    u32 interval;  // 0: the effect's own
    u32 start;
    std::vector<u32> frames;  // ms after the start
    std::vector<bool> moved;
  } cases[] = {
      {0, 0, 1000, {64, 127, 128, 150, 191, 192}, {false, false, true, false, false, true}},
      {0, 0, 0xFFFFFFC0u, {127, 128, 192}, {false, true, true}},
      {1, 0, 1000, {63, 64, 95, 96}, {false, true, false, true}},
      {1, 100, 1000, {199, 200, 299, 300}, {false, true, false, true}},
      {2, 0, 1000, {0, 1, 1, 33}, {true, true, true, true}},
  };
  Effects f;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.effect << " " << c.start);
    CWeatherEffect& effect = *f.all[c.effect];
    f.clock.Set(c.start);
    Start(f, effect, 1);
    if (c.interval) effect.SetInterval(c.interval);
    // The first start's timing was taken with the effect's own interval.
    if (c.interval) {
      effect.Stop();
      Start(f, effect, 1);
    }
    const CWeatherParticle& p = *WeatherProbe::Particles(effect).front();
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      const float y = WeatherProbe::Position(p).y;
      f.FrameAt(c.start + c.frames[i]);
      EXPECT_EQ(WeatherProbe::Position(p).y != y, c.moved[i]) << c.frames[i];
    }
    effect.Stop();
  }
}

// The background is copied under the particles when it is another picture and no transition
// runs; the back surface as its own background is not copied onto itself, so nothing marks it
// changed.
TEST(WeatherEffect, BackgroundCopy) {
  struct Case {
    bool other;
    u32 busy;
    u32 pixel;
    bool dirty;
  } cases[] = {{true, 0, 9, true}, {true, 1, 77, false}, {false, 0, 77, false}};
  Effects f;
  CDirectDrawSurface other;
  other.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
  other.FillRect(0, 0, 800, 600, 9, 9, 9);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.other << " " << c.busy);
    f.Reset();
    f.busy.Set(c.busy);
    // A flake picture that is not there: nothing is drawn over the copy.
    f.snow.Start(1, c.other ? &other : &f.back, "none.bmp", &f.mask, 0.0f);
    f.FrameAt(5000);
    EXPECT_EQ(f.BackBlue(5, 5), c.pixel);
    EXPECT_EQ(f.back.IsDirty() != 0, c.dirty);
    f.snow.Stop();
  }
}

// Kind k takes its three sprites k × 3 to k × 3 + 2 only; a kind outside 0 to 2 starts nothing
// and says so.
TEST(LeafEffect, KindsChooseTheirSprites) {
  Effects f;
  for (i32 kind : {0, 1, 2, -1, 3}) {
    SCOPED_TRACE(kind);
    f.leaf.Start(300, &f.back, kind, &f.mask, 0.0f);
    const bool valid = kind >= 0 && kind <= 2;
    EXPECT_EQ(WeatherProbe::Running(f.leaf), valid);
    if (!valid) {
      EXPECT_NE(g_ErrorLog.GetLastMessage().find("kind"), std::string::npos);
      continue;
    }
    std::set<i32> sprites;
    for (CWeatherParticle* p : WeatherProbe::Particles(f.leaf)) {
      sprites.insert(WeatherProbe::Sprite(*static_cast<CFallingObject*>(p)));
    }
    EXPECT_EQ(sprites, (std::set<i32>{kind * 3, kind * 3 + 1, kind * 3 + 2}));
    f.leaf.Stop();
  }
}

}  // namespace
