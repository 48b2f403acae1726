// The weather's particles one by one: where they spawn and move with a fixed seed, against the
// formulas replayed on the same generator; where they land on the screen; how big they are
// drawn; what the depth limit and the weather mask let through.
#include <gtest/gtest.h>

#include <cmath>

#include "weather_fixture.h"

namespace {

using weathertest::WeatherFixture;

constexpr float kFloor = -5.0f;

// The program's generator replayed from the tests' seed: the numbers a particle draws.
struct Draws {
  plat::RandomGenerator g{weathertest::kSeed};
  int Next() { return g.Next(); }
  float U() { return static_cast<float>(g.Next() - 16383) / 16383.0f; }
  // A spawn position in the 10-unit box, drawn x, y, z.
  CVector3 Position() {
    const float x = U() * 10.0f / 2;
    const float y = 10.0f + U() * 10.0f / 2;
    const float z = U() * 10.0f / 2;
    return {x, y, z};
  }
};

void ExpectAt(const CVector3& got, const CVector3& want, int n) {
  EXPECT_EQ(got.x, want.x) << "update " << n;
  EXPECT_EQ(got.y, want.y) << "update " << n;
  EXPECT_EQ(got.z, want.z) << "update " << n;
}

// A drop draws its length, then x, y, z; it falls 1.6 a step, its streak is cut at the floor
// from the step after it reaches it, and below the floor it spawns again.
TEST(RainDrop, FallsAndRespawnsAsTheFormulasSay) {
  WeatherFixture f;
  f.DefaultView();
  CRainDrop drop(f.Context());
  Draws r;
  auto spawn = [&](float& tail, CVector3& p) {
    tail = -(1.4f + static_cast<float>(r.Next()) / 32767.0f);
    p = r.Position();
  };
  float tail;
  CVector3 p;
  spawn(tail, p);
  int respawns = 0, cuts = 0;
  for (int n = 0; n < 40; ++n) {
    ExpectAt(WeatherProbe::Position(drop), p, n);
    EXPECT_EQ(WeatherProbe::Tail(drop).y, tail) << n;
    drop.Dispatch(0);
    if (p.y + tail < kFloor) tail = kFloor - p.y, ++cuts;
    p.y -= 1.6f;
    if (p.y < kFloor) spawn(tail, p), ++respawns;
  }
  EXPECT_GE(respawns, 2);
  EXPECT_GE(cuts, 1);
}

// With the camera at (0, 0, −2) a point 2.1 in front at the centre lands on (400, 300); behind
// the camera, on its plane or so near it that the streak would reach billions of pixels away,
// a drop is not drawn.
TEST(RainDrop, ProjectedStreaks) {
  struct Case {
    CVector3 position;
    float viewZ;  // the view's translation: minus the camera's z
    bool visible;
    i32 x0, y0;
    bool onScreen;
  } cases[] = {
      {{0.0f, 0.0f, 0.0f}, 2.0f, true, 400, 300, true},
      {{1.0f, 0.5f, 0.0f}, 2.0f, true, 590, 204, true},   // 400 + 400 ÷ 2.1, 300 − 200 ÷ 2.1
      {{-1.0f, 0.0f, 2.0f}, 2.0f, true, 302, 300, true},  // 400 − 400 ÷ 4.1
      {{-10.0f, 0.0f, 0.0f}, 2.0f, true, -1504, 300, false},  // −1504.8 truncated toward zero
      {{0.0f, 0.0f, -2.2f}, 2.0f, false, 0, 0, false},        // behind the camera
      {{0.0f, 0.0f, -0.1f}, 0.0f, false, 0, 0, false},        // Z = 0
      {{0.0f, 0.0f, -2.1f}, 2.0f, false, 0, 0, false},        // Z ≈ 1e-7
  };
  WeatherFixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position.x << " " << c.position.z);
    f.Reset();
    f.view.Translate(0.0f, 0.0f, c.viewZ);
    CRainDrop drop(f.Context());
    WeatherProbe::Place(drop, c.position);
    const float tail = WeatherProbe::Tail(drop).y;
    drop.Dispatch(0);
    EXPECT_EQ(drop.IsVisible(), c.visible);
    const std::vector<i32> line = WeatherProbe::Line(drop);
    EXPECT_EQ(line[0], c.x0);
    EXPECT_EQ(line[1], c.y0);
    if (c.visible) {
      const float z = 0.1f + (c.position.z + c.viewZ);
      EXPECT_EQ(line[3], static_cast<i32>(300.0f - (c.position.y + tail) * 400.0f / z));
    }
    drop.Dispatch(1);
    EXPECT_EQ(f.LitPixels().pixels > 0, c.onScreen);
  }
}

// Without wind a flake falls toward 0.0012 × 0.97 ÷ 0.03 a step; a wind of 0.01 in x drifts it
// right and across the box's side to the left; a wind with a vertical part stirs it with three
// draws a step. Each step against the formulas replayed.
TEST(SnowParticle, DriftsAsTheFormulasSay) {
  const CVector3 winds[] = {{0.0f, 0.0f, 0.0f}, {0.01f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
  WeatherFixture f;
  for (const CVector3& wind : winds) {
    SCOPED_TRACE(testing::Message() << wind.x << " " << wind.y);
    f.Reset();
    f.DefaultView();
    CDirectDrawSurface flake;
    CSnowParticle particle(f.Context(), &flake, &wind);
    Draws r;
    CVector3 p = r.Position(), v;
    int respawns = 0, wraps = 0;
    for (int n = 0; n < 400; ++n) {
      particle.Dispatch(0);
      v.y -= 0.0012f;
      if (wind.y != 0.0f) {
        v.x += r.U() * 0.002f;
        v.y += r.U() * 0.002f;
        v.z += r.U() * 0.002f;
      }
      v.x += wind.x;
      v.z += wind.z;
      v.x *= 0.97f, v.y *= 0.97f, v.z *= 0.97f;
      p.x += v.x, p.y += v.y, p.z += v.z;
      if (p.y < kFloor) p = r.Position(), v.Zero(), ++respawns;
      if (p.x < -5.0f) p.x = 5.0f;
      if (p.z < -5.0f) p.z = 5.0f;
      if (p.x > 5.0f) p.x = -5.0f, ++wraps;
      if (p.z > 5.0f) p.z = -5.0f;
      ExpectAt(WeatherProbe::Position(particle), p, n);
      if (HasFailure()) return;
    }
    if (wind.x > 0.0f) {
      EXPECT_GE(wraps, 1);
    }
    if (wind.y == 0.0f && respawns == 0) {
      EXPECT_NEAR(WeatherProbe::Velocity(particle).y, -0.0012 * 0.97 / 0.03, 1e-4);
    }
  }
}

// A leaf draws its frame, tick, spin and angle before its position; its angle turns by its spin
// every step, and its frame changes after one step more than its sprite's count.
TEST(FallingObject, DrawsSpinsAndAnimatesItsSprite) {
  WeatherFixture f;
  for (i32 s : {0, 4, 8}) {
    SCOPED_TRACE(s);
    f.Reset();
    f.DefaultView();
    const CVector3 still;
    CDirectDrawSurface sheet;
    CFallingObject leaf(f.Context(), s, &sheet, &still);
    const LeafSprite& sprite = CLeafEffect::kSprites[s];
    Draws r;
    const i32 frame = r.Next() % sprite.frames, tick = r.Next() % 3;
    const i32 spin = r.Next() % 10, angle = r.Next() % 1024;
    ExpectAt(WeatherProbe::Position(leaf), r.Position(), 0);
    EXPECT_EQ(WeatherProbe::Frame(leaf), frame);
    EXPECT_EQ(WeatherProbe::Tick(leaf), tick);
    EXPECT_EQ(WeatherProbe::Spin(leaf), spin);
    EXPECT_EQ(WeatherProbe::Angle(leaf), angle);
    leaf.Dispatch(0);
    EXPECT_EQ(WeatherProbe::Velocity(leaf).y, -0.0006f * 0.97f);  // half the snow's gravity
    const int first = sprite.updatesPerFrame + 1 - tick;          // steps to the first change
    for (int n = 2; n <= first + sprite.updatesPerFrame + 1; ++n) {
      leaf.Dispatch(0);
      const int changes = n < first ? 0 : n < first + sprite.updatesPerFrame + 1 ? 1 : 2;
      ASSERT_EQ(WeatherProbe::Frame(leaf), (frame + changes) % sprite.frames) << n;
      ASSERT_EQ(WeatherProbe::Angle(leaf), (angle + n * spin) % 1024) << n;
    }
  }
}

// A flake or leaf 2 in front of the camera projects to size 200 and is drawn 33 pixels wide; a
// far flake never narrower than 2. On the camera's plane nothing is drawn.
TEST(DriftingParticles, DrawnSizes) {
  struct Case {
    i32 sprite;  // -1: a snow flake
    float viewZ;
    bool visible;
    i32 size;
    i32 width;  // of the drawn picture
  } cases[] = {
      {-1, 2.0f, true, 200, 33},
      {-1, 1000.0f, true, 0, 2},
      {-1, 0.0f, false, 0, 0},
      {0, 2.0f, true, 200, 33},
      {5, 2.0f, true, 200, 33},
      {0, 0.0f, false, 0, 0},
      // 2 pixels wide is scale ⌊2 × 1024 ÷ 112⌋ = 18, whose turned box has radius 0.
      {5, 1000.0f, true, 0, 0},
  };
  WeatherFixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sprite << " " << c.viewZ);
    f.Reset();
    f.view.Translate(0.0f, 0.0f, c.viewZ);
    const CVector3 still;
    CDirectDrawSurface picture;
    std::unique_ptr<CDriftingParticle> p;
    if (c.sprite < 0) {
      picture.Create(4, 4, plat::DDSCAPS_SYSTEMMEMORY);
      picture.FillRect(0, 0, 4, 4, 100, 100, 100);
      p = std::make_unique<CSnowParticle>(f.Context(), &picture, &still);
    } else {
      const LeafSprite& s = CLeafEffect::kSprites[c.sprite];
      picture.Create(s.cellWidth * s.frames, s.cellHeight, plat::DDSCAPS_SYSTEMMEMORY);
      picture.FillRect(0, 0, s.cellWidth * s.frames, s.cellHeight, 255, 255, 255);
      auto leaf = std::make_unique<CFallingObject>(f.Context(), c.sprite, &picture, &still);
      WeatherProbe::Turn(*leaf, 0, 0);
      p = std::move(leaf);
    }
    WeatherProbe::Place(*p, {0.0f, 0.0f, -0.01f});  // its point 0.01 beyond: at z = 0
    p->Dispatch(0);
    EXPECT_EQ(p->IsVisible(), c.visible);
    p->Dispatch(1);
    const WeatherFixture::Lit lit = f.LitPixels();
    if (!c.visible || c.width == 0) {
      EXPECT_EQ(lit.pixels, 0);
      continue;
    }
    EXPECT_EQ(WeatherProbe::Size(*p), c.size);
    EXPECT_EQ(WeatherProbe::ScreenX(*p), 400);
    EXPECT_NEAR(lit.right - lit.left + 1, c.width, c.sprite < 0 ? 0 : 1);
    if (c.sprite < 0) {
      EXPECT_EQ(lit.pixels, c.width * c.width);
    }
  }
}

// Depth limit 0: particles in the near half (z < 0) are drawn over everything, those in the far
// half only where the weather mask holds less than 255 (rain: only where it holds 0).
TEST(WeatherParticles, DepthLimitAndMask) {
  struct Case {
    int kind;  // 0 rain, 1 snow, 2 leaf
    float z;
    u8 mask;
    bool drawn;
  } cases[] = {
      {0, -1.0f, 255, true}, {0, 1.0f, 255, false}, {0, 1.0f, 1, false},  {0, 1.0f, 0, true},
      {1, -1.0f, 255, true}, {1, 1.0f, 255, false}, {1, 1.0f, 254, true}, {2, -1.0f, 255, true},
      {2, 1.0f, 255, false}, {2, 1.0f, 254, true},
  };
  WeatherFixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.z << " " << int{c.mask});
    f.Reset();
    f.DefaultView();
    f.mask.Fill(c.mask);
    const CVector3 still;
    CDirectDrawSurface picture;
    picture.Create(288, 48, plat::DDSCAPS_SYSTEMMEMORY);
    picture.FillRect(0, 0, 288, 48, 200, 200, 200);
    std::unique_ptr<CWeatherParticle> p;
    if (c.kind == 0) p = std::make_unique<CRainDrop>(f.Context());
    if (c.kind == 1) p = std::make_unique<CSnowParticle>(f.Context(), &picture, &still);
    if (c.kind == 2) p = std::make_unique<CFallingObject>(f.Context(), 0, &picture, &still);
    WeatherProbe::Place(*p, {0.0f, 0.0f, c.z});
    p->Dispatch(0);
    ASSERT_TRUE(p->IsVisible());
    p->Dispatch(1);
    EXPECT_EQ(f.LitPixels().pixels > 0, c.drawn);
  }
}

}  // namespace
