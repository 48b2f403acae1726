/*
 * Drifts leaf sprites through the weather scene on top of the snow's motion code. Start answers
 * false for a kind outside 0 to 2; otherwise it loads the sheets before the base class finishes
 * the start, and NewParticle draws one of the kind's three variants by lot. In each leaf, handler
 * 0 moves, turns and animates it, and handler 1 draws the cell if the last projection left it
 * visible. Leaves point into the effect's pictures and wind, so the effect must outlive them.
 */
#include "effects/leaf_effect.h"

#include "engine/error_log.h"
#include "platform/random.h"

namespace {
constexpr float kLeafGravity = 0.0006f;
constexpr i32 kTurn = 1024;
}  // namespace

const std::array<LeafSprite, CLeafEffect::kKinds* CLeafEffect::kVariants> CLeafEffect::kSprites = {{
    {"sakura00.bmp", 48, 48, 6, 500},
    {"sakura01.bmp", 48, 48, 8, 50},
    {"sakura02.bmp", 48, 48, 8, 50},
    {"midoriha00.bmp", 80, 64, 6, 500},
    {"midoriha01.bmp", 80, 80, 8, 50},
    {"midoriha02.bmp", 112, 48, 8, 50},
    {"chaha00.bmp", 80, 64, 6, 500},
    {"chaha01.bmp", 80, 80, 8, 50},
    {"chaha02.bmp", 112, 48, 8, 50},
}};

CLeafEffect::CLeafEffect(const WeatherEnv& env) : CSnowEffect(env, "CLeafEffect") {}

// A kind from the script outside the table would pick sprites that do not exist.
bool CLeafEffect::Start(i32 count, CDirectDrawSurface* background, i32 kind, CPlane8* mask,
                        float depthLimit) {
  const bool known = kind >= 0 && kind < kKinds;
  if (!known) {
    g_ErrorLog.Printf("CLeafEffect: kind %d has no sprites; no leaves fall", kind);
    count = 0;
  }
  // Not started again while the leaves already fall.
  if (!BeginStart(count, background, mask, depthLimit)) return known;
  // Set only after BeginStart agrees: a call made while leaves already fall answers true for a
  // known kind but leaves the running kind as it was.
  m_nKind = kind;
  CalmWind();
  // Sheet s must match row s of kSprites, since NewParticle uses one index for both.
  for (std::size_t s = 0; s < m_Pictures.size(); ++s) {
    m_Pictures[s].Load(kSprites[s].picture, Env().pict);
  }
  FinishStart();
  return true;
}

std::unique_ptr<CTask> CLeafEffect::NewParticle() {
  // Kind 1 with variant 2 gives 2 + 1 × 3 = 5, midoriha02.bmp.
  const i32 s = plat::Rand() % kVariants + m_nKind * kVariants;
  return std::make_unique<CFallingObject>(Context(), s, &m_Pictures[s], Wind());
}

void CLeafEffect::ReleasePictures() {
  for (CDirectDrawSurface& p : m_Pictures) p.Release();
}

CFallingObject::CFallingObject(const ParticleContext& c, i32 sprite, CDirectDrawSurface* picture,
                               const CVector3* wind)
    : CDriftingParticle("fallingobject", c, wind),
      m_nUpdatesPerFrame(CLeafEffect::kSprites[sprite].updatesPerFrame),
      m_nCellWidth(CLeafEffect::kSprites[sprite].cellWidth),
      m_nCellHeight(CLeafEffect::kSprites[sprite].cellHeight),
      m_nFrames(CLeafEffect::kSprites[sprite].frames),
      m_pPicture(picture),
      m_nSprite(sprite) {
  SetHandler(0, static_cast<CTask::Handler>(&CFallingObject::EventProc));
  SetHandler(1, static_cast<CTask::Handler>(&CFallingObject::EventProc1));
  // Random starting values keep the leaves out of step. Spawn does not touch them, so a leaf that
  // returns to the top keeps its sprite and spin; a spin of 0 never turns.
  m_nFrame = plat::Rand() % m_nFrames;
  m_nTick = plat::Rand() % 3;
  m_nSpin = plat::Rand() % 10;
  m_nAngle = plat::Rand() % kTurn;
  Spawn();
}

void CFallingObject::EventProc() {
  Drift(kLeafGravity);
  ++m_nTick;
  m_nAngle = (m_nAngle + m_nSpin) % kTurn;
  // With updatesPerFrame 50 the cell changes when the tick reaches 51.
  if (m_nTick > m_nUpdatesPerFrame) {
    m_nFrame = (m_nFrame + 1) % m_nFrames;
    m_nTick = 0;
  }
}

void CFallingObject::EventProc1() {
  if (!m_nVisible) return;
  const i32 d = Side();
  // The scale is in 1/1024 of the cell width: a side of 24 for a 48-pixel cell gives 512, half
  // size. The i64 keeps the product from overflowing.
  const float scale = static_cast<float>(i64{d} * 1024 / m_nCellWidth);
  const i32 sx = m_nFrame * m_nCellWidth;
  const u32 angle = static_cast<u32>(m_nAngle);
  if (Near()) {
    Target()->RotateBlt(ScreenX(), ScreenY(), m_pPicture, sx, 0, m_nCellWidth, m_nCellHeight, angle,
                        scale);
  } else {
    Target()->RotateMaskedBlt(ScreenX(), ScreenY(), m_pPicture, sx, 0, m_nCellWidth, m_nCellHeight,
                              angle, scale, Mask());
  }
}
