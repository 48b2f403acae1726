#pragma once
// Falling leaves: cherry petals, green leaves or brown leaves of one kind, each an animated,
// spinning sprite that drifts as the snow does at half its gravity, moving on every frame.
#include <array>
#include <memory>

#include "effects/snow_effect.h"

// One of the nine sprites: a picture of `frames` cells side by side, each shown for one update
// more than `updatesPerFrame`.
struct LeafSprite {
  const char* picture;
  i32 cellWidth;
  i32 cellHeight;
  i32 frames;
  i32 updatesPerFrame;
};

class CLeafEffect : public CSnowEffect {
 public:
  static constexpr i32 kKinds = 3;  // 0 sakura, 1 midoriha, 2 chaha
  static constexpr i32 kVariants = 3;
  // Sprite s = kind × 3 + variant.
  static const std::array<LeafSprite, kKinds * kVariants> kSprites;

  explicit CLeafEffect(const WeatherEnv& env);

  // The executor gives 120 leaves, the back surface, the script's kind and depth limit and the
  // weather mask; a kind without sprites starts nothing: false.
  bool Start(i32 count, CDirectDrawSurface* background, i32 kind, CPlane8* mask, float depthLimit);

 private:
  friend class WeatherProbe;

  std::unique_ptr<CTask> NewParticle() override;
  void ReleasePictures() override;
  bool UpdateDue(u32) const override { return true; }

  std::array<CDirectDrawSurface, kKinds * kVariants> m_Pictures;  // held only while running
  i32 m_nKind = 0;
};

class CFallingObject : public CDriftingParticle {
 public:
  // `sprite` indexes CLeafEffect::kSprites; `picture` is that sprite's sheet.
  CFallingObject(const ParticleContext& c, i32 sprite, CDirectDrawSurface* picture,
                 const CVector3* wind);

 private:
  friend class WeatherProbe;

  // Handler 0, every frame: the drift, then the spin and the animation.
  void EventProc();
  // Handler 1, every frame: the current cell turned and scaled to the drawn side.
  void EventProc1();

  i32 m_nFrame;
  i32 m_nTick;
  i32 m_nUpdatesPerFrame;
  i32 m_nSpin;   // 0 to 9 angle steps per update
  i32 m_nAngle;  // 0 to 1023
  i32 m_nCellWidth;
  i32 m_nCellHeight;
  i32 m_nFrames;
  CDirectDrawSurface* m_pPicture;
  i32 m_nSprite;
};
